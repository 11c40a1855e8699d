// Twofish's permute path, in the frame of ZELTwofishAVX512Frame.h: the keyed S-boxes sit in registers
// and are looked up with byte permutes (VBMI); the MDS matrix multiplies with GFNI. This file alone
// is compiled for AVX-512 F, BW and VBMI and for GFNI.
//
// The g functions of four registers of words are computed together, byte-sliced: a byte shuffle in
// each register and a 4 x 4 transpose of 32-bit words gather byte j of all 64 words into register
// j, which goes through keyed S-box j alone (a keyed S-box is 256 bytes, four registers: two
// two-register permutes, for the entries below and from 128, and the top bit of each byte picks).
// Output byte i of the MDS product is then the xor over j of M[i][j] times register j, each product
// of s, 5B s and EF s from a GFNI multiplication of the whole register; the same transpose and an
// inverse shuffle turn the four product registers back into words.
#include "ZELTwofishAVX512.h"
#include "ZELTwofishMDS.h"
#include "ZELTwofishAVX512Frame.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {

namespace {

using twofish::gfMultiply;
using twofish::kMDSMatrix;
using twofish::kMDSPolynomial;
using twofish::transpose;
using twofish::Words;

// The bit matrix for GF2P8AFFINEQB of multiplication by c in the MDS field: byte 7 - i holds the
// input bits that reach output bit i.
constexpr std::uint64_t multiplication(std::uint8_t c) {
    std::uint64_t matrix = 0;
    for (unsigned j = 0; j < 8; ++j) {
        const std::uint8_t image = gfMultiply(c, static_cast<std::uint8_t>(1u << j), kMDSPolynomial);
        for (unsigned i = 0; i < 8; ++i)
            if ((image >> i & 1) != 0) matrix |= std::uint64_t{1} << (8 * (7 - i) + j);
    }
    return matrix;
}

// Byte shuffles within each 128-bit lane of four words w0..w3, as the dwords of the control.
// Slicing: dword j of the result holds byte j - shift of w0, w1, w2 and w3 (shift 1 reads each word
// rotated left by 8 bits).
constexpr std::uint32_t sliceControl(unsigned j, unsigned shift) {
    std::uint32_t control = 0;
    for (unsigned w = 0; w < 4; ++w) control |= (4 * w + ((j - shift) & 3)) << (8 * w);
    return control;
}
// Unslicing: word w takes byte w of dwords 0, 1, 2 and 3 as its bytes 0 to 3.
constexpr std::uint32_t unsliceControl(unsigned w) {
    std::uint32_t control = 0;
    for (unsigned k = 0; k < 4; ++k) control |= (4 * k + w) << (8 * k);
    return control;
}

// The controls are constants of the build, as are the multiplication matrices below.
template <unsigned kShift>
inline __m512i slice(__m512i words) {
    constexpr std::uint32_t k0 = sliceControl(0, kShift), k1 = sliceControl(1, kShift);
    constexpr std::uint32_t k2 = sliceControl(2, kShift), k3 = sliceControl(3, kShift);
    return _mm512_shuffle_epi8(words, _mm512_set4_epi32(k3, k2, k1, k0));
}

inline __m512i unslice(__m512i bytes) {
    constexpr std::uint32_t k0 = unsliceControl(0), k1 = unsliceControl(1);
    constexpr std::uint32_t k2 = unsliceControl(2), k3 = unsliceControl(3);
    return _mm512_shuffle_epi8(bytes, _mm512_set4_epi32(k3, k2, k1, k0));
}

template <std::uint8_t kFactor>
inline __m512i times(__m512i bytes) {
    constexpr std::uint64_t kMatrix = multiplication(kFactor);
    return _mm512_gf2p8affine_epi64_epi8(bytes, _mm512_set1_epi64(static_cast<long long>(kMatrix)), 0);
}

class Permutes {
  public:
    explicit Permutes(const std::uint8_t (*keyedSBoxes)[256]) {
        for (unsigned j = 0; j < 4; ++j)
            for (unsigned part = 0; part < 4; ++part)
                m_sbox[j][part] = _mm512_loadu_si512(keyedSBoxes[j] + 64 * part);
    }

    // ga = g(a), gb = g(b rotated left by 8 bits), two groups at a time (a lone group twice).
    template <std::size_t N>
    [[gnu::always_inline]] void operator()(const __m512i (&a)[N], const __m512i (&b)[N], __m512i (&ga)[N],
                                           __m512i (&gb)[N]) const {
        for (std::size_t n = 0; n + 1 < N; n += 2)
            four(a[n], b[n], a[n + 1], b[n + 1], ga[n], gb[n], ga[n + 1], gb[n + 1]);
        if (N % 2 != 0) {
            __m512i unused[2];
            four(a[N - 1], b[N - 1], a[N - 1], b[N - 1], ga[N - 1], gb[N - 1], unused[0], unused[1]);
        }
    }

  private:
    // g of x0 and x2, and of x1 and x3 rotated left by 8 bits.
    [[gnu::always_inline]] void four(__m512i x0, __m512i x1, __m512i x2, __m512i x3, __m512i& g0, __m512i& g1,
                                     __m512i& g2, __m512i& g3) const {
        const Words y = transpose(slice<0>(x0), slice<1>(x1), slice<0>(x2), slice<1>(x3));
        const __m512i s[4] = {substitute(y.r0, 0), substitute(y.r1, 1), substitute(y.r2, 2),
                              substitute(y.r3, 3)};
        __m512i products[4][3];
        for (unsigned j = 0; j < 4; ++j)
            products[j][0] = s[j], products[j][1] = times<0x5B>(s[j]), products[j][2] = times<0xEF>(s[j]);
        __m512i z[4];
        for (unsigned i = 0; i < 4; ++i) {
            const auto product = [&](unsigned j) -> __m512i {
                const std::uint8_t factor = kMDSMatrix[i][j];
                return products[j][factor == 0x01 ? 0 : factor == 0x5B ? 1 : 2];
            };
            z[i] = _mm512_xor_si512(_mm512_ternarylogic_epi32(product(0), product(1), product(2), 0x96),
                                    product(3));
        }
        const Words u = transpose(z[0], z[1], z[2], z[3]);
        g0 = unslice(u.r0);
        g1 = unslice(u.r1);
        g2 = unslice(u.r2);
        g3 = unslice(u.r3);
    }

    // Keyed S-box j of every byte.
    [[gnu::always_inline]] __m512i substitute(__m512i bytes, unsigned j) const {
        const __m512i low = _mm512_permutex2var_epi8(m_sbox[j][0], bytes, m_sbox[j][1]);
        const __m512i high = _mm512_permutex2var_epi8(m_sbox[j][2], bytes, m_sbox[j][3]);
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(bytes), low, high);
    }

    __m512i m_sbox[4][4];
};

}  // namespace

void twofishCryptBlocksGFNI(const std::uint32_t* subkeys, const std::uint8_t (*keyedSBoxes)[256],
                            const std::uint8_t* in, std::uint8_t* out, std::size_t blocks, bool decrypt) {
    twofish::cryptRun<2>(subkeys, Permutes(keyedSBoxes), in, out, blocks, decrypt);
}

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
