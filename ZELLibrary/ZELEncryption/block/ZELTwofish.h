// Twofish (Schneier et al., AES submission): 128-bit blocks, 16 rounds. Keys of 1 to 32 bytes act as
// 128-, 192- or 256-bit keys padded with zeros (longer keys are cut to 32 bytes). The cipher key
// holds the 40 expanded subkeys (160 bytes, least significant byte first), so the key size is 1280
// bits for every key. The whole context is built when the key is installed: the subkeys, the
// key-dependent S-boxes, and those combined with the MDS matrix into four tables of 256 words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZELCoreEncryption.h"
#include "ZELUtils.h"
#include "internal/ZELFixedBlockCipher.h"

namespace ZEL {
namespace ZELEncryption {

class ZELTwofish final
    : public internal::WordChainedBlockCipher<ZELTwofish, std::uint32_t, 4, loadLE32, storeLE32> {
  public:
    static constexpr std::size_t kSubkeys = 40;

    // How runs of blocks are computed. Both give the same bytes; the fastest one the processor has
    // is the default, and tests select each in turn.
    enum class Implementation {
        portable,    // four blocks interleaved, any processor
        avx512,      // sixteen blocks with AVX-512 gathers
        avx512gfni,  // thirty-two blocks, S-boxes in registers (AVX-512 VBMI), MDS matrix by GFNI
    };

    ZELTwofish();
    explicit ZELTwofish(const ZELRawData& newKey);
    ZELTwofish(const ZELTwofish& other) = default;

    static const char* objectName() { return "ZELTwofish"; }

    const char* algorithmName() const override { return "TWOFISH"; }
    std::uint32_t maxKeyBitsSize() const override { return 256; }
    bool _isKeySizeAvailable(std::uint64_t bits) const override { return bits == kSubkeys * 32; }

    void _initKey(const ZELRawData& newKey) override;
    // Nothing to do: the context is built by _initKey.
    void _init_encryption_context() const override {}
    void _init_decryption_context() const override {}
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override;
    void _encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const override;
    // The step of the serial CBC and CFB runs: one block as its words, encrypted in place.
    auto _chainStep() const;

    // The framework's reset (no key, no subkeys), and the tables cleared.
    void defaultStatus() override;

    // Process-wide choice of implementation, read when a run of blocks starts. Selecting one the
    // processor lacks is refused (false). The gather path is the default only where gathers are
    // fast (see X86Features::fastGathers).
    static bool isImplementationAvailable(Implementation implementation);
    static bool selectImplementation(Implementation implementation);
    static Implementation selectedImplementation();

  protected:
    void _copy(const ZELObject& other) override;

  private:
    struct Context {
        std::uint32_t subkeys[kSubkeys];
        std::uint32_t sbox[4][256];        // MDS column j times the keyed S-box of byte j
        std::uint8_t keyedSBoxes[4][256];  // the keyed S-box of byte j
    };
    Context m_context = {};
};

extern template class internal::WordChainedBlockCipher<ZELTwofish, std::uint32_t, 4, loadLE32, storeLE32>;

}  // namespace ZELEncryption
}  // namespace ZEL
