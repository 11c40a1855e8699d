// Camellia (RFC 3713): 128-bit blocks, 128-, 192- or 256-bit keys, chosen as for AES.
#pragma once

#include <cstdint>

#include "ZELCoreEncryption.h"
#include "ZELUtils.h"
#include "internal/ZELFixedBlockCipher.h"

namespace ZEL {
namespace ZELEncryption {

class ZELCamellia final
    : public internal::WordChainedBlockCipher<ZELCamellia, std::uint64_t, 2, loadBE64, storeBE64> {
  public:
    // How runs of blocks are computed. Both give the same bytes; tests select each in turn.
    enum class Implementation {
        portable,  // one block at a time, any processor
        gfni,      // 64 blocks at a time with AVX-512 BW and GFNI
    };

    ZELCamellia();
    explicit ZELCamellia(const ZELRawData& newKey);
    ZELCamellia(const ZELCamellia& other);

    static const char* objectName() { return "ZELCamellia"; }

    const char* algorithmName() const override;

    using ZELBlockCipher::keySize;
    // The framework's rule, then the group count of the new size (0 for a size Camellia lacks).
    void keySize(std::uint64_t bits) override;
    // Groups of six Feistel rounds: 3 for 128-bit keys, 4 for 192 and 256, 0 without a key size.
    std::int32_t groups() const { return m_groups; }

    void _initKey(const ZELRawData& newKey) override { _stdAESProgInitKey(*this, newKey); }
    void _init_encryption_context() const override;
    void _init_decryption_context() const override;
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override;
    void _encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const override;
    // The step of the serial CBC and CFB runs: one block as its words, encrypted in place.
    auto _chainStep() const;

    bool isValid() const override { return ZELBlockCipher::isValid() && m_groups > 0; }
    void defaultStatus() override;

    // Process-wide choice of implementation, read when a run of blocks starts. Selecting one the
    // processor lacks is refused (false).
    static bool isImplementationAvailable(Implementation implementation);
    static bool selectImplementation(Implementation implementation);
    static Implementation selectedImplementation();

  protected:
    void _copy(const ZELObject& other) override;

  private:
    static constexpr std::size_t kBlockBytes = 16;
    // 34 subkeys of 64 bits for 192- and 256-bit keys (26 for 128-bit keys), as 32-bit halves.
    static constexpr std::size_t kScheduleWords = 68;

    std::int32_t m_groups = 0;
    // The subkeys in the order the rounds use them (encryption or decryption order), each 64-bit
    // subkey as its high then its low 32-bit word.
    mutable std::uint32_t m_subkeys[kScheduleWords] = {};
};

extern template class internal::WordChainedBlockCipher<ZELCamellia, std::uint64_t, 2, loadBE64, storeBE64>;

}  // namespace ZELEncryption
}  // namespace ZEL
