// Compiled with -mavx2 and called only after the run-time check in
// ZELSerpent.cpp; the helpers here are file-local and the 32-byte word type is used nowhere else,
// so no AVX2 code leaks into inline functions shared with the rest of the program.
#include <immintrin.h>

#include "ZELSerpentRounds.h"
#include "ZELSerpentSimd.h"
#include "internal/ZELBitCast.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {

namespace {

// One word of eight blocks (blocks 0-3 in the low lanes, 4-7 in the high lanes); GCC's vector
// type gives the bitwise operators and the shifts.
typedef std::uint32_t Lanes8 __attribute__((vector_size(32)));

inline __m256i loadPair(const byte* low, const byte* high) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}
inline void storePair(byte* low, byte* high, __m256i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(low), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(high), _mm256_extracti128_si256(v, 1));
}

// A 4x4 transposition of 32-bit words inside each 128-bit lane.
inline void transpose(__m256i& a, __m256i& b, __m256i& c, __m256i& d) {
    const __m256i t0 = _mm256_unpacklo_epi32(a, b), t1 = _mm256_unpacklo_epi32(c, d);
    const __m256i t2 = _mm256_unpackhi_epi32(a, b), t3 = _mm256_unpackhi_epi32(c, d);
    a = _mm256_unpacklo_epi64(t0, t1);
    b = _mm256_unpackhi_epi64(t0, t1);
    c = _mm256_unpacklo_epi64(t2, t3);
    d = _mm256_unpackhi_epi64(t2, t3);
}

void runEight(const std::uint32_t* roundKeys, const byte* in, byte* out, bool decrypt) {
    __m256i a = loadPair(in, in + 64), b = loadPair(in + 16, in + 80);
    __m256i c = loadPair(in + 32, in + 96), d = loadPair(in + 48, in + 112);
    transpose(a, b, c, d);
    Lanes8 x0 = bitCast<Lanes8>(a), x1 = bitCast<Lanes8>(b), x2 = bitCast<Lanes8>(c), x3 = bitCast<Lanes8>(d);
    if (decrypt)
        serpent::decryptRounds(x0, x1, x2, x3, roundKeys);
    else
        serpent::encryptRounds(x0, x1, x2, x3, roundKeys);
    a = bitCast<__m256i>(x0), b = bitCast<__m256i>(x1), c = bitCast<__m256i>(x2), d = bitCast<__m256i>(x3);
    transpose(a, b, c, d);
    storePair(out, out + 64, a);
    storePair(out + 16, out + 80, b);
    storePair(out + 32, out + 96, c);
    storePair(out + 48, out + 112, d);
}
}  // namespace

std::size_t serpentBlocksAVX2(const std::uint32_t* roundKeys, const byte* in, byte* out, std::size_t blocks,
                              bool decrypt) {
    const std::size_t done = blocks / 8 * 8;
    for (std::size_t i = 0; i < done; i += 8) runEight(roundKeys, in + 16 * i, out + 16 * i, decrypt);
    return done;
}

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
