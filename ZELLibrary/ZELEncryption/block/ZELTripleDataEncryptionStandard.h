// Triple DES (TDEA, NIST SP 800-67), encrypt-decrypt-encrypt: 64-bit blocks and key sizes of 112
// bits (K3 = K1) or 168 bits. Key sizes count seven bytes per DES key, as DES does, but the cipher
// key holds 8 bytes per DES key: 16 or 24 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZELCoreEncryption.h"
#include "internal/ZELDESCore.h"

namespace ZEL {
namespace ZELEncryption {

// The choice of how runs are computed is DESImplementations' (ZELDESCore.h), shared with DES.
class ZELTripleDataEncryptionStandard final : public ZELBlockCipher, public internal::DESImplementations {
  public:
    ZELTripleDataEncryptionStandard();
    explicit ZELTripleDataEncryptionStandard(const ZELRawData& newKey);
    ZELTripleDataEncryptionStandard(const ZELTripleDataEncryptionStandard& other) = default;

    static const char* objectName() { return "ZELTripleDataEncryptionStandard"; }
    const char* className() const override { return objectName(); }

    const char* algorithmName() const override;
    std::uint32_t maxKeyBitsSize() const override { return 168; }
    std::uint64_t _blockLength() const override { return 8; }

    // 112 for a 16-byte cipher key, 168 for a 24-byte one, else 0.
    std::uint64_t keySize() const override;
    // 112 or 168: the cipher key becomes 16 or 24 bytes, leading bytes kept and zeros added.
    void keySize(std::uint64_t bits) override;
    bool _isKeySizeAvailable(std::uint64_t bits) const override { return bits == 112 || bits == 168; }

    // The first key of a cipher without key size chooses 168 bits from 15 bytes on (21 bytes taken),
    // else 112 bits (14 bytes taken); a cipher with a size takes as many bytes as its cipher key has.
    void _initKey(const ZELRawData& newKey) override;
    // Both build the 48 round keys of E(K3) D(K2) E(K1); _encryptBlock runs them backwards to decrypt.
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
    ZELObject* _clone() const override { return new ZELTripleDataEncryptionStandard(*this); }

  private:
    static constexpr std::size_t kPasses = 3;
    mutable internal::DESRoundKey m_roundKeys[kPasses * internal::kDESRounds] = {};
};

}  // namespace ZELEncryption
}  // namespace ZEL
