// Salsa20 on eight blocks at once with AVX2. This unit alone is compiled for AVX2; it is called
// only after the processor was found to have it.
#include "ZELSalsa20Core.h"
#include "ZELSalsa20Vector.h"
#include "internal/ZELSimd256.h"

namespace ZEL {
namespace ZELEncryption {
namespace salsa20 {

namespace {

struct AVX2Ops : internal::Simd256 {
    static void counters(std::uint64_t counter, Vector& low, Vector& high) {
        std::uint32_t lows[8], highs[8];
        for (std::uint64_t lane = 0; lane < 8; ++lane) {
            lows[lane] = static_cast<std::uint32_t>(counter + lane);
            highs[lane] = static_cast<std::uint32_t>((counter + lane) >> 32);
        }
        low = load(lows);
        high = load(highs);
    }
    // The 32-bit unpacks work inside each 128-bit half, so after the transposition of words
    // 4g..4g+3 register b holds block b in its low half and block b+4 in its high half; two
    // consecutive word groups are then joined into 32-byte runs of one block.
    static void transposeGroup(const Vector* x, Vector* blocks) {
        for (int j = 0; j < 4; ++j) blocks[j] = x[j];
        transpose(blocks[0], blocks[1], blocks[2], blocks[3]);
    }
    static void xorRun(const std::uint8_t* in, std::uint8_t* out, std::size_t at, Vector keystream) {
        store(out + at, bitXor(load(in + at), keystream));
    }
    static void xorOut(const Vector* x, const std::uint8_t* in, std::uint8_t* out) {
        for (int pair = 0; pair < 2; ++pair) {
            Vector first[4], second[4];
            transposeGroup(x + 8 * pair, first);
            transposeGroup(x + 8 * pair + 4, second);
            for (int b = 0; b < 4; ++b) {
                xorRun(in, out, 64 * b + 32 * pair, _mm256_permute2x128_si256(first[b], second[b], 0x20));
                xorRun(in, out, 64 * (b + 4) + 32 * pair,
                       _mm256_permute2x128_si256(first[b], second[b], 0x31));
            }
        }
    }
};

}  // namespace

void xorBlocksAVX2(std::uint32_t input[16], const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    xorBatches<AVX2Ops>(input, in, out, blocks);
}

}  // namespace salsa20
}  // namespace ZELEncryption
}  // namespace ZEL
