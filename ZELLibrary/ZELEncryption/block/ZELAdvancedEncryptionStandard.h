// AES (FIPS-197): 128-bit blocks, 128-, 192- or 256-bit keys; the key size is chosen by the first key
// of a cipher made with a key, and is 128 bits for a cipher made without one.
#pragma once

#include <cstdint>

#include "ZELCoreEncryption.h"

namespace ZEL {
namespace ZELEncryption {

class ZELAdvancedEncryptionStandard final : public ZELBlockCipher {
  public:
    // How blocks are computed. All give the same bytes; the fastest one the processor has is the
    // default, and tests select each in turn.
    enum class Implementation {
        portable,  // lookup tables, any processor
        aesni,     // AES-NI, one block per 128-bit register
        vaes,      // VAES on 256-bit registers for runs of blocks, AES-NI otherwise
        vaes512,   // VAES on 512-bit registers (AVX-512) for runs of blocks, AES-NI otherwise
        armv8,     // the ARMv8 cryptography extensions, four blocks in flight
    };

    ZELAdvancedEncryptionStandard();
    explicit ZELAdvancedEncryptionStandard(const ZELRawData& newKey);
    ZELAdvancedEncryptionStandard(const ZELAdvancedEncryptionStandard& other);

    static const char* objectName() { return "ZELAdvancedEncryptionStandard"; }
    const char* className() const override { return objectName(); }

    const char* algorithmName() const override;
    std::uint64_t _blockLength() const override { return kBlockBytes; }

    using ZELBlockCipher::keySize;
    // The framework's rule, then the round count of the new size (0 for a size AES does not have).
    void keySize(std::uint64_t bits) override;
    std::int32_t rounds() const { return m_rounds; }

    void _initKey(const ZELRawData& newKey) override { _stdAESProgInitKey(*this, newKey); }
    void _init_encryption_context() const override;
    void _init_decryption_context() const override;
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override;
    void _encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const override;
    void _encryptBlockCBC(const byte* in, byte* out, byte* iv, bool decrypt) const override;
    void _encryptBlocksCBC(const byte* in, byte* out, std::size_t blocks, byte* iv, bool decrypt) const override;
    void _encryptBlocksCFB(const byte* in, byte* out, std::size_t blocks, byte* iv, bool decrypt) const override;

    bool isValid() const override { return ZELBlockCipher::isValid() && m_rounds > 0; }
    void defaultStatus() override;

    // Process-wide choice of implementation, read when an operation starts. Selecting one the
    // processor lacks is refused (false).
    static bool isImplementationAvailable(Implementation implementation);
    static bool selectImplementation(Implementation implementation);
    static Implementation selectedImplementation();

  protected:
    ZELObject* _clone() const override { return new ZELAdvancedEncryptionStandard(*this); }
    void _copy(const ZELObject& other) override;

  private:
    static constexpr std::size_t kBlockBytes = 16;
    // 4 words for each of the at most 15 round keys (AES-256).
    static constexpr std::size_t kScheduleWords = 60;

    void clearContext() const;

    std::int32_t m_rounds = 0;
    // The schedule of the operation in progress: encryption round keys, or the round keys of the
    // equivalent inverse cipher. Each word holds four key bytes, the first in its low byte, so the
    // array also reads as the 16-byte round keys in order.
    alignas(64) mutable std::uint32_t m_roundKeys[kScheduleWords] = {};
    mutable Implementation m_implementation = Implementation::portable;
};

}  // namespace ZELEncryption
}  // namespace ZEL
