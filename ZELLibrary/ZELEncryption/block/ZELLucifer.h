// Lucifer as published by Sorkin (Cryptologia 8(1), 1984): 16 rounds on a 128-bit block of two
// 64-bit halves with a 128-bit key; key and block are plain byte strings, bits numbered from the
// most significant bit of each byte as in Sorkin's listing. The key size is fixed at 128 bits.
#pragma once

#include <cstdint>

#include "ZELCoreEncryption.h"
#include "internal/ZELFixedBlockCipher.h"

namespace ZEL {
namespace ZELEncryption {

class ZELLucifer final : public internal::FixedBlockCipher<ZELLucifer, 16> {
  public:
    ZELLucifer();
    explicit ZELLucifer(const ZELRawData& key);
    ZELLucifer(const ZELLucifer& other) = default;

    static const char* objectName() { return "ZELLucifer"; }

    const char* algorithmName() const override { return "LUCIFER"; }
    bool _isKeySizeAvailable(std::uint64_t bits) const override { return bits == 128; }
    // Never chooses a size: the key is cut or zero-filled to the 16-byte cipher key.
    void _initKey(const ZELRawData& newKey) override;
    // Each builds the schedule of its direction (CFB decryption runs forwards: the encryption
    // schedule). The rounds are the same both ways, so _encryptBlock runs whichever schedule is built.
    void _init_encryption_context() const override;
    void _init_decryption_context() const override;
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override;
    void defaultStatus() override;

    struct RoundKey {
        std::uint8_t controlBits;  // bit jj selects the S-box order for byte jj
        std::uint64_t keyTerm;     // the diffused key bytes of the round
    };

  protected:
    void _copy(const ZELObject& other) override;

  private:
    void buildSchedule(bool decryption) const;

    mutable RoundKey m_schedule[16] = {};
};

}  // namespace ZELEncryption
}  // namespace ZEL
