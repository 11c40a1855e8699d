// E2 (NTT; AES submission): 12 Feistel rounds between an initial and a final transformation with
// multiplications modulo 2^32, 128/192/256-bit keys (shorter keys padded as the submission defines).
// E2 is defined on big-endian words; this cipher reads key and block as little-endian words, so it
// equals the published E2 with the bytes of every 32-bit word of key, plaintext and ciphertext reversed.
#pragma once

#include <cstdint>

#include "ZELCoreEncryption.h"
#include "internal/ZELFixedBlockCipher.h"

namespace ZEL {
namespace ZELEncryption {

class ZELE2 final : public internal::KeySizedBlockCipher<ZELE2> {
  public:
    ZELE2() = default;
    explicit ZELE2(const ZELRawData& key) : KeySizedBlockCipher(key) {}
    ZELE2(const ZELE2& other) = default;

    static const char* objectName() { return "ZELE2"; }
    static constexpr const char* kNames[4] = {"E2-128", "E2-192", "E2-256", "E2-256"};

    void _init_encryption_context() const override;
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override;
    void defaultStatus() override;

    struct Context {
        std::uint64_t roundKeys[12][2];  // the two 64-bit halves of each round key (big-endian)
        std::uint32_t initialXor[4];     // initial transformation
        std::uint32_t initialMultiplier[4];
        std::uint32_t initialInverse[4];
        std::uint32_t finalMultiplier[4];  // final transformation divides by these
        std::uint32_t finalInverse[4];
        std::uint32_t finalXor[4];
    };

  protected:
    void _copy(const ZELObject& other) override;

  private:
    mutable Context m_context = {};
};

}  // namespace ZELEncryption
}  // namespace ZEL
