#include <emmintrin.h>

#include "ZELSerpentRounds.h"
#include "ZELSerpentSimd.h"
#include "internal/ZELBitCast.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {

namespace {

// One word of four blocks; GCC's vector type gives the bitwise operators and the shifts.
typedef std::uint32_t Lanes4 __attribute__((vector_size(16)));

// Four blocks in, word j of every block into register j (a 4x4 transposition), and back.
inline void transpose(__m128i& a, __m128i& b, __m128i& c, __m128i& d) {
    const __m128i t0 = _mm_unpacklo_epi32(a, b), t1 = _mm_unpacklo_epi32(c, d);
    const __m128i t2 = _mm_unpackhi_epi32(a, b), t3 = _mm_unpackhi_epi32(c, d);
    a = _mm_unpacklo_epi64(t0, t1);
    b = _mm_unpackhi_epi64(t0, t1);
    c = _mm_unpacklo_epi64(t2, t3);
    d = _mm_unpackhi_epi64(t2, t3);
}

}  // namespace

std::size_t serpentBlocksSSE2(const std::uint32_t* roundKeys, const byte* in, byte* out, std::size_t blocks,
                              bool decrypt) {
    const std::size_t done = blocks / 4 * 4;
    for (std::size_t i = 0; i < done; i += 4, in += 64, out += 64) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 48));
        transpose(a, b, c, d);
        Lanes4 x0 = bitCast<Lanes4>(a), x1 = bitCast<Lanes4>(b), x2 = bitCast<Lanes4>(c),
               x3 = bitCast<Lanes4>(d);
        if (decrypt)
            serpent::decryptRounds(x0, x1, x2, x3, roundKeys);
        else
            serpent::encryptRounds(x0, x1, x2, x3, roundKeys);
        a = bitCast<__m128i>(x0), b = bitCast<__m128i>(x1), c = bitCast<__m128i>(x2),
        d = bitCast<__m128i>(x3);
        transpose(a, b, c, d);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), d);
    }
    return done;
}

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
