// SAFER+ (Cylink; AES submission): 8, 12 or 16 rounds for 128-, 192- and 256-bit keys on a 128-bit
// block. Key and block are plain byte strings. On x86 the linear layer runs in byte shuffles (SSE4.1)
// and, with AVX-512 VBMI, the exp and log look-ups in two-table byte permutes, four blocks a register.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZELCoreEncryption.h"
#include "internal/ZELFixedBlockCipher.h"
#include "internal/ZELSaferPlusRounds.h"

namespace ZEL {
namespace ZELEncryption {

class ZELSaferPlus final : public internal::KeySizedBlockCipher<ZELSaferPlus> {
  public:
    ZELSaferPlus() = default;
    explicit ZELSaferPlus(const ZELRawData& key) : KeySizedBlockCipher(key) {}
    ZELSaferPlus(const ZELSaferPlus& other) = default;

    static const char* objectName() { return "ZELSaferPlus"; }
    static constexpr const char* kNames[4] = {"SAFER+-128", "SAFER+-192", "SAFER+-256", "SAFER+"};

    void _init_encryption_context() const override;
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override;
    void _encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const override;
    void _encryptBlockCBC(const byte* in, byte* out, byte* iv, bool decrypt) const override;
    void defaultStatus() override;

    // How blocks are computed. All give the same bytes; the fastest one the processor has is the
    // default, and tests select each in turn.
    enum class Implementation {
        portable,    // byte by byte, any processor
        sse41,       // linear layer in byte shuffles, look-ups from general registers
        avx512vbmi,  // everything in 512-bit registers, four blocks each
    };
    // Process-wide choice of implementation, read when an operation starts. Selecting one the
    // processor lacks is refused (false).
    static bool isImplementationAvailable(Implementation implementation);
    static bool selectImplementation(Implementation implementation);
    static Implementation selectedImplementation();

  protected:
    void _copy(const ZELObject& other) override;

  private:
    // Round keys K1 .. K(2r+1), as they are and split by operation.
    mutable internal::saferplus::Schedule m_schedule;
    // The implementation of the operation in progress.
    mutable Implementation m_implementation = Implementation::portable;
};

}  // namespace ZELEncryption
}  // namespace ZEL
