// Serpent on several blocks at once: four abreast in SSE2 registers, eight in AVX2 registers. Both
// run the bitsliced rounds of ZELSerpentRounds.h on registers holding the same word of each block.
// The serial modes' encryption has a one-block path with AVX-512 VL (ZELSerpentAVX512.cpp). Built
// on x86-64 only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZELCoreEncryption.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {

// The leading multiple of 4 blocks; returns how many it processed.
std::size_t serpentBlocksSSE2(const std::uint32_t* roundKeys, const byte* in, byte* out, std::size_t blocks,
                              bool decrypt);
// The leading multiple of 8 blocks; returns how many it processed. Call it only on a processor
// with AVX2.
std::size_t serpentBlocksAVX2(const std::uint32_t* roundKeys, const byte* in, byte* out, std::size_t blocks,
                              bool decrypt);

// CBC (cfb false) or CFB encryption of `blocks` blocks one after another, from the chaining block
// `iv`, which is left holding the last ciphertext block. Call it only on a processor with AVX-512 F
// and VL.
void serpentChainEncryptAVX512(const std::uint32_t* roundKeys, const byte* in, byte* out, std::size_t blocks,
                               byte* iv, bool cfb);

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
