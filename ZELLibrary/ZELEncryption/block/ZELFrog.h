// FROG (TecApro; AES submission): 8 rounds over a 128-bit block driven by an internal key of
// 2304 bytes (per round a 16-byte xor vector, a 256-byte substitution and a 16-byte bomb
// permutation) that the key hashing derives from the user key. Key and block are byte strings.
#pragma once

#include <cstdint>

#include "ZELCoreEncryption.h"
#include "internal/ZELFixedBlockCipher.h"

namespace ZEL {
namespace ZELEncryption {

class ZELFrog final : public internal::KeySizedBlockCipher<ZELFrog> {
  public:
    ZELFrog() = default;
    explicit ZELFrog(const ZELRawData& key) : KeySizedBlockCipher(key) {}
    ZELFrog(const ZELFrog& other) = default;

    static const char* objectName() { return "ZELFrog"; }
    static constexpr const char* kNames[4] = {"FROG-128", "FROG-192", "FROG-256", "FROG-256"};

    void _init_encryption_context() const override;
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override;
    void defaultStatus() override;

    struct RoundKey {
        byte xorBuffer[16];
        byte substitution[256];
        byte bombPermutation[16];
    };
    static constexpr int kRounds = 8;

  protected:
    void _copy(const ZELObject& other) override;

  private:
    // The internal keys for encryption and for decryption (inverse substitutions).
    mutable RoundKey m_encryptionKey[kRounds] = {};
    mutable RoundKey m_decryptionKey[kRounds] = {};
};

}  // namespace ZELEncryption
}  // namespace ZEL
