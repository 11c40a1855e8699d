#include "ZELMagenta.h"

#include <cstring>

namespace ZEL {
namespace ZELEncryption {

namespace {

// f(x) = alpha^x in GF(2^8) modulo x^8 + x^6 + x^5 + x^2 + 1, alpha = x, with f(255) = 0; built on
// first use and shared read-only.
struct PowerTable {
    byte f[256];
};

const PowerTable& powerTable() {
    static const PowerTable table = [] {
        PowerTable t{};
        unsigned power = 1;
        for (int x = 0; x < 255; ++x) {
            t.f[x] = static_cast<byte>(power);
            power <<= 1;
            if (power & 0x100) power ^= 0x165;
        }
        t.f[255] = 0;
        return t;
    }();
    return table;
}

// Pi: PE on every byte pair (w[i], w[i + 8]), PE(x, y) = (A(x, y), A(y, x)), A(x, y) = f(x ^ f(y)).
inline void pi(const byte* f, byte w[16]) {
    byte fw[16];
    for (int i = 0; i < 16; ++i) fw[i] = f[w[i]];
    byte out[16];
    for (int i = 0; i < 8; ++i) {
        out[2 * i] = f[w[i] ^ fw[i + 8]];
        out[2 * i + 1] = f[w[i + 8] ^ fw[i]];
    }
    std::memcpy(w, out, 16);
}

// T = Pi four times.
inline void t(const byte* f, byte w[16]) {
    pi(f, w);
    pi(f, w);
    pi(f, w);
    pi(f, w);
}

// The round function: the first 8 bytes of S(C(3)(x || key)), where C(1) = T, C(j)(w) =
// T(w ^ S(C(j - 1)(w))) and S takes the even bytes, then the odd bytes.
inline void roundFunction(const byte* f, const byte* x, const byte* key, byte result[8]) {
    byte w[16];
    std::memcpy(w, x, 8);
    std::memcpy(w + 8, key, 8);
    byte c[16];
    std::memcpy(c, w, 16);
    t(f, c);
    for (int j = 2; j <= 3; ++j) {
        byte next[16];
        for (int i = 0; i < 8; ++i) {
            next[i] = static_cast<byte>(w[i] ^ c[2 * i]);
            next[i + 8] = static_cast<byte>(w[i + 8] ^ c[2 * i + 1]);
        }
        t(f, next);
        std::memcpy(c, next, 16);
    }
    for (int i = 0; i < 8; ++i) result[i] = c[2 * i];
}

}  // namespace

// Key parts K1 = bytes 0-7, K2 = 8-15, ...: rounds use K1 K1 K2 K2 K1 K1 (128 bits),
// K1 K2 K3 K3 K2 K1 (192) or K1 K2 K3 K4 K4 K3 K2 K1 (256).
void ZELMagenta::_init_encryption_context() const {
    static constexpr int kOrder128[] = {0, 0, 1, 1, 0, 0};
    static constexpr int kOrder192[] = {0, 1, 2, 2, 1, 0};
    static constexpr int kOrder256[] = {0, 1, 2, 3, 3, 2, 1, 0};
    const std::uint64_t bits = keySize();
    const int* order = bits == 256 ? kOrder256 : bits == 192 ? kOrder192 : kOrder128;
    m_rounds = bits == 256 ? 8 : 6;
    byte key[32] = {};
    std::memcpy(key, m_cipherKey.data(),
                static_cast<std::size_t>(m_cipherKey.length() < 32 ? m_cipherKey.length() : 32));
    for (int r = 0; r < m_rounds; ++r) std::memcpy(m_roundKeys[r], key + 8 * order[r], 8);
}

// Decryption is encryption between two exchanges of the halves.
void ZELMagenta::_encryptBlock(const byte* in, byte* out, bool decrypt) const {
    const byte* f = powerTable().f;
    byte halves[2][8];
    std::memcpy(halves[decrypt ? 1 : 0], in, 8);
    std::memcpy(halves[decrypt ? 0 : 1], in + 8, 8);
    int left = 0;
    for (int r = 0; r < m_rounds; ++r) {
        byte result[8];
        roundFunction(f, halves[1 - left], m_roundKeys[r], result);
        xorBytes(halves[left], result, 8);
        left = 1 - left;
    }
    // After the last round the half that was written last is the right one.
    const byte* first = halves[left];
    const byte* second = halves[1 - left];
    std::memcpy(out + (decrypt ? 8 : 0), first, 8);
    std::memcpy(out + (decrypt ? 0 : 8), second, 8);
}

void ZELMagenta::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    std::memset(m_roundKeys, 0, sizeof m_roundKeys);
    m_rounds = 0;
}

void ZELMagenta::_copy(const ZELObject& other) {
    ZELBlockCipher::_copy(other);
    const auto& cipher = dynamic_cast<const ZELMagenta&>(other);
    std::memcpy(m_roundKeys, cipher.m_roundKeys, sizeof m_roundKeys);
    m_rounds = cipher.m_rounds;
}

}  // namespace ZELEncryption
}  // namespace ZEL
