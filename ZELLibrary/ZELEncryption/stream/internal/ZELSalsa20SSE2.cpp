// Salsa20 on four blocks at once with SSE2 (part of every x86-64 processor).
#include <emmintrin.h>

#include "ZELSalsa20Core.h"
#include "ZELSalsa20Vector.h"

namespace ZEL {
namespace ZELEncryption {
namespace salsa20 {

namespace {

struct SSE2Ops {
    using Vector = __m128i;
    static constexpr std::size_t kLanes = 4;

    static Vector add(Vector a, Vector b) { return _mm_add_epi32(a, b); }
    static Vector bitXor(Vector a, Vector b) { return _mm_xor_si128(a, b); }
    template <int n>
    static Vector rotl(Vector a) {
        return _mm_or_si128(_mm_slli_epi32(a, n), _mm_srli_epi32(a, 32 - n));
    }
    static Vector broadcast(std::uint32_t word) { return _mm_set1_epi32(static_cast<int>(word)); }
    static void counters(std::uint64_t counter, Vector& low, Vector& high) {
        std::uint32_t lows[4], highs[4];
        for (std::uint64_t lane = 0; lane < 4; ++lane) {
            lows[lane] = static_cast<std::uint32_t>(counter + lane);
            highs[lane] = static_cast<std::uint32_t>((counter + lane) >> 32);
        }
        low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lows));
        high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(highs));
    }
    // Words 4g..4g+3 of the four blocks are transposed from word-per-register to block-per-register.
    static void xorOut(const Vector* x, const std::uint8_t* in, std::uint8_t* out) {
        for (int g = 0; g < 4; ++g) {
            const Vector t0 = _mm_unpacklo_epi32(x[4 * g], x[4 * g + 1]);
            const Vector t1 = _mm_unpacklo_epi32(x[4 * g + 2], x[4 * g + 3]);
            const Vector t2 = _mm_unpackhi_epi32(x[4 * g], x[4 * g + 1]);
            const Vector t3 = _mm_unpackhi_epi32(x[4 * g + 2], x[4 * g + 3]);
            const Vector blocks[4] = {_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1),
                                      _mm_unpacklo_epi64(t2, t3), _mm_unpackhi_epi64(t2, t3)};
            for (int b = 0; b < 4; ++b) {
                const std::size_t at = 64 * b + 16 * g;
                const Vector data = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_xor_si128(data, blocks[b]));
            }
        }
    }
};

}  // namespace

void xorBlocksSSE2(std::uint32_t input[16], const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    xorBatches<SSE2Ops>(input, in, out, blocks);
}

}  // namespace salsa20
}  // namespace ZELEncryption
}  // namespace ZEL
