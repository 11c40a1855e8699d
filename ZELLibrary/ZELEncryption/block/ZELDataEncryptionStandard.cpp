/*
 * Sets up DES keys and hands block work to the shared DES core. keySize installs only an 8-byte
 * zeroed cipher key, _initKey copies at most the first seven bytes of a new key into it, and the
 * context step derives the round keys from those 8 bytes. Encrypting CBC and CFB runs go to the
 * core, while decrypting ones use ZELBlockCipher's loops.
 */
#include "ZELDataEncryptionStandard.h"

#include <algorithm>

namespace ZEL {
namespace ZELEncryption {

namespace {
constexpr std::uint64_t kKeyBytes = 8;
constexpr std::uint64_t kUsedKeyBytes = 7;  // the eighth key byte is never taken
}  // namespace

ZELDataEncryptionStandard::ZELDataEncryptionStandard() {
    keySize(56);
}

ZELDataEncryptionStandard::ZELDataEncryptionStandard(const ZELRawData& newKey) : ZELDataEncryptionStandard() {
    _initKey(newKey);
}

void ZELDataEncryptionStandard::keySize(std::uint64_t bits) {
    // Asking for the current size, or any size but 56, changes nothing. The cipher key is zeroed
    // only if alloc succeeds.
    if (bits == keySize() || !_isKeySizeAvailable(bits)) return;
    if (m_cipherKey.alloc(kKeyBytes)) m_cipherKey.zeroed();
}

void ZELDataEncryptionStandard::_initKey(const ZELRawData& newKey) {
    if (newKey.isEmpty()) return;
    // Refuses the key unless the cipher key already has 8 bytes, as keySize(56) in the constructor
    // leaves it.
    if (m_cipherKey.length() != _blockLength()) {
        setError(invalidSourceErr);
        return;
    }
    m_key = ZELRawData(newKey);
    m_cipherKey.zeroed();
    // A 5-byte key fills bytes 0..4 and leaves 5..7 zero. A 10-byte key gives only its first seven
    // bytes.
    std::memcpy(m_cipherKey.data(), newKey.data(),
                static_cast<std::size_t>(std::min(newKey.length(), kUsedKeyBytes)));
}

void ZELDataEncryptionStandard::_init_encryption_context() const {
    // Without an 8-byte cipher key, the round keys stay as they were.
    if (m_cipherKey.length() == kKeyBytes) internal::desRoundKeys(m_cipherKey.data(), m_roundKeys);
}

void ZELDataEncryptionStandard::_init_decryption_context() const {
    _init_encryption_context();
}

void ZELDataEncryptionStandard::_encryptBlock(const byte* in, byte* out, bool decrypt) const {
    internal::desCryptBlocks<1>(in, out, m_roundKeys, 1, decrypt);
}

void ZELDataEncryptionStandard::_encryptBlocks(const byte* in, byte* out, std::size_t blocks,
                                               bool decrypt) const {
    internal::desCryptRun(in, out, blocks, m_roundKeys, 1, decrypt);
}

void ZELDataEncryptionStandard::_encryptBlocksCBC(const byte* in, byte* out, std::size_t blocks, byte* iv,
                                                  bool decrypt) const {
    if (decrypt)
        ZELBlockCipher::_encryptBlocksCBC(in, out, blocks, iv, true);
    else
        internal::desChainEncryptRun(in, out, blocks, iv, m_roundKeys, 1, false);
}

void ZELDataEncryptionStandard::_encryptBlocksCFB(const byte* in, byte* out, std::size_t blocks, byte* iv,
                                                  bool decrypt) const {
    if (decrypt)
        ZELBlockCipher::_encryptBlocksCFB(in, out, blocks, iv, true);
    else
        internal::desChainEncryptRun(in, out, blocks, iv, m_roundKeys, 1, true);
}

void ZELDataEncryptionStandard::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    std::fill(std::begin(m_roundKeys), std::end(m_roundKeys), internal::DESRoundKey{0, 0});
}

}  // namespace ZELEncryption
}  // namespace ZEL
