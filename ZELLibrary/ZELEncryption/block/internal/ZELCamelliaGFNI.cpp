// Camellia byte-sliced over 64 blocks (compiled with -mavx512f -mavx512bw -mgfni). A 16 x 16 byte
// transpose in each 128-bit lane turns 16 registers of four blocks into 16 registers that each hold
// one byte position of all 64 blocks. Each S-box is then two GFNI instructions, since SBOX1 is the
// inversion of GF(2^8) between two affine maps (tools/camellia_gfni/derive.cpp finds them) and SBOX2..4
// are rotations folded into those maps; the P-function is XORs of whole registers, and the FL layers
// shift bits across the four registers of a 32-bit word.
#include "ZELCamelliaGFNI.h"

#include <immintrin.h>

#include "ZELCamelliaSBox.h"
#include "ZELGF256.h"

namespace ZEL {
namespace ZELEncryption {
namespace camelliagfni {

namespace {

// ---- the affine decomposition SBOX1(x) = B inv(A x ^ c1) ^ c2 ---------------------------------------

// Images of the unit vectors 1 << j under A and B, from tools/camellia_gfni/derive.cpp.
constexpr std::uint8_t kA[8] = {0x01, 0x19, 0xB1, 0xAB, 0xA7, 0x93, 0x61, 0xD9};
constexpr std::uint8_t kB[8] = {0xF1, 0xBB, 0x8E, 0x09, 0xFA, 0xD7, 0x21, 0xE1};
constexpr std::uint8_t kC1 = 0x08;
constexpr std::uint8_t kC2 = 0x6E;

struct Linear {
    std::uint8_t column[8];  // image of 1 << j
};

constexpr std::uint8_t apply(const Linear& map, std::uint8_t x) {
    std::uint8_t y = 0;
    for (unsigned j = 0; j < 8; ++j)
        if (((x >> j) & 1) != 0) y ^= map.column[j];
    return y;
}

constexpr Linear kPre = {{kA[0], kA[1], kA[2], kA[3], kA[4], kA[5], kA[6], kA[7]}};
constexpr Linear kPost = {{kB[0], kB[1], kB[2], kB[3], kB[4], kB[5], kB[6], kB[7]}};

// A rotation of the input (SBOX4) or of the output (SBOX2, SBOX3) folded into the maps.
constexpr Linear rotatedInput(const Linear& map, unsigned n) {
    Linear rotated{};
    for (unsigned j = 0; j < 8; ++j) rotated.column[j] = map.column[(j + n) & 7];
    return rotated;
}

constexpr Linear rotatedOutput(const Linear& map, unsigned n) {
    Linear rotated{};
    for (unsigned j = 0; j < 8; ++j) rotated.column[j] = rotl8(map.column[j], n);
    return rotated;
}

// The four S-boxes as (pre map, c1, post map, c2).
struct AffineSBox {
    Linear pre;
    std::uint8_t c1;
    Linear post;
    std::uint8_t c2;
};

constexpr AffineSBox kSBox[4] = {
    {kPre, kC1, kPost, kC2},                              // SBOX1
    {kPre, kC1, rotatedOutput(kPost, 1), rotl8(kC2, 1)},  // SBOX2 = SBOX1 <<< 1
    {kPre, kC1, rotatedOutput(kPost, 7), rotl8(kC2, 7)},  // SBOX3 = SBOX1 <<< 7
    {rotatedInput(kPre, 1), kC1, kPost, kC2},             // SBOX4 = SBOX1(x <<< 1)
};

constexpr std::uint8_t evaluate(const AffineSBox& box, std::uint8_t x) {
    return static_cast<std::uint8_t>(
        apply(box.post, gfInverse(static_cast<std::uint8_t>(apply(box.pre, x) ^ box.c1))) ^ box.c2);
}

constexpr bool matchesTheSBoxes() {
    for (unsigned x = 0; x < 256; ++x) {
        const std::uint8_t s1 = kCamelliaSBox1[x];
        const std::uint8_t x8 = static_cast<std::uint8_t>(x);
        if (evaluate(kSBox[0], x8) != s1 || evaluate(kSBox[1], x8) != rotl8(s1, 1) ||
            evaluate(kSBox[2], x8) != rotl8(s1, 7) || evaluate(kSBox[3], x8) != kCamelliaSBox1[rotl8(x8, 1)])
            return false;
    }
    return true;
}
static_assert(matchesTheSBoxes(), "the affine maps must reproduce SBOX1..SBOX4 of RFC 3713");

// The 64-bit matrix operand of GF2P8AFFINEQB: byte 7 - i holds row i, the input bits that make
// output bit i.
constexpr std::uint64_t gfniMatrix(const Linear& map) {
    std::uint64_t matrix = 0;
    for (unsigned i = 0; i < 8; ++i) {
        std::uint64_t row = 0;
        for (unsigned j = 0; j < 8; ++j) row |= static_cast<std::uint64_t>((map.column[j] >> i) & 1) << j;
        matrix |= row << (8 * (7 - i));
    }
    return matrix;
}

// Bit 7 of each byte moved to bit 0 (a byte-wise shift right by 7).
constexpr std::uint64_t kShiftRight7 = gfniMatrix(Linear{{0, 0, 0, 0, 0, 0, 0, 0x01}});

// ---- vector helpers -------------------------------------------------------------------------------

using Vector = __m512i;

inline Vector xor3(Vector a, Vector b, Vector c) {
    return _mm512_ternarylogic_epi64(a, b, c, 0x96);
}
// a ^ (b | c)
inline Vector xorOr(Vector a, Vector b, Vector c) {
    return _mm512_ternarylogic_epi64(a, b, c, 0x1E);
}
inline Vector broadcast(std::uint64_t v) {
    return _mm512_set1_epi64(static_cast<long long>(v));
}

// The constants go in as template arguments: the instructions take them as immediates.
template <int Box, int C1 = kSBox[Box].c1, int C2 = kSBox[Box].c2>
inline Vector sbox(Vector x) {
    const Vector y = _mm512_gf2p8affine_epi64_epi8(x, broadcast(gfniMatrix(kSBox[Box].pre)), C1);
    return _mm512_gf2p8affineinv_epi64_epi8(y, broadcast(gfniMatrix(kSBox[Box].post)), C2);
}

// The 32- and 64-bit interleaves through their zero-masked forms with every lane selected: the same
// instructions, without the undefined pass-through operand GCC's plain forms warn about.
inline Vector unpackLo32(Vector a, Vector b) {
    return _mm512_maskz_unpacklo_epi32(0xFFFF, a, b);
}
inline Vector unpackHi32(Vector a, Vector b) {
    return _mm512_maskz_unpackhi_epi32(0xFFFF, a, b);
}
inline Vector unpackLo64(Vector a, Vector b) {
    return _mm512_maskz_unpacklo_epi64(0xFF, a, b);
}
inline Vector unpackHi64(Vector a, Vector b) {
    return _mm512_maskz_unpackhi_epi64(0xFF, a, b);
}

// 16 x 16 bytes transposed in every 128-bit lane: afterwards r[j] byte i of a lane is what r[i] byte
// j was. Its own inverse.
void transpose(Vector r[16]) {
    Vector t[16];
    for (int m = 0; m < 8; ++m) {
        t[m] = _mm512_unpacklo_epi8(r[2 * m], r[2 * m + 1]);
        t[m + 8] = _mm512_unpackhi_epi8(r[2 * m], r[2 * m + 1]);
    }
    // u[4g + p]: bytes 4g..4g+3 of rows 4p..4p+3, one 32-bit unit per byte
    Vector u[16];
    for (int h = 0; h < 2; ++h)
        for (int p = 0; p < 4; ++p) {
            u[8 * h + p] = _mm512_unpacklo_epi16(t[8 * h + 2 * p], t[8 * h + 2 * p + 1]);
            u[8 * h + 4 + p] = _mm512_unpackhi_epi16(t[8 * h + 2 * p], t[8 * h + 2 * p + 1]);
        }
    // t[2P + q]: bytes 2P, 2P+1 of rows 8q..8q+7, one 64-bit unit per byte
    for (int g = 0; g < 4; ++g)
        for (int q = 0; q < 2; ++q) {
            t[4 * g + q] = unpackLo32(u[4 * g + 2 * q], u[4 * g + 2 * q + 1]);
            t[4 * g + 2 + q] = unpackHi32(u[4 * g + 2 * q], u[4 * g + 2 * q + 1]);
        }
    for (int p = 0; p < 8; ++p) {
        r[2 * p] = unpackLo64(t[2 * p], t[2 * p + 1]);
        r[2 * p + 1] = unpackHi64(t[2 * p], t[2 * p + 1]);
    }
}

// ---- the rounds on byte slices -------------------------------------------------------------------

// Subkey bytes, each repeated over a 64-bit word: key[8n + j] is byte j (big-endian) of subkey n.
constexpr std::size_t kMaxSubkeys = 34;

inline Vector keyByte(const std::uint64_t* key, int j) {
    return broadcast(key[j]);
}

// target ^= F(source, key): the S-boxes on source ^ key, then the P-function (RFC 3713 2.4.1) as
// D (left bytes' part) and U (right bytes' part): y1..4 = D ^ U, y5..8 = D ^ (D >>> one byte) ^ U.
inline void feistel(const Vector* source, Vector* target, const std::uint64_t* key) {
    const Vector z1 = sbox<0>(_mm512_xor_si512(source[0], keyByte(key, 0)));
    const Vector z2 = sbox<1>(_mm512_xor_si512(source[1], keyByte(key, 1)));
    const Vector z3 = sbox<2>(_mm512_xor_si512(source[2], keyByte(key, 2)));
    const Vector z4 = sbox<3>(_mm512_xor_si512(source[3], keyByte(key, 3)));
    const Vector z5 = sbox<1>(_mm512_xor_si512(source[4], keyByte(key, 4)));
    const Vector z6 = sbox<2>(_mm512_xor_si512(source[5], keyByte(key, 5)));
    const Vector z7 = sbox<3>(_mm512_xor_si512(source[6], keyByte(key, 6)));
    const Vector z8 = sbox<0>(_mm512_xor_si512(source[7], keyByte(key, 7)));
    const Vector d1 = xor3(z1, z3, z4), d2 = xor3(z1, z2, z4), d3 = xor3(z1, z2, z3), d4 = xor3(z2, z3, z4);
    const Vector u1 = xor3(z6, z7, z8), u2 = xor3(z5, z7, z8), u3 = xor3(z5, z6, z8), u4 = xor3(z5, z6, z7);
    target[0] = xor3(target[0], d1, u1);
    target[1] = xor3(target[1], d2, u2);
    target[2] = xor3(target[2], d3, u3);
    target[3] = xor3(target[3], d4, u4);
    target[4] = _mm512_xor_si512(xor3(target[4], d1, d4), u1);
    target[5] = _mm512_xor_si512(xor3(target[5], d2, d1), u2);
    target[6] = _mm512_xor_si512(xor3(target[6], d3, d2), u3);
    target[7] = _mm512_xor_si512(xor3(target[7], d4, d3), u4);
}

// (t & kl) <<< 1 over the 32-bit word whose bytes, most significant first, are t[0..3]; XORed into x.
inline void xorRotatedAnd(const Vector* word, const std::uint64_t* kl, Vector* x) {
    Vector t[4];
    for (int i = 0; i < 4; ++i) t[i] = _mm512_and_si512(word[i], keyByte(kl, i));
    for (int i = 0; i < 4; ++i) {
        const Vector carry = _mm512_gf2p8affine_epi64_epi8(t[(i + 1) & 3], broadcast(kShiftRight7), 0);
        x[i] = xorOr(x[i], _mm512_add_epi8(t[i], t[i]), carry);
    }
}

// FL and FL^-1 (RFC 3713 2.4.2, 2.4.3) on a half: bytes 0..3 the high word, 4..7 the low word.
inline void fl(Vector* half, const std::uint64_t* key) {
    xorRotatedAnd(half, key, half + 4);
    for (int i = 0; i < 4; ++i) half[i] = xorOr(half[i], half[4 + i], keyByte(key, 4 + i));
}

inline void flInverse(Vector* half, const std::uint64_t* key) {
    for (int i = 0; i < 4; ++i) half[i] = xorOr(half[i], half[4 + i], keyByte(key, 4 + i));
    xorRotatedAnd(half, key, half + 4);
}

// One batch: state[0..7] the left half, state[8..15] the right half, byte-sliced.
void cryptSlices(Vector* state, const std::uint64_t* key, int groups) {
    Vector* left = state;
    Vector* right = state + 8;
    for (int j = 0; j < 16; ++j) state[j] = _mm512_xor_si512(state[j], keyByte(key, j));
    key += 16;
    for (int g = 0; g < groups; ++g) {
        if (g > 0) {
            fl(left, key);
            flInverse(right, key + 8);
            key += 16;
        }
        for (int round = 0; round < 3; ++round, key += 16) {
            feistel(left, right, key);
            feistel(right, left, key + 8);
        }
    }
    // The output is the right half then the left half, each with its whitening key.
    Vector out[16];
    for (int j = 0; j < 8; ++j) {
        out[j] = _mm512_xor_si512(right[j], keyByte(key, j));
        out[8 + j] = _mm512_xor_si512(left[j], keyByte(key, 8 + j));
    }
    for (int j = 0; j < 16; ++j) state[j] = out[j];
}

}  // namespace

void cryptBatches(const std::uint32_t* subkeys, int groups, const std::uint8_t* in, std::uint8_t* out,
                  std::size_t batches) {
    const std::size_t count = groups == 3 ? 26 : 34;
    std::uint64_t key[8 * kMaxSubkeys];
    for (std::size_t n = 0; n < count; ++n)
        for (int j = 0; j < 8; ++j) {
            const std::uint32_t word = subkeys[2 * n + j / 4];
            key[8 * n + j] = ((word >> (24 - 8 * (j % 4))) & 0xFF) * 0x0101010101010101u;
        }
    for (; batches > 0; --batches, in += 16 * kBatchBlocks, out += 16 * kBatchBlocks) {
        Vector state[16];
        for (int i = 0; i < 16; ++i) state[i] = _mm512_loadu_si512(in + 64 * i);
        transpose(state);
        cryptSlices(state, key, groups);
        transpose(state);
        for (int i = 0; i < 16; ++i) _mm512_storeu_si512(out + 64 * i, state[i]);
    }
}

}  // namespace camelliagfni
}  // namespace ZELEncryption
}  // namespace ZEL
