// AES on VAES with 512-bit registers (compiled with -mavx512f -mvaes -maes): four blocks per
// register and thirty-two registers, so eight registers in flight keep every round key in a
// register as well.
#include <immintrin.h>

#include "ZELAESNI.h"
#include "ZELAESWideRuns.h"

namespace ZEL {
namespace ZELEncryption {
namespace aesni {

namespace {

struct Quad {
    using Vector = __m512i;
    static constexpr std::size_t kBlocks = 4;

    static Vector load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
    static void store(std::uint8_t* p, Vector v) { _mm512_storeu_si512(p, v); }
    // (The zero-masking form with every lane set: GCC 12's plain form reads an undefined register.)
    static Vector broadcast(const std::uint8_t* p) {
        return _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static Vector combine(Vector a, Vector b) { return _mm512_xor_si512(a, b); }
    static Vector encrypt(Vector x, Vector key) { return _mm512_aesenc_epi128(x, key); }
    static Vector encryptLast(Vector x, Vector key) { return _mm512_aesenclast_epi128(x, key); }
    static Vector decrypt(Vector x, Vector key) { return _mm512_aesdec_epi128(x, key); }
    static Vector decryptLast(Vector x, Vector key) { return _mm512_aesdeclast_epi128(x, key); }
    // Two 64-bit lanes per block; masked-off lanes are neither read nor written.
    static __mmask8 blocksMask(std::size_t count) { return static_cast<__mmask8>((1u << (2 * count)) - 1); }
    static Vector loadTail(const std::uint8_t* p, std::size_t count) {
        return _mm512_maskz_loadu_epi64(blocksMask(count), p);
    }
    static void storeTail(std::uint8_t* p, Vector v, std::size_t count) {
        _mm512_mask_storeu_epi64(p, blocksMask(count), v);
    }
    // previous in block 0, then blocks 0 to 2 of in in blocks 1 to 3 (64-bit lanes 8 and up name
    // the second operand).
    static Vector loadBehind(__m128i previous, const std::uint8_t* in) {
        const __m512i lanes = _mm512_setr_epi64(0, 1, 8, 9, 10, 11, 12, 13);
        return _mm512_permutex2var_epi64(_mm512_zextsi128_si512(previous), lanes, load(in));
    }
};

}  // namespace

const WideRuns& vaes512Runs() {
    static const WideRuns runs = wide::runsOf<Quad>();
    return runs;
}

}  // namespace aesni
}  // namespace ZELEncryption
}  // namespace ZEL
