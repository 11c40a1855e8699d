#include "ZELSHA_256.h"

#include "ZELUtils.h"
#include "internal/ZELCpuFeatures.h"
#include "internal/ZELSHA256Compress.h"

#if defined(ZEL_X86_PATHS)
#include <immintrin.h>
#endif

namespace ZEL {
namespace ZELEncryption {

namespace {

constexpr std::size_t kDigestLength = 32;

// FIPS 180-2, 5.3.2: the initial hash value H(0).
constexpr std::uint32_t kInitialState[8] = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                            0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

// FIPS 180-2, 4.2.2: the round constants K; index = round.
alignas(16) constexpr std::uint32_t kK[64] = {
    0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5, 0x3956C25B, 0x59F111F1, 0x923F82A4, 0xAB1C5ED5,
    0xD807AA98, 0x12835B01, 0x243185BE, 0x550C7DC3, 0x72BE5D74, 0x80DEB1FE, 0x9BDC06A7, 0xC19BF174,
    0xE49B69C1, 0xEFBE4786, 0x0FC19DC6, 0x240CA1CC, 0x2DE92C6F, 0x4A7484AA, 0x5CB0A9DC, 0x76F988DA,
    0x983E5152, 0xA831C66D, 0xB00327C8, 0xBF597FC7, 0xC6E00BF3, 0xD5A79147, 0x06CA6351, 0x14292967,
    0x27B70A85, 0x2E1B2138, 0x4D2C6DFC, 0x53380D13, 0x650A7354, 0x766A0ABB, 0x81C2C92E, 0x92722C85,
    0xA2BFE8A1, 0xA81A664B, 0xC24B8B70, 0xC76C51A3, 0xD192E819, 0xD6990624, 0xF40E3585, 0x106AA070,
    0x19A4C116, 0x1E376C08, 0x2748774C, 0x34B0BCB5, 0x391C0CB3, 0x4ED8AA4A, 0x5B9CCA4F, 0x682E6FF3,
    0x748F82EE, 0x78A5636F, 0x84C87814, 0x8CC70208, 0x90BEFFFA, 0xA4506CEB, 0xBEF9A3F7, 0xC67178F2,
};

inline std::uint32_t bigSigma0(std::uint32_t x) {
    return rotr32(x, 2) ^ rotr32(x, 13) ^ rotr32(x, 22);
}
inline std::uint32_t bigSigma1(std::uint32_t x) {
    return rotr32(x, 6) ^ rotr32(x, 11) ^ rotr32(x, 25);
}
inline std::uint32_t smallSigma0(std::uint32_t x) {
    return rotr32(x, 7) ^ rotr32(x, 18) ^ (x >> 3);
}
inline std::uint32_t smallSigma1(std::uint32_t x) {
    return rotr32(x, 17) ^ rotr32(x, 19) ^ (x >> 10);
}

// One round with the roles of the eight working variables passed in their current order; only d and h
// change, so eight calls with the arguments rotated make eight rounds without moving any variable.
inline void sha256Round(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t& d, std::uint32_t e,
                        std::uint32_t f, std::uint32_t g, std::uint32_t& h, std::uint32_t kw) {
    const std::uint32_t t1 = h + bigSigma1(e) + (g ^ (e & (f ^ g))) + kw;
    const std::uint32_t t2 = bigSigma0(a) + ((a & b) | (c & (a | b)));
    d += t1;
    h = t1 + t2;
}

using CompressFunction = void (*)(std::uint32_t*, const std::uint8_t*, std::size_t);

CompressFunction fastestCompress() {
    return x86Features().sha ? internal::sha256CompressShaNi : internal::sha256CompressPortable;
}

}  // namespace

namespace internal {

void sha256CompressPortable(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
    for (; count > 0; --count, blocks += 64) {
        std::uint32_t w[64];
        for (int t = 0; t < 16; ++t) w[t] = loadBE32(blocks + 4 * t);
        for (int t = 16; t < 64; ++t)
            w[t] = smallSigma1(w[t - 2]) + w[t - 7] + smallSigma0(w[t - 15]) + w[t - 16];
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int t = 0; t < 64; t += 8) {
            sha256Round(a, b, c, d, e, f, g, h, kK[t] + w[t]);
            sha256Round(h, a, b, c, d, e, f, g, kK[t + 1] + w[t + 1]);
            sha256Round(g, h, a, b, c, d, e, f, kK[t + 2] + w[t + 2]);
            sha256Round(f, g, h, a, b, c, d, e, kK[t + 3] + w[t + 3]);
            sha256Round(e, f, g, h, a, b, c, d, kK[t + 4] + w[t + 4]);
            sha256Round(d, e, f, g, h, a, b, c, kK[t + 5] + w[t + 5]);
            sha256Round(c, d, e, f, g, h, a, b, kK[t + 6] + w[t + 6]);
            sha256Round(b, c, d, e, f, g, h, a, kK[t + 7] + w[t + 7]);
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

#if defined(ZEL_X86_PATHS)

// The SHA extensions keep the state as two vectors, ABEF and CDGH (A in the highest lane), and do two
// rounds per instruction from two words of W + K. The message schedule runs four words at a time:
// W[t..t+3] = msg2(msg1(W[t-16..t-13], W[t-12..t-9]) + W[t-7..t-4], W[t-4..t-1]).
__attribute__((target("sha,ssse3,sse4.1"))) void sha256CompressShaNi(std::uint32_t* state,
                                                                     const std::uint8_t* blocks,
                                                                     std::size_t count) {
    const __m128i byteSwap = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

    for (; count > 0; --count, blocks += 64) {
        const __m128i abefSaved = abef;
        const __m128i cdghSaved = cdgh;
        __m128i w[4];  // W[4k..4k+3] for the last four groups k, at index k mod 4
#pragma GCC unroll 16
        for (int k = 0; k < 16; ++k) {
            if (k < 4) {
                w[k] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * k)),
                                        byteSwap);
            } else {
                const __m128i previous = w[(k - 1) & 3];
                const __m128i wMinus7 = _mm_alignr_epi8(previous, w[(k - 2) & 3], 4);
                const __m128i partial =
                    _mm_add_epi32(_mm_sha256msg1_epu32(w[k & 3], w[(k - 3) & 3]), wMinus7);
                w[k & 3] = _mm_sha256msg2_epu32(partial, previous);
            }
            __m128i kw =
                _mm_add_epi32(w[k & 3], _mm_load_si128(reinterpret_cast<const __m128i*>(kK + 4 * k)));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, kw);  // now the new ABEF; the old ABEF is the new CDGH
            kw = _mm_shuffle_epi32(kw, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, kw);
        }
        abef = _mm_add_epi32(abef, abefSaved);
        cdgh = _mm_add_epi32(cdgh, cdghSaved);
    }

    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

#else

void sha256CompressShaNi(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
    sha256CompressPortable(state, blocks, count);
}

#endif

}  // namespace internal

ZELSHA_256::ZELSHA_256() : ZELHashEncryption(kDigestLength) {
    m_context.clear();
}

void ZELSHA_256::defaultStatus() {
    ZELHashEncryption::defaultStatus();
    m_context.clear();
}

void ZELSHA_256::_start() {
    m_context.clear();
    std::copy(std::begin(kInitialState), std::end(kInitialState), m_context.state);
}

void ZELSHA_256::_feed(const std::uint8_t* bytes, std::uint64_t length) {
    static const CompressFunction compress = fastestCompress();
    m_context.update(bytes, length, compress);
}

// Padding to 56 bytes past a block boundary, then the bit length, big-endian.
void ZELSHA_256::_finish() {
    std::uint8_t length[8];
    storeBE64(length, m_context.bitCountLow());
    const std::size_t last = m_context.pending();
    _feed(paddingTable(), last < 56 ? 56 - last : 120 - last);
    _feed(length, sizeof length);
    for (int i = 0; i < 8; ++i) storeBE32(m_digest.data() + 4 * i, m_context.state[i]);
}

}  // namespace ZELEncryption
}  // namespace ZEL
