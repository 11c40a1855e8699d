#include "ZELSerpentRounds.h"
#include "ZELSerpentSimd.h"
#include "internal/ZELBitCast.h"
#include "internal/ZELSimd128.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {

namespace {

// One word of four blocks; GCC's vector type gives the bitwise operators and the shifts.
typedef std::uint32_t Lanes4 __attribute__((vector_size(16)));

}  // namespace

std::size_t serpentBlocksSSE2(const std::uint32_t* roundKeys, const byte* in, byte* out, std::size_t blocks,
                              bool decrypt) {
    const std::size_t done = blocks / 4 * 4;
    for (std::size_t i = 0; i < done; i += 4, in += 64, out += 64) {
        using V = Simd128;
        V::Vector a = V::load(in), b = V::load(in + 16), c = V::load(in + 32), d = V::load(in + 48);
        V::transpose(a, b, c, d);
        Lanes4 x0 = bitCast<Lanes4>(a), x1 = bitCast<Lanes4>(b), x2 = bitCast<Lanes4>(c),
               x3 = bitCast<Lanes4>(d);
        if (decrypt)
            serpent::decryptRounds(x0, x1, x2, x3, roundKeys);
        else
            serpent::encryptRounds(x0, x1, x2, x3, roundKeys);
        a = bitCast<V::Vector>(x0), b = bitCast<V::Vector>(x1), c = bitCast<V::Vector>(x2),
        d = bitCast<V::Vector>(x3);
        V::transpose(a, b, c, d);
        V::store(out, a);
        V::store(out + 16, b);
        V::store(out + 32, c);
        V::store(out + 48, d);
    }
    return done;
}

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
