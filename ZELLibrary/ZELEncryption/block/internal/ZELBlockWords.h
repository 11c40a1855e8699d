// Blocks and keys as words, and serial CBC and CFB encryption for block ciphers whose block is a few
// words in a fixed byte order:
// the chaining value stays in registers for a whole run of blocks instead of going through memory
// between the block function and the chaining XOR. Byte order does not matter to the XOR, so the
// words are read in the cipher's own order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZELRawData.h"
#include "ZELUtils.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {

// The four 32-bit words of a 16-byte block, least significant byte first.
inline void loadBlockLE(const std::uint8_t* in, std::uint32_t words[4]) {
    for (int i = 0; i < 4; ++i) words[i] = loadLE32(in + 4 * i);
}
inline void storeBlockLE(std::uint8_t* out, const std::uint32_t words[4]) {
    for (int i = 0; i < 4; ++i) storeLE32(out + 4 * i, words[i]);
}

// The cipher key as keySize() / 32 words, least significant byte first; at most `capacity`. Returns
// how many.
inline int loadKeyWordsLE(const ZELRawData& cipherKey, std::uint32_t* words, int capacity) {
    const int count = static_cast<int>(cipherKey.length() / 4);
    const int n = count < capacity ? count : capacity;
    for (int i = 0; i < n; ++i) words[i] = loadLE32(cipherKey.data() + 4 * i);
    return n;
}

// `encrypt` takes one block as Word (&)[Count] and encrypts it in place. Both runs start from the
// register `iv` and leave the last ciphertext block in it.

// CBC: each block is the plaintext xor the previous ciphertext, encrypted.
template <typename Word, std::size_t Count, Word (*Load)(const void*), void (*Store)(void*, Word),
          typename Encrypt>
inline void cbcEncryptRun(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks, std::uint8_t* iv,
                          Encrypt encrypt) {
    constexpr std::size_t kBlockBytes = Count * sizeof(Word);
    Word chain[Count];
    for (std::size_t i = 0; i < Count; ++i) chain[i] = Load(iv + i * sizeof(Word));
    for (; blocks > 0; --blocks, in += kBlockBytes, out += kBlockBytes) {
        for (std::size_t i = 0; i < Count; ++i) chain[i] ^= Load(in + i * sizeof(Word));
        encrypt(chain);
        for (std::size_t i = 0; i < Count; ++i) Store(out + i * sizeof(Word), chain[i]);
    }
    for (std::size_t i = 0; i < Count; ++i) Store(iv + i * sizeof(Word), chain[i]);
}

// CFB with full-block feedback: the register is encrypted and xored with the plaintext, which gives
// the ciphertext and the next register.
template <typename Word, std::size_t Count, Word (*Load)(const void*), void (*Store)(void*, Word),
          typename Encrypt>
inline void cfbEncryptRun(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks, std::uint8_t* iv,
                          Encrypt encrypt) {
    constexpr std::size_t kBlockBytes = Count * sizeof(Word);
    Word chain[Count];
    for (std::size_t i = 0; i < Count; ++i) chain[i] = Load(iv + i * sizeof(Word));
    for (; blocks > 0; --blocks, in += kBlockBytes, out += kBlockBytes) {
        encrypt(chain);
        for (std::size_t i = 0; i < Count; ++i) {
            chain[i] ^= Load(in + i * sizeof(Word));
            Store(out + i * sizeof(Word), chain[i]);
        }
    }
    for (std::size_t i = 0; i < Count; ++i) Store(iv + i * sizeof(Word), chain[i]);
}

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
