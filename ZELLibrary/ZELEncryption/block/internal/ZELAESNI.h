// AES with the x86 AES instructions, for ZELAdvancedEncryptionStandard. The round keys are the
// cipher's schedule read as bytes: rounds + 1 keys of 16 bytes, the encryption keys for `encrypt*`,
// the keys of the equivalent inverse cipher (FIPS-197 5.3.5) for `decrypt*`. in and out of the
// block functions are either the same or do not overlap.
//
// ZELAESNI.cpp is compiled for AES-NI and SSE4.1, ZELAESVAES.cpp for VAES and AVX2, ZELAESVAES512.cpp for VAES
// and AVX-512; the rest of the program stays portable, so nothing here may run unless x86Features()
// reports the extensions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZEL {
namespace ZELEncryption {
namespace aesni {

// The round count as a type, so the SIMD files can unroll every round: byRounds calls
// run(RoundCount<R>()) for R = 10, 12 or 14 (run is always a lambda local to one of those files).
template <int N>
struct RoundCount {
    static constexpr int value = N;
};

template <class Run>
void byRounds(int rounds, Run run) {
    switch (rounds) {
        case 10:
            run(RoundCount<10>());
            break;
        case 12:
            run(RoundCount<12>());
            break;
        case 14:
            run(RoundCount<14>());
            break;
        default:
            break;
    }
}

void encryptBlock(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out);
void decryptBlock(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out);
// One CBC encryption step: out = E(in xor iv), and iv becomes out.
void encryptBlockCBC(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                     std::uint8_t* iv);
// Independent blocks, several in flight at once.
void encryptBlocks(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks);
void decryptBlocks(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks);

// Runs of CBC or CFB blocks chained from `iv`, which ends holding the last ciphertext block; in and
// out do not overlap. Encryption keeps the chaining value in a register; decryption has several
// blocks in flight and applies the chaining XOR in the last round (AESDECLAST and AESENCLAST end
// with the XOR of their key, so the chaining block joins the last round key).
void encryptBlocksCBC(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv);
void decryptBlocksCBC(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv);
void encryptBlocksCFB(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv);
void decryptBlocksCFB(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv);

// Runs of blocks on VAES registers of several blocks each, with the contracts above: independent
// blocks, and the decryption of CBC and CFB runs.
struct WideRuns {
    void (*encryptBlocks)(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in,
                          std::uint8_t* out, std::size_t blocks);
    void (*decryptBlocks)(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in,
                          std::uint8_t* out, std::size_t blocks);
    void (*decryptBlocksCBC)(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in,
                             std::uint8_t* out, std::size_t blocks, std::uint8_t* iv);
    void (*decryptBlocksCFB)(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in,
                             std::uint8_t* out, std::size_t blocks, std::uint8_t* iv);
};

const WideRuns& vaes256Runs();  // two blocks per register (AVX2 and VAES)
const WideRuns& vaes512Runs();  // four blocks per register (AVX-512 F and VAES)

}  // namespace aesni
}  // namespace ZELEncryption
}  // namespace ZEL
