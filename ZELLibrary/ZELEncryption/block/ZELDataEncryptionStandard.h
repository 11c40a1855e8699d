// DES (FIPS 46-3): 64-bit blocks, one key size of 56 bits. A key is installed by its first seven
// bytes; the eighth byte of the 8-byte cipher key stays zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZELCoreEncryption.h"
#include "internal/ZELDESCore.h"

namespace ZEL {
namespace ZELEncryption {

// The choice of how runs are computed is DESImplementations' (ZELDESCore.h), shared with Triple DES.
class ZELDataEncryptionStandard final : public ZELBlockCipher, public internal::DESImplementations {
  public:
    ZELDataEncryptionStandard();
    explicit ZELDataEncryptionStandard(const ZELRawData& newKey);
    ZELDataEncryptionStandard(const ZELDataEncryptionStandard& other) = default;

    static const char* objectName() { return "ZELDataEncryptionStandard"; }
    const char* className() const override { return objectName(); }

    const char* algorithmName() const override { return "DES"; }
    std::uint32_t maxKeyBitsSize() const override { return 56; }
    std::uint64_t _blockLength() const override { return 8; }

    // 56 while the cipher key holds its 8 bytes, else 0.
    std::uint64_t keySize() const override { return m_cipherKey.length() == 8 ? 56 : 0; }
    // 56 gives a cipher key of 8 zero bytes; other sizes are ignored.
    void keySize(std::uint64_t bits) override;
    bool _isKeySizeAvailable(std::uint64_t bits) const override { return bits == 56; }

    void _initKey(const ZELRawData& newKey) override;
    // Both build the forward schedule: _encryptBlock runs it backwards to decrypt.
    void _init_encryption_context() const override;
    void _init_decryption_context() const override;
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override;
    void _encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const override;
    // Encrypting runs keep the chaining value in registers; decrypting runs are the framework's.
    void _encryptBlocksCBC(const byte* in, byte* out, std::size_t blocks, byte* iv,
                           bool decrypt) const override;
    void _encryptBlocksCFB(const byte* in, byte* out, std::size_t blocks, byte* iv,
                           bool decrypt) const override;

    void defaultStatus() override;

  protected:
    ZELObject* _clone() const override { return new ZELDataEncryptionStandard(*this); }

  private:
    mutable internal::DESRoundKey m_roundKeys[internal::kDESRounds] = {};
};

}  // namespace ZELEncryption
}  // namespace ZEL
