// The frame of Twofish's AVX-512 paths: sixteen blocks per group, the four words of the blocks in
// four ZMM registers, whitening and the rounds around a g function that each path computes in its
// own way (ZELTwofishAVX512.cpp with gathers, ZELTwofishGFNI.cpp with byte permutes and GFNI).
// Include only in files compiled for AVX-512 F and BW; everything has internal linkage.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

// GCC 12 flags the registers its own AVX-512 intrinsics leave undefined on purpose (the unpacks of
// the transpose); the files including this frame are AVX-512 code only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace ZEL {
namespace ZELEncryption {
namespace internal {
namespace twofish {
namespace {

constexpr std::size_t kGroupBlocks = 16;

struct Words {
    __m512i r0, r1, r2, r3;
};

// Sixteen blocks in, word k of every block in r<k>. Within each 128-bit lane this is a 4 x 4
// transpose of the blocks L, L+4, L+8 and L+12; the same steps undo it.
inline Words transpose(__m512i x0, __m512i x1, __m512i x2, __m512i x3) {
    const __m512i t0 = _mm512_unpacklo_epi32(x0, x1);
    const __m512i t1 = _mm512_unpackhi_epi32(x0, x1);
    const __m512i t2 = _mm512_unpacklo_epi32(x2, x3);
    const __m512i t3 = _mm512_unpackhi_epi32(x2, x3);
    return {_mm512_unpacklo_epi64(t0, t2), _mm512_unpackhi_epi64(t0, t2), _mm512_unpacklo_epi64(t1, t3),
            _mm512_unpackhi_epi64(t1, t3)};
}

inline __m512i broadcast(std::uint32_t word) {
    return _mm512_set1_epi32(static_cast<int>(word));
}

// One round of each of N groups: F of (a, b) with the two round keys at rk, applied to (c, d)
// forwards or backwards. G computes g of every a word and g of every b word rotated left by 8 bits,
// all groups in one call (g(a, b, ga, gb)). Always inlined, with all it calls: the groups then
// interleave, and the tables of G stay in registers.
template <bool kDecrypt, std::size_t N, typename G>
[[gnu::always_inline]] inline void round(const G& g, const __m512i (&a)[N], const __m512i (&b)[N],
                                         __m512i (&c)[N], __m512i (&d)[N], const std::uint32_t* rk) {
    __m512i t0[N], t1[N];
    g(a, b, t0, t1);
    for (std::size_t n = 0; n < N; ++n) {
        const __m512i sum = _mm512_add_epi32(t0[n], t1[n]);
        const __m512i f0 = _mm512_add_epi32(sum, broadcast(rk[0]));
        const __m512i f1 = _mm512_add_epi32(_mm512_add_epi32(sum, t1[n]), broadcast(rk[1]));
        if (kDecrypt) {
            c[n] = _mm512_xor_si512(_mm512_rol_epi32(c[n], 1), f0);
            d[n] = _mm512_ror_epi32(_mm512_xor_si512(d[n], f1), 1);
        } else {
            c[n] = _mm512_ror_epi32(_mm512_xor_si512(c[n], f0), 1);
            d[n] = _mm512_xor_si512(_mm512_rol_epi32(d[n], 1), f1);
        }
    }
}

// N groups of sixteen blocks side by side, from in to out (the same or apart), with the 40
// subkeys k; r<k>[n] holds word k of the blocks of group n. Rounds are taken in pairs so the halves
// never swap.
template <bool kDecrypt, std::size_t N, typename G>
inline void cryptGroups(const std::uint32_t* k, const G& g, const std::uint8_t* in, std::uint8_t* out) {
    const std::uint32_t* whitenIn = kDecrypt ? k + 4 : k;
    const std::uint32_t* whitenOut = kDecrypt ? k : k + 4;
    __m512i r0[N], r1[N], r2[N], r3[N];
    for (std::size_t n = 0; n < N; ++n) {
        const std::uint8_t* group = in + 16 * kGroupBlocks * n;
        const Words w = transpose(_mm512_loadu_si512(group), _mm512_loadu_si512(group + 64),
                                  _mm512_loadu_si512(group + 128), _mm512_loadu_si512(group + 192));
        r0[n] = _mm512_xor_si512(w.r0, broadcast(whitenIn[0]));
        r1[n] = _mm512_xor_si512(w.r1, broadcast(whitenIn[1]));
        r2[n] = _mm512_xor_si512(w.r2, broadcast(whitenIn[2]));
        r3[n] = _mm512_xor_si512(w.r3, broadcast(whitenIn[3]));
    }
    for (int pair = 0; pair < 8; ++pair) {
        const std::uint32_t* rk = k + 8 + 4 * (kDecrypt ? 7 - pair : pair);
        round<kDecrypt>(g, r0, r1, r2, r3, rk + (kDecrypt ? 2 : 0));
        round<kDecrypt>(g, r2, r3, r0, r1, rk + (kDecrypt ? 0 : 2));
    }
    for (std::size_t n = 0; n < N; ++n) {
        const Words o = transpose(_mm512_xor_si512(r2[n], broadcast(whitenOut[0])),
                                  _mm512_xor_si512(r3[n], broadcast(whitenOut[1])),
                                  _mm512_xor_si512(r0[n], broadcast(whitenOut[2])),
                                  _mm512_xor_si512(r1[n], broadcast(whitenOut[3])));
        std::uint8_t* group = out + 16 * kGroupBlocks * n;
        _mm512_storeu_si512(group, o.r0);
        _mm512_storeu_si512(group + 64, o.r1);
        _mm512_storeu_si512(group + 128, o.r2);
        _mm512_storeu_si512(group + 192, o.r3);
    }
}

// `blocks` (a multiple of kGroupBlocks) through the cipher, N groups at a time while they last.
template <std::size_t N, typename G>
inline void cryptRun(const std::uint32_t* k, const G& g, const std::uint8_t* in, std::uint8_t* out,
                     std::size_t blocks, bool decrypt) {
    auto groups = [&](auto count) {
        constexpr std::size_t kBlocks = decltype(count)::value * kGroupBlocks;
        for (; blocks >= kBlocks; blocks -= kBlocks, in += 16 * kBlocks, out += 16 * kBlocks) {
            if (decrypt)
                cryptGroups<true, decltype(count)::value>(k, g, in, out);
            else
                cryptGroups<false, decltype(count)::value>(k, g, in, out);
        }
    };
    groups(std::integral_constant<std::size_t, N>());
    groups(std::integral_constant<std::size_t, 1>());
}

}  // namespace
}  // namespace twofish
}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
