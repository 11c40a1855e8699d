// CAST-256 (RFC 2612): 48 rounds on a 128-bit block, 128/192/256-bit keys padded with zero words to
// 256 bits. Key and block words are taken least significant byte first, where RFC 2612 takes the
// most significant byte first: its vectors hold once the bytes of every 32-bit word are reversed.
#pragma once

#include <cstdint>

#include "ZELCoreEncryption.h"
#include "internal/ZELFixedBlockCipher.h"

namespace ZEL {
namespace ZELEncryption {

class ZELCast256 final : public internal::KeySizedBlockCipher<ZELCast256> {
  public:
    ZELCast256() = default;
    explicit ZELCast256(const ZELRawData& key) : KeySizedBlockCipher(key) {}
    ZELCast256(const ZELCast256& other) = default;

    static const char* objectName() { return "ZELCast256"; }
    static constexpr const char* kNames[4] = {"CAST-128", "CAST-192", "CAST-256", "CAST-256"};

    void _init_encryption_context() const override;
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override;
    void defaultStatus() override;

  protected:
    void _copy(const ZELObject& other) override;

  private:
    // Per quad-round: four masking keys and four rotation counts (5 bits each).
    mutable std::uint32_t m_maskKeys[12][4] = {};
    mutable std::uint8_t m_rotateKeys[12][4] = {};
};

}  // namespace ZELEncryption
}  // namespace ZEL
