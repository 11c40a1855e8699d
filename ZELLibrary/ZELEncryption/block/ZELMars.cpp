#include "ZELMars.h"

#include <cstring>

#include "internal/ZELBlockWords.h"
#include "internal/ZELMarsTables.h"

namespace ZEL {
namespace ZELEncryption {

namespace {

using internal::kMarsSBox;

inline std::uint32_t s0(std::uint32_t x) {
    return kMarsSBox[x & 0xFF];
}
inline std::uint32_t s1(std::uint32_t x) {
    return kMarsSBox[256 + (x & 0xFF)];
}

// Bits of w inside a run of ten or more equal adjacent bits, without the two end bits of the run;
// bit 31 also when it ends such a run of zeros (as the submission's reference computes it), bits 0
// and 1 never.
std::uint32_t longRunMask(std::uint32_t w) {
    std::uint32_t mask = 0;
    for (int start = 0; start < 32;) {
        const std::uint32_t bit = w >> start & 1;
        int end = start;
        while (end < 31 && (w >> (end + 1) & 1) == bit) ++end;
        if (end - start + 1 >= 10) {
            for (int i = start + 1; i < end; ++i) mask |= 1u << i;
            if (end == 31 && bit == 0) mask |= 1u << 31;
        }
        start = end + 1;
    }
    return mask & ~3u;
}

// The E-function of a keyed core round: outputs L, M, R.
struct EOutput {
    std::uint32_t l, m, r;
};
inline EOutput eFunction(std::uint32_t in, std::uint32_t addKey, std::uint32_t multiplyKey) {
    const std::uint32_t m = in + addKey;
    std::uint32_t r = rotl32(rotl32(in, 13) * multiplyKey, 5);
    std::uint32_t l = kMarsSBox[m & 0x1FF] ^ r;
    const std::uint32_t rotatedM = rotl32(m, r & 31);
    r = rotl32(r, 5);
    l = rotl32(l ^ r, r & 31);
    return {l, rotatedM, r};
}

}  // namespace

// The work array T[-7..39] lives on this call's stack, so ciphers expand keys independently.
void ZELMars::_init_encryption_context() const {
    std::uint32_t key[8] = {};
    const int n = internal::loadKeyWordsLE(m_cipherKey, key, 8);
    std::uint32_t work[47];
    std::uint32_t* t = work + 7;
    std::memcpy(work, kMarsSBox, 7 * sizeof(std::uint32_t));
    for (int i = 0; i < 39; ++i)
        t[i] = rotl32(t[i - 7] ^ t[i - 2], 3) ^ key[n > 0 ? i % n : 0] ^ static_cast<std::uint32_t>(i);
    t[39] = static_cast<std::uint32_t>(n);
    for (int pass = 0; pass < 7; ++pass) {
        for (int i = 1; i < 40; ++i) t[i] = rotl32(t[i] + kMarsSBox[t[i - 1] & 0x1FF], 9);
        t[0] = rotl32(t[0] + kMarsSBox[t[39] & 0x1FF], 9);
    }
    for (int i = 0; i < 40; ++i) m_subkeys[7 * i % 40] = t[i];
    // Multiplication keys must not hold long runs of equal bits.
    for (int i = 5; i <= 35; i += 2) {
        const std::uint32_t w = m_subkeys[i] | 3;
        const std::uint32_t mask = longRunMask(w);
        const std::uint32_t pattern = rotl32(kMarsSBox[265 + (m_subkeys[i] & 3)], m_subkeys[i + 3] & 31);
        m_subkeys[i] = w ^ (pattern & mask);
    }
}

// The four words live in locals a, b, c, d (no aliasing with the key array); each round ends by
// rotating them one place, as the definition does.
void ZELMars::_encryptBlock(const byte* in, byte* out, bool decrypt) const {
    const std::uint32_t* k = m_subkeys;
    std::uint32_t w[4];
    internal::loadBlockLE(in, w);
    std::uint32_t a = w[0], b = w[1], c = w[2], d = w[3];
    auto rotateWords = [&] {
        const std::uint32_t t = a;
        a = b, b = c, c = d, d = t;
    };
    auto unrotateWords = [&] {
        const std::uint32_t t = d;
        d = c, c = b, b = a, a = t;
    };
    if (!decrypt) {
        a += k[0], b += k[1], c += k[2], d += k[3];
        for (int i = 0; i < 8; ++i) {
            b = (b ^ s0(a)) + s1(a >> 8);
            c += s0(a >> 16);
            d ^= s1(a >> 24);
            a = rotr32(a, 24);
            if (i == 0 || i == 4) a += d;
            if (i == 1 || i == 5) a += b;
            rotateWords();
        }
        for (int i = 0; i < 16; ++i) {
            const EOutput o = eFunction(a, k[2 * i + 4], k[2 * i + 5]);
            a = rotl32(a, 13);
            c += o.m;
            if (i < 8) {
                b += o.l;
                d ^= o.r;
            } else {
                d += o.l;
                b ^= o.r;
            }
            rotateWords();
        }
        for (int i = 0; i < 8; ++i) {
            if (i == 2 || i == 6) a -= d;
            if (i == 3 || i == 7) a -= b;
            b ^= s1(a);
            c -= s0(a >> 24);
            d = (d - s1(a >> 16)) ^ s0(a >> 8);
            a = rotl32(a, 24);
            rotateWords();
        }
        a -= k[36], b -= k[37], c -= k[38], d -= k[39];
    } else {
        // Every step of encryption undone, last first.
        a += k[36], b += k[37], c += k[38], d += k[39];
        for (int i = 7; i >= 0; --i) {
            unrotateWords();
            a = rotr32(a, 24);
            d = (d ^ s0(a >> 8)) + s1(a >> 16);
            c += s0(a >> 24);
            b ^= s1(a);
            if (i == 2 || i == 6) a += d;
            if (i == 3 || i == 7) a += b;
        }
        for (int i = 15; i >= 0; --i) {
            unrotateWords();
            a = rotr32(a, 13);
            const EOutput o = eFunction(a, k[2 * i + 4], k[2 * i + 5]);
            c -= o.m;
            if (i < 8) {
                b -= o.l;
                d ^= o.r;
            } else {
                d -= o.l;
                b ^= o.r;
            }
        }
        for (int i = 7; i >= 0; --i) {
            unrotateWords();
            if (i == 0 || i == 4) a -= d;
            if (i == 1 || i == 5) a -= b;
            a = rotl32(a, 24);
            d ^= s1(a >> 24);
            c -= s0(a >> 16);
            b = (b - s1(a >> 8)) ^ s0(a);
        }
        a -= k[0], b -= k[1], c -= k[2], d -= k[3];
    }
    w[0] = a, w[1] = b, w[2] = c, w[3] = d;
    internal::storeBlockLE(out, w);
}

void ZELMars::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    std::memset(m_subkeys, 0, sizeof m_subkeys);
}

void ZELMars::_copy(const ZELObject& other) {
    ZELBlockCipher::_copy(other);
    std::memcpy(m_subkeys, dynamic_cast<const ZELMars&>(other).m_subkeys, sizeof m_subkeys);
}

}  // namespace ZELEncryption
}  // namespace ZEL
