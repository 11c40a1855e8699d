// Camellia on 64 blocks at once with AVX-512 and GFNI, for ZELCamellia's runs of independent blocks.
// ZELCamelliaGFNI.cpp alone is compiled for AVX-512 BW and GFNI; nothing here may run unless
// x86Features() reports both.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZEL {
namespace ZELEncryption {
namespace camelliagfni {

constexpr std::size_t kBatchBlocks = 64;

// `batches` runs of kBatchBlocks blocks through the Camellia network: `subkeys` and `groups` as
// ZELCamellia keeps them (64-bit subkeys in the order of the operation, as high and low words).
// in and out are the same or do not overlap.
void cryptBatches(const std::uint32_t* subkeys, int groups, const std::uint8_t* in, std::uint8_t* out,
                  std::size_t batches);

}  // namespace camelliagfni
}  // namespace ZELEncryption
}  // namespace ZEL
