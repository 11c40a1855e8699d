// Salsa20 on eight blocks at once with AVX2. This unit alone is compiled for AVX2; it is called
// only after the processor was found to have it.
#include <immintrin.h>

#include "ZELSalsa20Core.h"
#include "ZELSalsa20Vector.h"

namespace ZEL {
namespace ZELEncryption {
namespace salsa20 {

namespace {

struct AVX2Ops {
    using Vector = __m256i;
    static constexpr std::size_t kLanes = 8;

    static Vector add(Vector a, Vector b) { return _mm256_add_epi32(a, b); }
    static Vector bitXor(Vector a, Vector b) { return _mm256_xor_si256(a, b); }
    template <int n>
    static Vector rotl(Vector a) {
        return _mm256_or_si256(_mm256_slli_epi32(a, n), _mm256_srli_epi32(a, 32 - n));
    }
    static Vector broadcast(std::uint32_t word) { return _mm256_set1_epi32(static_cast<int>(word)); }
    static void counters(std::uint64_t counter, Vector& low, Vector& high) {
        std::uint32_t lows[8], highs[8];
        for (std::uint64_t lane = 0; lane < 8; ++lane) {
            lows[lane] = static_cast<std::uint32_t>(counter + lane);
            highs[lane] = static_cast<std::uint32_t>((counter + lane) >> 32);
        }
        low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lows));
        high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(highs));
    }
    // The 32-bit unpacks work inside each 128-bit half, so after the transposition of words
    // 4g..4g+3 register b holds block b in its low half and block b+4 in its high half; two
    // consecutive word groups are then joined into 32-byte runs of one block.
    static void transposeGroup(const Vector* x, Vector* blocks) {
        const Vector t0 = _mm256_unpacklo_epi32(x[0], x[1]);
        const Vector t1 = _mm256_unpacklo_epi32(x[2], x[3]);
        const Vector t2 = _mm256_unpackhi_epi32(x[0], x[1]);
        const Vector t3 = _mm256_unpackhi_epi32(x[2], x[3]);
        blocks[0] = _mm256_unpacklo_epi64(t0, t1);
        blocks[1] = _mm256_unpackhi_epi64(t0, t1);
        blocks[2] = _mm256_unpacklo_epi64(t2, t3);
        blocks[3] = _mm256_unpackhi_epi64(t2, t3);
    }
    static void xorRun(const std::uint8_t* in, std::uint8_t* out, std::size_t at, Vector keystream) {
        const Vector data = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), _mm256_xor_si256(data, keystream));
    }
    static void xorOut(const Vector* x, const std::uint8_t* in, std::uint8_t* out) {
        for (int pair = 0; pair < 2; ++pair) {
            Vector first[4], second[4];
            transposeGroup(x + 8 * pair, first);
            transposeGroup(x + 8 * pair + 4, second);
            for (int b = 0; b < 4; ++b) {
                xorRun(in, out, 64 * b + 32 * pair, _mm256_permute2x128_si256(first[b], second[b], 0x20));
                xorRun(in, out, 64 * (b + 4) + 32 * pair,
                       _mm256_permute2x128_si256(first[b], second[b], 0x31));
            }
        }
    }
};

}  // namespace

void xorBlocksAVX2(std::uint32_t input[16], const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    xorBatches<AVX2Ops>(input, in, out, blocks);
}

}  // namespace salsa20
}  // namespace ZELEncryption
}  // namespace ZEL
