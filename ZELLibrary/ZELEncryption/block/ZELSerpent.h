// Serpent (Anderson, Biham, Knudsen; AES submission): 32 rounds on a 128-bit block, 128/192/256-bit
// keys, in the bitsliced form over four little-endian words (the byte order of the NESSIE vectors).
// Several blocks at once run four (SSE2) or eight (AVX2) abreast.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZELCoreEncryption.h"
#include "internal/ZELFixedBlockCipher.h"

namespace ZEL {
namespace ZELEncryption {

class ZELSerpent final : public internal::KeySizedBlockCipher<ZELSerpent> {
  public:
    // How runs of blocks are computed. All give the same bytes; tests select each in turn.
    enum class Implementation {
        portable,  // one block at a time, any processor
        sse2,      // runs of blocks four abreast
        avx2,      // runs of blocks eight abreast, then four
        avx512,    // as avx2, and the serial modes' encryption one block at a time with AVX-512 VL
    };

    ZELSerpent() = default;
    explicit ZELSerpent(const ZELRawData& key) : KeySizedBlockCipher(key) {}
    ZELSerpent(const ZELSerpent& other) = default;

    static const char* objectName() { return "ZELSerpent"; }
    static constexpr const char* kNames[4] = {"SERPENT-128", "SERPENT-192", "SERPENT-256", "SERPENT"};

    void _init_encryption_context() const override;
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override;
    void _encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const override;
    // Encrypting runs keep the chaining block in registers (with AVX-512 VL when that implementation
    // is selected); decrypting runs are the framework's.
    void _encryptBlocksCBC(const byte* in, byte* out, std::size_t blocks, byte* iv,
                           bool decrypt) const override;
    void _encryptBlocksCFB(const byte* in, byte* out, std::size_t blocks, byte* iv,
                           bool decrypt) const override;
    void defaultStatus() override;

    // Process-wide choice of implementation, read when a run of blocks starts. Selecting one the
    // processor lacks is refused (false). The default leaves the serial modes portable: the one-block
    // AVX-512 path is slower than the portable one on some processors that have it (AMD Zen 4 and 5).
    static bool isImplementationAvailable(Implementation implementation);
    static bool selectImplementation(Implementation implementation);
    static Implementation selectedImplementation();

  protected:
    void _copy(const ZELObject& other) override;

  private:
    // CBC (cfb false) or CFB encryption, the chaining block kept in registers.
    void _chainEncrypt(const byte* in, byte* out, std::size_t blocks, byte* iv, bool cfb) const;

    mutable std::uint32_t m_roundKeys[132] = {};
};

}  // namespace ZELEncryption
}  // namespace ZEL
