// SHA-512 (FIPS 180-2): 128-byte blocks, 64-byte digest.
#pragma once

#include "ZELCoreHashing.h"
#include "internal/ZELHashContext.h"

namespace ZEL {
namespace ZELEncryption {

class ZELSHA_512 final : public ZELHashEncryption {
  public:
    ZELSHA_512();

    static const char* objectName() { return "ZELSHA_512"; }
    const char* className() const override { return objectName(); }
    void defaultStatus() override;

    const char* algorithmName() const override { return "SHA-512"; }

    // How blocks are compressed. All give the same digest; the fastest one the processor has is the
    // default, and tests select each in turn.
    enum class Implementation {
        portable,  // any processor
        avx2,      // the message schedule of two blocks at once in AVX2 registers (with BMI2)
        avx512,    // of four blocks at once in AVX-512 registers (with BMI2)
    };
    // Process-wide choice of implementation, read for each run of blocks. Selecting one the
    // processor lacks is refused (false).
    static bool isImplementationAvailable(Implementation implementation);
    static bool selectImplementation(Implementation implementation);
    static Implementation selectedImplementation();

  protected:
    void _start() override;
    void _feed(const std::uint8_t* bytes, std::uint64_t length) override;
    void _finish() override;

  private:
    // Byte count (128 bits as four words, low first), state (eight 64-bit words), block buffer (128 bytes).
    internal::HashContext<std::uint64_t, 8, 128, 4> m_context;
};

}  // namespace ZELEncryption
}  // namespace ZEL
