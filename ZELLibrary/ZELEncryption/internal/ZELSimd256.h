// 32-bit lanes in 256-bit registers (AVX2): unaligned loads and stores of bytes, a register from two
// 16-byte places, lane arithmetic and rotation, and the 4x4 transposition inside each 128-bit half.
// Include only in units compiled for AVX2; everything here is file-local to each of them.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace ZEL {
namespace ZELEncryption {
namespace internal {
namespace {

struct Simd256 {
    using Vector = __m256i;
    static constexpr std::size_t kLanes = 8;

    static Vector load(const void* bytes) { return _mm256_loadu_si256(static_cast<const __m256i*>(bytes)); }
    static void store(void* bytes, Vector v) { _mm256_storeu_si256(static_cast<__m256i*>(bytes), v); }
    // 16 bytes from `low` in the low half, 16 from `high` in the high half, and back.
    static Vector loadHalves(const void* low, const void* high) {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(low))),
                                       _mm_loadu_si128(static_cast<const __m128i*>(high)), 1);
    }
    static void storeHalves(void* low, void* high, Vector v) {
        _mm_storeu_si128(static_cast<__m128i*>(low), _mm256_castsi256_si128(v));
        _mm_storeu_si128(static_cast<__m128i*>(high), _mm256_extracti128_si256(v, 1));
    }
    static Vector broadcast(std::uint32_t word) { return _mm256_set1_epi32(static_cast<int>(word)); }
    static Vector add(Vector a, Vector b) { return _mm256_add_epi32(a, b); }
    static Vector bitXor(Vector a, Vector b) { return _mm256_xor_si256(a, b); }
    template <int n>
    static Vector rotl(Vector a) {
        return _mm256_or_si256(_mm256_slli_epi32(a, n), _mm256_srli_epi32(a, 32 - n));
    }
    // Within each 128-bit half: word j of registers a..d into register j, and back.
    static void transpose(Vector& a, Vector& b, Vector& c, Vector& d) {
        const Vector t0 = _mm256_unpacklo_epi32(a, b), t1 = _mm256_unpacklo_epi32(c, d);
        const Vector t2 = _mm256_unpackhi_epi32(a, b), t3 = _mm256_unpackhi_epi32(c, d);
        a = _mm256_unpacklo_epi64(t0, t1);
        b = _mm256_unpackhi_epi64(t0, t1);
        c = _mm256_unpacklo_epi64(t2, t3);
        d = _mm256_unpackhi_epi64(t2, t3);
    }
};

}  // namespace
}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
