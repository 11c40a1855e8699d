// MAGENTA (Deutsche Telekom; AES submission): a Feistel cipher of 6 (128- and 192-bit keys) or 8
// (256-bit keys) rounds on two 64-bit halves, whose round function is built from f(x) = alpha^x in
// GF(2^8). Key and block are plain byte strings.
#pragma once

#include <cstdint>

#include "ZELCoreEncryption.h"
#include "internal/ZELFixedBlockCipher.h"

namespace ZEL {
namespace ZELEncryption {

class ZELMagenta final : public internal::KeySizedBlockCipher<ZELMagenta> {
  public:
    ZELMagenta() = default;
    explicit ZELMagenta(const ZELRawData& key) : KeySizedBlockCipher(key) {}
    ZELMagenta(const ZELMagenta& other) = default;

    static const char* objectName() { return "ZELMagenta"; }
    static constexpr const char* kNames[4] = {"MAGENTA-128", "MAGENTA-192", "MAGENTA-256", "MAGENTA-256"};

    void _init_encryption_context() const override;
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override;
    void defaultStatus() override;

  protected:
    void _copy(const ZELObject& other) override;

  private:
    // The 64-bit key part of every round, in round order.
    mutable byte m_roundKeys[8][8] = {};
    mutable int m_rounds = 0;
};

}  // namespace ZELEncryption
}  // namespace ZEL
