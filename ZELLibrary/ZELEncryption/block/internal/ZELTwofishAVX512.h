// Twofish on sixteen blocks at once with AVX-512: the four words of the blocks sit in four ZMM
// registers (ZELTwofishAVX512Frame.h). The gather path (ZELTwofishAVX512.cpp, compiled for AVX-512 F
// and BW) looks up the key-dependent word tables of ZELTwofish with gathers; the permute path
// (ZELTwofishGFNI.cpp, compiled for AVX-512 F, BW and VBMI and for GFNI) keeps the keyed S-boxes
// in registers. Nothing here may run unless x86Features() reports those extensions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZEL {
namespace ZELEncryption {
namespace internal {

constexpr std::size_t kTwofishAVX512Blocks = 16;

// `blocks` is a multiple of kTwofishAVX512Blocks; in and out are either the same or do not overlap.
// `sbox` holds the S-boxes times the MDS columns, `keyedSBoxes` the S-boxes alone.
void twofishCryptBlocksAVX512(const std::uint32_t* subkeys, const std::uint32_t (*sbox)[256],
                              const std::uint8_t* in, std::uint8_t* out, std::size_t blocks, bool decrypt);
void twofishCryptBlocksGFNI(const std::uint32_t* subkeys, const std::uint8_t (*keyedSBoxes)[256],
                            const std::uint8_t* in, std::uint8_t* out, std::size_t blocks, bool decrypt);

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
