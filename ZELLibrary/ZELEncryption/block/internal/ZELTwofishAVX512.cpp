// Twofish's gather path: every g function gathers its 16 x 4 look-ups from the key-dependent tables
// of ZELTwofish, in the frame of ZELTwofishAVX512Frame.h. This file alone is compiled for AVX-512 F
// and BW.
#include "ZELTwofishAVX512.h"

#include "ZELTwofishAVX512Frame.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {

namespace {

class Gathers {
  public:
    explicit Gathers(const std::uint32_t (*sbox)[256]) : m_sbox(sbox) {}

    // ga = g(a), gb = g(b rotated left by 8 bits), group by group.
    template <std::size_t N>
    [[gnu::always_inline]] void operator()(const __m512i (&a)[N], const __m512i (&b)[N], __m512i (&ga)[N],
                                           __m512i (&gb)[N]) const {
        for (std::size_t n = 0; n < N; ++n) {
            ga[n] = g(a[n], 0);
            gb[n] = g(b[n], 1);
        }
    }

  private:
    // g of each word, its byte j looked up in table (j + shift) mod 4.
    __m512i g(__m512i x, int shift) const {
        __m512i sum = gatherByte(x, 0, (0 + shift) & 3);
        sum = _mm512_xor_si512(sum, gatherByte(x, 1, (1 + shift) & 3));
        sum = _mm512_xor_si512(sum, gatherByte(x, 2, (2 + shift) & 3));
        return _mm512_xor_si512(sum, gatherByte(x, 3, (3 + shift) & 3));
    }

    // Every lane, over zeros (the unmasked gather would leave its merge source undefined).
    __m512i gatherByte(__m512i x, int byte, int table) const {
        return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, byteIndex(x, byte), m_sbox[table],
                                           4);
    }
    static __m512i byteIndex(__m512i x, int byte) {
        return byte == 3 ? _mm512_srli_epi32(x, 24)
                         : _mm512_and_si512(_mm512_srli_epi32(x, 8 * byte), _mm512_set1_epi32(0xFF));
    }

    const std::uint32_t (*m_sbox)[256];
};

}  // namespace

void twofishCryptBlocksAVX512(const std::uint32_t* subkeys, const std::uint32_t (*sbox)[256],
                              const std::uint8_t* in, std::uint8_t* out, std::size_t blocks, bool decrypt) {
    twofish::cryptRun<1>(subkeys, Gathers(sbox), in, out, blocks, decrypt);
}

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
