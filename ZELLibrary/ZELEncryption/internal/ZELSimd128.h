// 32-bit lanes in 128-bit registers (SSE2, part of every x86-64 processor): unaligned loads and
// stores of bytes, lane arithmetic and rotation, and the 4x4 transposition between one block per
// register and one word of four blocks per register. Everything here is file-local to each unit
// that includes it, so no unit's target options reach another unit's copy.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace ZEL {
namespace ZELEncryption {
namespace internal {
namespace {

struct Simd128 {
    using Vector = __m128i;
    static constexpr std::size_t kLanes = 4;

    static Vector load(const void* bytes) { return _mm_loadu_si128(static_cast<const __m128i*>(bytes)); }
    static void store(void* bytes, Vector v) { _mm_storeu_si128(static_cast<__m128i*>(bytes), v); }
    static Vector broadcast(std::uint32_t word) { return _mm_set1_epi32(static_cast<int>(word)); }
    static Vector add(Vector a, Vector b) { return _mm_add_epi32(a, b); }
    static Vector bitXor(Vector a, Vector b) { return _mm_xor_si128(a, b); }
    template <int n>
    static Vector rotl(Vector a) {
        return _mm_or_si128(_mm_slli_epi32(a, n), _mm_srli_epi32(a, 32 - n));
    }
    // Word j of registers a..d into register j, and back (the transposition is its own inverse).
    static void transpose(Vector& a, Vector& b, Vector& c, Vector& d) {
        const Vector t0 = _mm_unpacklo_epi32(a, b), t1 = _mm_unpacklo_epi32(c, d);
        const Vector t2 = _mm_unpackhi_epi32(a, b), t3 = _mm_unpackhi_epi32(c, d);
        a = _mm_unpacklo_epi64(t0, t1);
        b = _mm_unpackhi_epi64(t0, t1);
        c = _mm_unpacklo_epi64(t2, t3);
        d = _mm_unpackhi_epi64(t2, t3);
    }
};

}  // namespace
}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
