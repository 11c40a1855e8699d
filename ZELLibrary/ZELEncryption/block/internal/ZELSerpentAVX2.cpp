// Compiled with -mavx2 and called only after the run-time check in
// ZELSerpent.cpp; the helpers here are file-local and the 32-byte word type is used nowhere else,
// so no AVX2 code leaks into inline functions shared with the rest of the program.
#include "ZELSerpentRounds.h"
#include "ZELSerpentSimd.h"
#include "internal/ZELBitCast.h"
#include "internal/ZELSimd256.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {

namespace {

// One word of eight blocks (blocks 0-3 in the low lanes, 4-7 in the high lanes); GCC's vector
// type gives the bitwise operators and the shifts.
typedef std::uint32_t Lanes8 __attribute__((vector_size(32)));

void runEight(const std::uint32_t* roundKeys, const byte* in, byte* out, bool decrypt) {
    using V = Simd256;
    V::Vector a = V::loadHalves(in, in + 64), b = V::loadHalves(in + 16, in + 80);
    V::Vector c = V::loadHalves(in + 32, in + 96), d = V::loadHalves(in + 48, in + 112);
    V::transpose(a, b, c, d);
    Lanes8 x0 = bitCast<Lanes8>(a), x1 = bitCast<Lanes8>(b), x2 = bitCast<Lanes8>(c), x3 = bitCast<Lanes8>(d);
    if (decrypt)
        serpent::decryptRounds(x0, x1, x2, x3, roundKeys);
    else
        serpent::encryptRounds(x0, x1, x2, x3, roundKeys);
    a = bitCast<V::Vector>(x0), b = bitCast<V::Vector>(x1), c = bitCast<V::Vector>(x2), d = bitCast<V::Vector>(x3);
    V::transpose(a, b, c, d);
    V::storeHalves(out, out + 64, a);
    V::storeHalves(out + 16, out + 80, b);
    V::storeHalves(out + 32, out + 96, c);
    V::storeHalves(out + 48, out + 112, d);
}
}  // namespace

std::size_t serpentBlocksAVX2(const std::uint32_t* roundKeys, const byte* in, byte* out, std::size_t blocks,
                              bool decrypt) {
    const std::size_t done = blocks / 8 * 8;
    for (std::size_t i = 0; i < done; i += 8) runEight(roundKeys, in + 16 * i, out + 16 * i, decrypt);
    return done;
}

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
