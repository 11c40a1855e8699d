// Blowfish (Schneier, 1993): 64-bit blocks, 16 rounds, keys of 32 to 448 bits. The first key of a
// cipher without key size chooses it: 32 bits below 5 bytes, the length rounded up to whole 8-byte
// blocks below 56 bytes, 448 bits from there on; the key schedule runs over the whole cipher key,
// zero bytes included.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZELCoreEncryption.h"
#include "ZELUtils.h"
#include "internal/ZELFixedBlockCipher.h"

namespace ZEL {
namespace ZELEncryption {

class ZELBlowfish final
    : public internal::WordChainedBlockCipher<ZELBlowfish, std::uint32_t, 2, loadBE32, storeBE32> {
  public:
    // How runs of blocks are computed. All give the same bytes; the fastest one the processor has
    // is the default, and tests select each in turn.
    enum class Implementation {
        portable,    // four blocks interleaved, any processor
        avx2,        // eight blocks per register pair, S-boxes read with gathers
        avx512,      // sixteen blocks per register pair, S-boxes read with gathers
        avx512vbmi,  // 64 blocks byte-sliced, S-box bytes looked up with AVX-512 VBMI permutes
    };

    ZELBlowfish() = default;
    explicit ZELBlowfish(const ZELRawData& newKey);
    ZELBlowfish(const ZELBlowfish& other) = default;

    static const char* objectName() { return "ZELBlowfish"; }

    const char* algorithmName() const override { return "BLOWFISH"; }
    std::uint32_t maxKeyBitsSize() const override { return 448; }
    bool _isKeySizeAvailable(std::uint64_t bits) const override {
        return bits >= 32 && bits <= maxKeyBitsSize();
    }

    void _initKey(const ZELRawData& newKey) override;
    // Both run the key schedule; _encryptBlock runs the P-array backwards to decrypt.
    void _init_encryption_context() const override;
    void _init_decryption_context() const override;
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override;
    void _encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const override;
    // The step of the serial CBC and CFB runs: one block as its words, encrypted in place.
    auto _chainStep() const;

    void defaultStatus() override;

    // Process-wide choice of implementation, read when a run of blocks starts. Selecting one the
    // processor lacks is refused (false). The gather paths are the default only where gathers are
    // fast (see X86Features::fastGathers).
    static bool isImplementationAvailable(Implementation implementation);
    static bool selectImplementation(Implementation implementation);
    static Implementation selectedImplementation();

    static constexpr std::size_t kRounds = 16;

  private:
    struct Schedule {
        std::uint32_t p[kRounds + 2];
        std::uint32_t s[4][256];
        std::uint8_t sliced[4][4][256];  // byte k of the words of S-box j, as [j][k]
    };
    mutable Schedule m_schedule = {};
};

extern template class internal::WordChainedBlockCipher<ZELBlowfish, std::uint32_t, 2, loadBE32, storeBE32>;

}  // namespace ZELEncryption
}  // namespace ZEL
