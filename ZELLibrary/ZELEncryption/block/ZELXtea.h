// XTEA (Needham and Wheeler, 1997): 64-bit blocks, 128-bit keys, 32 cycles. Block and key words are
// big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZELCoreEncryption.h"
#include "ZELUtils.h"
#include "internal/ZELFixedBlockCipher.h"

namespace ZEL {
namespace ZELEncryption {

class ZELXtea final
    : public internal::WordChainedBlockCipher<ZELXtea, std::uint32_t, 2, loadBE32, storeBE32> {
  public:
    static constexpr std::size_t kCycles = 32;

    // How runs of blocks are computed. All give the same bytes; the fastest one the processor has
    // is the default, and tests select each in turn.
    enum class Implementation {
        portable,  // four blocks interleaved, any processor
        avx2,      // eight blocks per register pair, four pairs interleaved
        avx512,    // sixteen blocks per register pair, two pairs interleaved
    };

    ZELXtea();
    explicit ZELXtea(const ZELRawData& newKey);
    ZELXtea(const ZELXtea& other) = default;

    static const char* objectName() { return "ZELXtea"; }

    const char* algorithmName() const override { return "XTEA"; }
    std::uint32_t maxKeyBitsSize() const override { return 128; }
    bool _isKeySizeAvailable(std::uint64_t bits) const override { return bits == 128; }

    void _initKey(const ZELRawData& newKey) override;
    // Both derive the per-round key terms; _encryptBlock runs them backwards to decrypt.
    void _init_encryption_context() const override;
    void _init_decryption_context() const override;
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override;
    void _encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const override;
    // The step of the serial CBC and CFB runs: one block as its words, encrypted in place.
    auto _chainStep() const;

    void defaultStatus() override;

    // Process-wide choice of implementation, read when a run of blocks starts. Selecting one the
    // processor lacks is refused (false).
    static bool isImplementationAvailable(Implementation implementation);
    static bool selectImplementation(Implementation implementation);
    static Implementation selectedImplementation();

  private:
    // sum + key[...] of each of the 64 half-rounds, in encryption order, and the four key words.
    mutable std::uint32_t m_roundKeys[2 * kCycles] = {};
    mutable std::uint32_t m_keyWords[4] = {};
};

extern template class internal::WordChainedBlockCipher<ZELXtea, std::uint32_t, 2, loadBE32, storeBE32>;

}  // namespace ZELEncryption
}  // namespace ZEL
