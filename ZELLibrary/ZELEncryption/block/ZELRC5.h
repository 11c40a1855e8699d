// RC5-32/r/b (Rivest, 1994): 64-bit blocks as two little-endian words, 0 to 255 rounds (12 unless
// set), keys of 0 to 255 bytes. A cipher made with a key takes the key's own length as key size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ZELCoreEncryption.h"
#include "ZELUtils.h"
#include "internal/ZELFixedBlockCipher.h"

namespace ZEL {
namespace ZELEncryption {

class ZELRC5 final : public internal::WordChainedBlockCipher<ZELRC5, std::uint32_t, 2, loadLE32, storeLE32> {
  public:
    static constexpr std::uint32_t kDefaultRounds = 12;
    static constexpr std::uint32_t kMaxRounds = 255;

    ZELRC5();
    explicit ZELRC5(const ZELRawData& newKey);
    ZELRC5(const ZELRC5& other) = default;

    static const char* objectName() { return "ZELRC5"; }

    const char* algorithmName() const override { return "RC5"; }
    // Any size up to 255 bytes (bits / 8 bytes are kept, so 0 bits leave no cipher key).
    bool _isKeySizeAvailable(std::uint64_t bits) const override { return bits <= 2040; }

    std::uint32_t rounds() const { return m_rounds; }
    // Accepted up to 255 when it differs from the current count; the key table is sized anew.
    void rounds(std::uint32_t newRounds);

    // The first key of a cipher without key size chooses 8 x its length.
    void _initKey(const ZELRawData& newKey) override;
    // Both expand the key; _encryptBlock runs the table backwards to decrypt.
    void _init_encryption_context() const override;
    void _init_decryption_context() const override;
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override;
    void _encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const override;
    // The step of the serial CBC and CFB runs: one block as its words, encrypted in place.
    auto _chainStep() const;

    // The framework's reset, then 128-bit key size and 12 rounds.
    void defaultStatus() override;

  protected:
    void _copy(const ZELObject& other) override;
    void _readableDescription(std::ostream& stream) const override;

  private:
    std::uint32_t m_rounds = 0;
    mutable std::vector<std::uint32_t> m_table = std::vector<std::uint32_t>(2);  // S: 2 x rounds + 2 words
};

extern template class internal::WordChainedBlockCipher<ZELRC5, std::uint32_t, 2, loadLE32, storeLE32>;

}  // namespace ZELEncryption
}  // namespace ZEL
