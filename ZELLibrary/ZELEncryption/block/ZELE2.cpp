#include "ZELE2.h"

#include <cstring>

#include "internal/ZELBlockWords.h"
#include "internal/ZELE2Tables.h"

namespace ZEL {
namespace ZELEncryption {

namespace {

using internal::kE2SBox;

// The linear P function on 8 bytes z1..z8 (z[0]..z[7]).
void linearP(const byte z[8], byte out[8]) {
    out[0] = z[1] ^ z[2] ^ z[3] ^ z[4] ^ z[5] ^ z[6];
    out[1] = z[0] ^ z[2] ^ z[3] ^ z[5] ^ z[6] ^ z[7];
    out[2] = z[0] ^ z[1] ^ z[3] ^ z[4] ^ z[6] ^ z[7];
    out[3] = z[0] ^ z[1] ^ z[2] ^ z[4] ^ z[5] ^ z[7];
    out[4] = z[0] ^ z[1] ^ z[3] ^ z[4] ^ z[5];
    out[5] = z[0] ^ z[1] ^ z[2] ^ z[5] ^ z[6];
    out[6] = z[1] ^ z[2] ^ z[3] ^ z[6] ^ z[7];
    out[7] = z[0] ^ z[2] ^ z[3] ^ z[4] ^ z[7];
}

// P(S(x)) on the 8 bytes x[0..7] (S on every byte first).
void substituteAndMix(byte x[8]) {
    byte s[8];
    for (int i = 0; i < 8; ++i) s[i] = kE2SBox[x[i]];
    linearP(s, x);
}

// The round-function tables, built on first use and shared read-only: mix[i][b] is P(S(.)) of byte b
// at position i (0 = most significant byte of the big-endian half), and last[i][b] is S(b) moved to
// where the final byte rotation BRL puts position i.
struct RoundTables {
    std::uint64_t mix[8][256];
    std::uint64_t last[8][256];
};

const RoundTables& roundTables() {
    static const RoundTables tables = [] {
        RoundTables t{};
        for (int i = 0; i < 8; ++i)
            for (int b = 0; b < 256; ++b) {
                byte s[8] = {}, p[8];
                s[i] = kE2SBox[b];
                linearP(s, p);
                t.mix[i][b] = loadBE64(p);
                t.last[i][b] = rotl64(static_cast<std::uint64_t>(kE2SBox[b]) << (56 - 8 * i), 8);
            }
        return t;
    }();
    return tables;
}

// F(x, K) = BRL(S(P(S(x ^ K1)) ^ K2)) on a big-endian 64-bit half.
inline std::uint64_t roundFunction(const RoundTables& t, std::uint64_t x, const std::uint64_t* key) {
    x ^= key[0];
    std::uint64_t y = key[1];
    for (int i = 0; i < 8; ++i) y ^= t.mix[i][(x >> (56 - 8 * i)) & 0xFF];
    std::uint64_t z = 0;
    for (int i = 0; i < 8; ++i) z ^= t.last[i][(y >> (56 - 8 * i)) & 0xFF];
    return z;
}

// BP: byte k of output word j is byte k (0 = most significant) of input word j + k (mod 4); and back.
inline void bytePermutation(std::uint32_t w[4]) {
    const std::uint32_t x[4] = {w[0], w[1], w[2], w[3]};
    for (int j = 0; j < 4; ++j)
        w[j] = (x[j] & 0xFF000000) | (x[(j + 1) & 3] & 0x00FF0000) | (x[(j + 2) & 3] & 0x0000FF00) |
               (x[(j + 3) & 3] & 0x000000FF);
}
inline void inverseBytePermutation(std::uint32_t w[4]) {
    const std::uint32_t y[4] = {w[0], w[1], w[2], w[3]};
    for (int j = 0; j < 4; ++j)
        w[j] = (y[j] & 0xFF000000) | (y[(j + 3) & 3] & 0x00FF0000) | (y[(j + 2) & 3] & 0x0000FF00) |
               (y[(j + 1) & 3] & 0x000000FF);
}

// The inverse of an odd number modulo 2^32 (Newton's iteration doubles the correct low bits).
constexpr std::uint32_t inverseModulo32(std::uint32_t x) {
    std::uint32_t y = x;
    for (int i = 0; i < 5; ++i) y *= 2 - x * y;
    return y;
}

}  // namespace

// The submission's key schedule: a 256-bit key (a 128-bit key followed by S^3(v) and S^4(v), a 192-bit
// key followed by S^4(v), v = 0x0123456789ABCDEF) runs through the G function once, then eight more
// times; the 2 x 128 bytes of those eight outputs are dealt out two per output to the 16 subkeys.
void ZELE2::_init_encryption_context() const {
    static constexpr byte kV[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    byte key[32];
    std::uint32_t words[8] = {};
    const int n = internal::loadKeyWordsLE(m_cipherKey, words, 8);
    for (int i = 0; i < n; ++i) storeBE32(key + 4 * i, words[i]);
    byte padding[2][8];
    for (int i = 0; i < 8; ++i) {
        padding[0][i] = kE2SBox[kE2SBox[kE2SBox[kV[i]]]];
        padding[1][i] = kE2SBox[padding[0][i]];
    }
    if (n <= 4) std::memcpy(key + 16, padding[0], 8);
    if (n <= 6) std::memcpy(key + 24, padding[1], 8);

    byte subkeys[16][16];
    byte v[8];
    std::memcpy(v, kV, 8);
    for (int call = 0; call <= 8; ++call) {
        byte out[32];
        for (int i = 0; i < 4; ++i) {
            substituteAndMix(key + 8 * i);
            substituteAndMix(v);
            xorBytes(v, key + 8 * i, 8);
            std::memcpy(out + 8 * i, v, 8);
        }
        if (call == 0) continue;
        // Subkey j = 2l + a + 8h takes bytes 8a + l + 4h and 16 + 8a + l + 4h of each output.
        for (int j = 0; j < 16; ++j) {
            const int index = 8 * (j & 1) + ((j & 7) >> 1) + 4 * (j >> 3);
            subkeys[j][2 * (call - 1)] = out[index];
            subkeys[j][2 * (call - 1) + 1] = out[16 + index];
        }
    }
    Context& c = m_context;
    for (int r = 0; r < 12; ++r) {
        c.roundKeys[r][0] = loadBE64(subkeys[r]);
        c.roundKeys[r][1] = loadBE64(subkeys[r] + 8);
    }
    for (int i = 0; i < 4; ++i) {
        c.initialXor[i] = loadBE32(subkeys[12] + 4 * i);
        c.initialMultiplier[i] = loadBE32(subkeys[13] + 4 * i) | 1;
        c.initialInverse[i] = inverseModulo32(c.initialMultiplier[i]);
        c.finalMultiplier[i] = loadBE32(subkeys[14] + 4 * i) | 1;
        c.finalInverse[i] = inverseModulo32(c.finalMultiplier[i]);
        c.finalXor[i] = loadBE32(subkeys[15] + 4 * i);
    }
}

// Encryption: IT (xor, multiply, BP), 12 rounds, FT (inverse BP, divide, xor). Decryption runs the
// same steps inverted: the final transformation undone, the rounds with the keys reversed, then the
// initial transformation undone.
void ZELE2::_encryptBlock(const byte* in, byte* out, bool decrypt) const {
    const Context& c = m_context;
    const RoundTables& tables = roundTables();
    std::uint32_t w[4];
    internal::loadBlockLE(in, w);
    for (int i = 0; i < 4; ++i)
        w[i] = decrypt ? (w[i] ^ c.finalXor[i]) * c.finalMultiplier[i]
                       : (w[i] ^ c.initialXor[i]) * c.initialMultiplier[i];
    bytePermutation(w);
    std::uint64_t left = static_cast<std::uint64_t>(w[0]) << 32 | w[1];
    std::uint64_t right = static_cast<std::uint64_t>(w[2]) << 32 | w[3];
    for (int r = 0; r < 12; ++r) {
        const std::uint64_t next = left ^ roundFunction(tables, right, c.roundKeys[decrypt ? 11 - r : r]);
        left = right;
        right = next;
    }
    w[0] = static_cast<std::uint32_t>(right >> 32);
    w[1] = static_cast<std::uint32_t>(right);
    w[2] = static_cast<std::uint32_t>(left >> 32);
    w[3] = static_cast<std::uint32_t>(left);
    inverseBytePermutation(w);
    for (int i = 0; i < 4; ++i)
        w[i] = decrypt ? (w[i] * c.initialInverse[i]) ^ c.initialXor[i]
                       : (w[i] * c.finalInverse[i]) ^ c.finalXor[i];
    internal::storeBlockLE(out, w);
}

void ZELE2::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    m_context = Context{};
}

void ZELE2::_copy(const ZELObject& other) {
    ZELBlockCipher::_copy(other);
    m_context = dynamic_cast<const ZELE2&>(other).m_context;
}

}  // namespace ZELEncryption
}  // namespace ZEL
