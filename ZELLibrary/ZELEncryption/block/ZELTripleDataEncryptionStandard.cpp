/*
 * Implements triple DES with two keys (16 bytes, 112 bits) or three keys (24 bytes, 168 bits). The
 * key size is not stored; it is read from the cipher key's length, so resizing that key is what
 * changes it. _init_encryption_context builds three DES key schedules, the middle one reversed,
 * into one array. The DES helpers then run every block through the three passes. CBC and CFB
 * encryption use a serial DES chain run, and their decryption is passed to the framework.
 */
#include "ZELTripleDataEncryptionStandard.h"

#include <algorithm>

namespace ZEL {
namespace ZELEncryption {

namespace {

constexpr std::uint64_t kTwoKeyBytes = 16;
constexpr std::uint64_t kThreeKeyBytes = 24;

std::uint64_t cipherKeyBytes(std::uint64_t bits) {
    // Only 112 gives two keys; any other size given here maps to three.
    return bits == 112 ? kTwoKeyBytes : kThreeKeyBytes;
}

}  // namespace

ZELTripleDataEncryptionStandard::ZELTripleDataEncryptionStandard() {
    keySize(112);
}

ZELTripleDataEncryptionStandard::ZELTripleDataEncryptionStandard(const ZELRawData& newKey) {
    _initKey(newKey);
}

const char* ZELTripleDataEncryptionStandard::algorithmName() const {
    switch (keySize()) {
        case 112:
            return "3-DES-112";
        case 168:
            return "3-DES-168";
        default:
            return "3-DES";
    }
}

std::uint64_t ZELTripleDataEncryptionStandard::keySize() const {
    // Any cipher key length other than 16 or 24 bytes, including an empty key, reports size 0.
    switch (m_cipherKey.length()) {
        case kTwoKeyBytes:
            return 112;
        case kThreeKeyBytes:
            return 168;
        default:
            return 0;
    }
}

void ZELTripleDataEncryptionStandard::keySize(std::uint64_t bits) {
    // Unavailable sizes are ignored with no error, as is the current size.
    if (bits == keySize() || !_isKeySizeAvailable(bits)) return;
    const std::uint64_t oldLength = m_cipherKey.length();
    const std::uint64_t newLength = cipherKeyBytes(bits);
    // Bytes added by growing are zeroed. Example: 112 to 168 bits grows the key from 16 to 24
    // bytes and clears bytes 16 to 23.
    if (m_cipherKey.resize(newLength) && newLength > oldLength)
        std::memset(m_cipherKey.data() + oldLength, 0, static_cast<std::size_t>(newLength - oldLength));
}

void ZELTripleDataEncryptionStandard::_initKey(const ZELRawData& newKey) {
    if (newKey.isEmpty()) return;
    m_key = ZELRawData(newKey);
    std::uint64_t taken = m_cipherKey.length();
    if (m_cipherKey.isEmpty()) {
        // With no size set, a key of 15 bytes or more chooses three keys. Example: a 14-byte key
        // gives 112 bits, a 16-byte cipher key and 2 trailing zero bytes.
        const std::uint64_t bits = newKey.length() >= 15 ? 168 : 112;
        keySize(bits);
        taken = bits / 8;
    }
    if (m_cipherKey.isEmpty()) {
        setError(invalidSourceErr);
        return;
    }
    // Zeroing first pads a short key with zeros, and min() stops a long key from writing past the
    // cipher key.
    m_cipherKey.zeroed();
    std::memcpy(m_cipherKey.data(), newKey.data(),
                static_cast<std::size_t>(std::min(newKey.length(), taken)));
}

void ZELTripleDataEncryptionStandard::_init_encryption_context() const {
    const std::uint64_t bits = keySize();
    // A cipher key of neither 16 nor 24 bytes cannot build round keys, so only an error is set.
    if (bits == 0) {
        setError(invalidSourceErr);
        return;
    }
    const byte* k1 = m_cipherKey.data();
    const byte* k2 = k1 + 8;
    // With two keys the third pass reuses the first key.
    const byte* k3 = bits == 168 ? k1 + 16 : k1;
    constexpr std::size_t n = internal::kDESRounds;
    internal::desRoundKeys(k1, m_roundKeys);
    internal::desRoundKeys(k2, m_roundKeys + n);
    std::reverse(m_roundKeys + n, m_roundKeys + 2 * n);  // the middle pass decrypts
    internal::desRoundKeys(k3, m_roundKeys + 2 * n);
}

void ZELTripleDataEncryptionStandard::_init_decryption_context() const {
    // The same three schedules serve decryption; the decrypt flag of the DES helpers chooses the
    // direction.
    _init_encryption_context();
}

void ZELTripleDataEncryptionStandard::_encryptBlock(const byte* in, byte* out, bool decrypt) const {
    internal::desCryptBlocks<1>(in, out, m_roundKeys, kPasses, decrypt);
}

void ZELTripleDataEncryptionStandard::_encryptBlocks(const byte* in, byte* out, std::size_t blocks,
                                                     bool decrypt) const {
    internal::desCryptRun(in, out, blocks, m_roundKeys, kPasses, decrypt);
}

void ZELTripleDataEncryptionStandard::_encryptBlocksCBC(const byte* in, byte* out, std::size_t blocks,
                                                        byte* iv, bool decrypt) const {
    // Only encryption uses the serial DES chain run.
    if (decrypt)
        ZELBlockCipher::_encryptBlocksCBC(in, out, blocks, iv, true);
    else
        internal::desChainEncryptRun(in, out, blocks, iv, m_roundKeys, kPasses, false);
}

void ZELTripleDataEncryptionStandard::_encryptBlocksCFB(const byte* in, byte* out, std::size_t blocks,
                                                        byte* iv, bool decrypt) const {
    if (decrypt)
        ZELBlockCipher::_encryptBlocksCFB(in, out, blocks, iv, true);
    else
        internal::desChainEncryptRun(in, out, blocks, iv, m_roundKeys, kPasses, true);
}

void ZELTripleDataEncryptionStandard::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    // Clears all round keys of all three passes.
    std::fill(std::begin(m_roundKeys), std::end(m_roundKeys), internal::DESRoundKey{0, 0});
}

}  // namespace ZELEncryption
}  // namespace ZEL
