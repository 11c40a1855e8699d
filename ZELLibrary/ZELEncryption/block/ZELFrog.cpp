#include "ZELFrog.h"

#include <cstring>

namespace ZEL {
namespace ZELEncryption {

namespace {

using RoundKey = ZELFrog::RoundKey;
constexpr int kRounds = ZELFrog::kRounds;
constexpr int kInternalKeyBytes = kRounds * static_cast<int>(sizeof(RoundKey));
static_assert(sizeof(RoundKey) == 288, "a round key is 288 packed bytes");

// TecApro, "The FROG Encryption Algorithm": randomSeed[0..250], from RAND's "A Million Random Digits".
constexpr byte kRandomSeed[251] = {
    0x71, 0x15, 0xE8, 0x12, 0x71, 0x5C, 0x3F, 0x9D, 0x7C, 0xC1, 0xA6, 0xC5, 0x7E, 0x38, 0xE5, 0xE5, 0x9C,
    0xA2, 0x36, 0x11, 0xE6, 0x59, 0xBD, 0x57, 0xA9, 0x00, 0x51, 0xCC, 0x08, 0x46, 0xCB, 0xE1, 0xA0, 0x3B,
    0xA7, 0xBD, 0x64, 0x9D, 0x54, 0x0B, 0x07, 0x82, 0x1D, 0x33, 0x20, 0x2D, 0x87, 0xED, 0x8B, 0x21, 0x11,
    0xDD, 0x18, 0x32, 0x59, 0x4A, 0x15, 0xCD, 0xBF, 0xF2, 0x54, 0x35, 0x03, 0xE6, 0xE7, 0x76, 0x0F, 0x0F,
    0x6B, 0x04, 0x15, 0x22, 0x03, 0x9C, 0x39, 0x42, 0x5D, 0xFF, 0xBF, 0x03, 0x55, 0x87, 0xCD, 0xC8, 0xB9,
    0xCC, 0x34, 0x25, 0x23, 0x18, 0x44, 0xB9, 0xC9, 0x0A, 0xE0, 0xEA, 0x07, 0x78, 0xC9, 0x73, 0xD8, 0x67,
    0x39, 0xFF, 0x5D, 0x6E, 0x2A, 0xF9, 0x44, 0x0E, 0x1D, 0x37, 0x80, 0x54, 0x25, 0x98, 0xDD, 0x89, 0x27,
    0x0B, 0xFC, 0x32, 0x90, 0x23, 0xB2, 0xBE, 0x2B, 0xA2, 0x67, 0xF9, 0x6D, 0x08, 0xEB, 0x21, 0x9E, 0x6F,
    0xFC, 0xCD, 0xA9, 0x36, 0x0A, 0x14, 0xDD, 0xC9, 0xB2, 0xE0, 0x59, 0xB8, 0xB6, 0x41, 0xC9, 0x0A, 0x3C,
    0x06, 0xBF, 0xAE, 0x4F, 0x62, 0x1A, 0xA0, 0xFC, 0x33, 0x3F, 0x4F, 0x06, 0x66, 0x7B, 0xAD, 0x31, 0x03,
    0x6E, 0xE9, 0x5A, 0x9E, 0xE4, 0xD2, 0xD1, 0xED, 0x1E, 0x5F, 0x1C, 0xB3, 0xCC, 0xDC, 0x48, 0xA3, 0x4D,
    0xA6, 0xC0, 0x62, 0xA5, 0x19, 0x91, 0xA2, 0x5B, 0xD4, 0x29, 0xE6, 0x6E, 0x06, 0x6B, 0xBB, 0x7F, 0x26,
    0x52, 0x62, 0x1E, 0x43, 0xE1, 0x50, 0xD0, 0x86, 0x3C, 0xFA, 0x99, 0x57, 0x94, 0x3C, 0x42, 0xA5, 0x48,
    0x1D, 0xA5, 0x52, 0xD3, 0xCF, 0x00, 0xB1, 0xCE, 0x0D, 0x06, 0x0E, 0x5C, 0xF8, 0x3C, 0xC9, 0x84, 0x5F,
    0x23, 0xD7, 0x76, 0xB1, 0x79, 0xB4, 0x1B, 0x53, 0x83, 0x1A, 0x27, 0x2E, 0x0C,
};

// Turns the first `count` bytes into a permutation of 0..count-1: each byte, added to the last
// position taken, picks (modulo what is left) the next of the values not used yet.
void makePermutation(byte* values, int count) {
    byte unused[256];
    for (int i = 0; i < count; ++i) unused[i] = static_cast<byte>(i);
    int left = count;
    int index = 0;
    for (int i = 0; i < count - 1; ++i) {
        index = (index + values[i]) % left;
        values[i] = unused[index];
        std::memmove(unused + index, unused + index + 1, static_cast<std::size_t>(left - index - 1));
        --left;
        if (index == left) index = 0;
    }
    values[count - 1] = unused[0];
}

// Joins the cycles of the bomb permutation into one cycle through all 16 positions, then makes
// sure no position points at its successor.
void makeSingleCycle(byte bomb[16]) {
    bool used[16] = {};
    int j = 0;
    for (int i = 0; i < 15; ++i) {
        if (bomb[j] == 0) {  // the cycle through 0 closes early: splice in the next unused position
            int k = j;
            do {
                k = (k + 1) % 16;
            } while (used[k]);
            bomb[j] = static_cast<byte>(k);
            int l = k;
            while (bomb[l] != k) l = bomb[l];
            bomb[l] = 0;
        }
        used[j] = true;
        j = bomb[j];
    }
    for (int i = 0; i < 16; ++i)
        if (bomb[i] == (i + 1) % 16) bomb[i] = static_cast<byte>((i + 2) % 16);
}

// Formats raw bytes into a valid internal key; the decryption key inverts the substitutions.
void makeInternalKey(RoundKey* key, bool forDecryption) {
    for (int r = 0; r < kRounds; ++r) {
        makePermutation(key[r].substitution, 256);
        if (forDecryption) {
            byte inverse[256];
            for (int i = 0; i < 256; ++i) inverse[key[r].substitution[i]] = static_cast<byte>(i);
            std::memcpy(key[r].substitution, inverse, 256);
        }
        makePermutation(key[r].bombPermutation, 16);
        makeSingleCycle(key[r].bombPermutation);
    }
}

void encryptWith(const RoundKey* key, byte x[16]) {
    for (int r = 0; r < kRounds; ++r) {
        const RoundKey& k = key[r];
        for (int i = 0; i < 16; ++i) {
            x[i] = k.substitution[x[i] ^ k.xorBuffer[i]];
            x[(i + 1) % 16] ^= x[i];
            x[k.bombPermutation[i]] ^= x[i];
        }
    }
}

void decryptWith(const RoundKey* key, byte x[16]) {
    for (int r = kRounds - 1; r >= 0; --r) {
        const RoundKey& k = key[r];
        for (int i = 15; i >= 0; --i) {
            x[k.bombPermutation[i]] ^= x[i];
            x[(i + 1) % 16] ^= x[i];
            x[i] = static_cast<byte>(k.substitution[x[i]] ^ k.xorBuffer[i]);
        }
    }
}

}  // namespace

// The submission's key hashing: a simple internal key from the random seed xored with the cycled
// key, then a buffer (the key's first 16 bytes, zero-filled, its first byte xored with the key
// length) encrypted again and again under the simple key gives the bytes of the real internal keys.
void ZELFrog::_init_encryption_context() const {
    const byte* key = m_cipherKey.data();
    const int keyLength = static_cast<int>(m_cipherKey.length());
    RoundKey simple[kRounds];
    byte* simpleBytes = reinterpret_cast<byte*>(simple);
    for (int i = 0; i < kInternalKeyBytes; ++i)
        simpleBytes[i] = static_cast<byte>(kRandomSeed[i % 251] ^ (keyLength > 0 ? key[i % keyLength] : 0));
    makeInternalKey(simple, false);

    byte buffer[16] = {};
    std::memcpy(buffer, key, static_cast<std::size_t>(keyLength < 16 ? keyLength : 16));
    buffer[0] ^= static_cast<byte>(keyLength);
    byte* randomBytes = reinterpret_cast<byte*>(m_encryptionKey);
    for (int offset = 0; offset < kInternalKeyBytes; offset += 16) {
        encryptWith(simple, buffer);
        std::memcpy(randomBytes + offset, buffer, 16);
    }
    std::memcpy(m_decryptionKey, m_encryptionKey, sizeof m_decryptionKey);
    makeInternalKey(m_encryptionKey, false);
    makeInternalKey(m_decryptionKey, true);
}

void ZELFrog::_encryptBlock(const byte* in, byte* out, bool decrypt) const {
    byte x[16];
    std::memcpy(x, in, 16);
    if (decrypt)
        decryptWith(m_decryptionKey, x);
    else
        encryptWith(m_encryptionKey, x);
    std::memcpy(out, x, 16);
}

void ZELFrog::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    std::memset(m_encryptionKey, 0, sizeof m_encryptionKey);
    std::memset(m_decryptionKey, 0, sizeof m_decryptionKey);
}

void ZELFrog::_copy(const ZELObject& other) {
    ZELBlockCipher::_copy(other);
    const auto& cipher = dynamic_cast<const ZELFrog&>(other);
    std::memcpy(m_encryptionKey, cipher.m_encryptionKey, sizeof m_encryptionKey);
    std::memcpy(m_decryptionKey, cipher.m_decryptionKey, sizeof m_decryptionKey);
}

}  // namespace ZELEncryption
}  // namespace ZEL
