// Salsa20 on four blocks at once with SSE2 (part of every x86-64 processor).
#include "ZELSalsa20Core.h"
#include "ZELSalsa20Vector.h"
#include "internal/ZELSimd128.h"

namespace ZEL {
namespace ZELEncryption {
namespace salsa20 {

namespace {

struct SSE2Ops : internal::Simd128 {
    static void counters(std::uint64_t counter, Vector& low, Vector& high) {
        std::uint32_t lows[4], highs[4];
        for (std::uint64_t lane = 0; lane < 4; ++lane) {
            lows[lane] = static_cast<std::uint32_t>(counter + lane);
            highs[lane] = static_cast<std::uint32_t>((counter + lane) >> 32);
        }
        low = load(lows);
        high = load(highs);
    }
    // Words 4g..4g+3 of the four blocks are transposed from word-per-register to block-per-register.
    static void xorOut(const Vector* x, const std::uint8_t* in, std::uint8_t* out) {
        for (int g = 0; g < 4; ++g) {
            Vector blocks[4] = {x[4 * g], x[4 * g + 1], x[4 * g + 2], x[4 * g + 3]};
            transpose(blocks[0], blocks[1], blocks[2], blocks[3]);
            for (int b = 0; b < 4; ++b) {
                const std::size_t at = 64 * b + 16 * g;
                store(out + at, bitXor(load(in + at), blocks[b]));
            }
        }
    }
};

}  // namespace

void xorBlocksSSE2(std::uint32_t input[16], const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    xorBatches<SSE2Ops>(input, in, out, blocks);
}

}  // namespace salsa20
}  // namespace ZELEncryption
}  // namespace ZEL
