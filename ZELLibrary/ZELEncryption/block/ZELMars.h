// MARS (IBM; AES submission) with the key expansion of the first AES round, not the revised one:
// 128/192/256-bit keys, a 128-bit block of four little-endian words, forward mixing, sixteen keyed
// core rounds and backward mixing.
#pragma once

#include <cstdint>

#include "ZELCoreEncryption.h"
#include "internal/ZELFixedBlockCipher.h"

namespace ZEL {
namespace ZELEncryption {

class ZELMars final : public internal::KeySizedBlockCipher<ZELMars> {
  public:
    ZELMars() = default;
    explicit ZELMars(const ZELRawData& key) : KeySizedBlockCipher(key) {}
    ZELMars(const ZELMars& other) = default;

    static const char* objectName() { return "ZELMars"; }
    static constexpr const char* kNames[4] = {"MARS-128", "MARS-192", "MARS-256", "MARS-256"};

    void _init_encryption_context() const override;
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override;
    void defaultStatus() override;

  protected:
    void _copy(const ZELObject& other) override;

  private:
    mutable std::uint32_t m_subkeys[40] = {};
};

}  // namespace ZELEncryption
}  // namespace ZEL
