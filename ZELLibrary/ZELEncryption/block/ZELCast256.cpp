/*
 * Implements CAST-256. The key schedule runs 24 octaves over eight key words and keeps, for each
 * of the 12 quad-rounds, four masking keys and four 5-bit rotations. _encryptBlock runs six
 * forward and six reverse quad-rounds over the four block words. _init_encryption_context must run
 * before _encryptBlock, which only reads the stored schedule, and decryption uses that same
 * schedule with the quad-rounds walked in reverse.
 */
#include "ZELCast256.h"

#include <cstring>

#include "internal/ZELBlockWords.h"
#include "internal/ZELCast256Tables.h"

namespace ZEL {
namespace ZELEncryption {

namespace {

using internal::kCastSBox;

// RFC 2612 section 2.4: the masking and rotation constants Tm and Tr of the key schedule, from
// Cm = 2^30 * sqrt(2), Mm = 2^30 * sqrt(3), Cr = 19, Mr = 17.
struct KeyScheduleConstants {
    std::uint32_t masks[24][8];
    std::uint8_t rotations[24][8];
};

// Masks step by 0x6ED9EBA1 modulo 2^32 and rotations by 17 modulo 32, row by row over 24 octaves
// of 8, so rotations[0] begins 19, 4, 21, 6.
constexpr KeyScheduleConstants makeKeyScheduleConstants() {
    KeyScheduleConstants t{};
    std::uint32_t cm = 0x5A827999;
    std::uint32_t cr = 19;
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 8; ++j) {
            t.masks[i][j] = cm;
            cm += 0x6ED9EBA1;
            t.rotations[i][j] = static_cast<std::uint8_t>(cr);
            // The & 31 keeps each rotation in 0..31: 19 + 17 = 36 becomes 4.
            cr = (cr + 17) & 31;
        }
    return t;
}

constexpr KeyScheduleConstants kConstants = makeKeyScheduleConstants();

// The three round-function types; byte a of I is its most significant byte.
inline std::uint32_t f1(std::uint32_t d, std::uint32_t km, unsigned kr) {
    // f1, f2 and f3 combine the key with D by add, xor and subtract, and their S-box outputs in
    // different orders of xor, add and subtract.
    const std::uint32_t i = rotl32(km + d, kr);
    return ((kCastSBox[0][i >> 24] ^ kCastSBox[1][(i >> 16) & 0xFF]) - kCastSBox[2][(i >> 8) & 0xFF]) +
           kCastSBox[3][i & 0xFF];
}
inline std::uint32_t f2(std::uint32_t d, std::uint32_t km, unsigned kr) {
    const std::uint32_t i = rotl32(km ^ d, kr);
    return ((kCastSBox[0][i >> 24] - kCastSBox[1][(i >> 16) & 0xFF]) + kCastSBox[2][(i >> 8) & 0xFF]) ^
           kCastSBox[3][i & 0xFF];
}
inline std::uint32_t f3(std::uint32_t d, std::uint32_t km, unsigned kr) {
    const std::uint32_t i = rotl32(km - d, kr);
    return ((kCastSBox[0][i >> 24] + kCastSBox[1][(i >> 16) & 0xFF]) ^ kCastSBox[2][(i >> 8) & 0xFF]) -
           kCastSBox[3][i & 0xFF];
}

// The forward octave W_i over the key words a..h.
inline void octave(std::uint32_t k[8], int i) {
    // Each step changes one word using the word just changed, so the eight steps must run in this
    // order.
    const std::uint32_t* tm = kConstants.masks[i];
    const std::uint8_t* tr = kConstants.rotations[i];
    k[6] ^= f1(k[7], tm[0], tr[0]);
    k[5] ^= f2(k[6], tm[1], tr[1]);
    k[4] ^= f3(k[5], tm[2], tr[2]);
    k[3] ^= f1(k[4], tm[3], tr[3]);
    k[2] ^= f2(k[3], tm[4], tr[4]);
    k[1] ^= f3(k[2], tm[5], tr[5]);
    k[0] ^= f1(k[1], tm[6], tr[6]);
    k[7] ^= f2(k[0], tm[7], tr[7]);
}

}  // namespace

void ZELCast256::_init_encryption_context() const {
    std::uint32_t k[8] = {};
    internal::loadKeyWordsLE(m_cipherKey, k, 8);
    // Quad-round i takes the state after octaves 2i and 2i + 1. Rotations come from the low five
    // bits of a, c, e and g, and masks from h, f, d and b, so the 12 quad-rounds use all 24 rows
    // of constants.
    for (int i = 0; i < 12; ++i) {
        octave(k, 2 * i);
        octave(k, 2 * i + 1);
        m_rotateKeys[i][0] = k[0] & 31;
        m_rotateKeys[i][1] = k[2] & 31;
        m_rotateKeys[i][2] = k[4] & 31;
        m_rotateKeys[i][3] = k[6] & 31;
        m_maskKeys[i][0] = k[7];
        m_maskKeys[i][1] = k[5];
        m_maskKeys[i][2] = k[3];
        m_maskKeys[i][3] = k[1];
    }
}

void ZELCast256::_encryptBlock(const byte* in, byte* out, bool decrypt) const {
    std::uint32_t b[4];
    internal::loadBlockLE(in, b);
    // Forward quad-round Q and reverse quad-round QBAR of RFC 2612 over A, B, C, D = b[0..3].
    auto quad = [&](int i) {
        const std::uint32_t* km = m_maskKeys[i];
        const std::uint8_t* kr = m_rotateKeys[i];
        b[2] ^= f1(b[3], km[0], kr[0]);
        b[1] ^= f2(b[2], km[1], kr[1]);
        b[0] ^= f3(b[1], km[2], kr[2]);
        b[3] ^= f1(b[0], km[3], kr[3]);
    };
    auto reverseQuad = [&](int i) {
        const std::uint32_t* km = m_maskKeys[i];
        const std::uint8_t* kr = m_rotateKeys[i];
        b[3] ^= f1(b[0], km[3], kr[3]);
        b[0] ^= f3(b[1], km[2], kr[2]);
        b[1] ^= f2(b[2], km[1], kr[1]);
        b[2] ^= f1(b[3], km[0], kr[0]);
    };
    // Encryption is Q with keys 0..5, then QBAR with keys 6..11. Decryption undoes it with Q on
    // keys 11..6, then QBAR on keys 5..0, so one schedule serves both directions.
    if (!decrypt) {
        for (int i = 0; i < 6; ++i) quad(i);
        for (int i = 6; i < 12; ++i) reverseQuad(i);
    } else {
        for (int i = 11; i >= 6; --i) quad(i);
        for (int i = 5; i >= 0; --i) reverseQuad(i);
    }
    internal::storeBlockLE(out, b);
}

void ZELCast256::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    std::memset(m_maskKeys, 0, sizeof m_maskKeys);
    std::memset(m_rotateKeys, 0, sizeof m_rotateKeys);
}

void ZELCast256::_copy(const ZELObject& other) {
    ZELBlockCipher::_copy(other);
    const auto& cipher = dynamic_cast<const ZELCast256&>(other);
    // The schedule is copied along with the key, so the copy can encrypt without rebuilding it.
    std::memcpy(m_maskKeys, cipher.m_maskKeys, sizeof m_maskKeys);
    std::memcpy(m_rotateKeys, cipher.m_rotateKeys, sizeof m_rotateKeys);
}

}  // namespace ZELEncryption
}  // namespace ZEL
