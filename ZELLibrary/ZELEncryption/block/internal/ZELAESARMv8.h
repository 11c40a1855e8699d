// AES with the ARMv8 cryptography extensions, for ZELAdvancedEncryptionStandard: the same contracts
// as the x86 paths (ZELAESNI.h). The round keys are the cipher's schedule read as bytes: rounds + 1 keys
// of 16 bytes, the encryption keys for `encrypt*` and for both CFB directions, the keys of the
// equivalent inverse cipher (FIPS-197 5.3.5) for `decrypt*` and CBC decryption. in and out of the
// single-block functions are either the same or do not overlap; those of runs do not overlap.
//
// ZELAESARMv8.cpp alone is compiled for the extensions (on arm64 only): nothing here may run unless
// armFeatures().aes is true.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZEL {
namespace ZELEncryption {
namespace armv8 {

void encryptBlock(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out);
void decryptBlock(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out);
// One CBC encryption step: out = E(in xor iv), and iv becomes out.
void encryptBlockCBC(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                     std::uint8_t* iv);
// Independent blocks, four in flight at once.
void encryptBlocks(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks);
void decryptBlocks(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks);
// Runs of CBC or CFB blocks chained from `iv`, which ends holding the last ciphertext block.
// Encryption is serial; decryption has four blocks in flight.
void encryptBlocksCBC(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv);
void decryptBlocksCBC(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv);
void encryptBlocksCFB(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv);
void decryptBlocksCFB(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv);

}  // namespace armv8
}  // namespace ZELEncryption
}  // namespace ZEL
