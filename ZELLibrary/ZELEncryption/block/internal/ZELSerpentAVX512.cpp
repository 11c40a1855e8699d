// Serpent's serial modes (CBC and CFB encryption) one block at a time with AVX-512 VL (this file alone
// is compiled with -mavx512f -mavx512vl), where the length of a round's dependency chain sets the
// speed. Each word of the block is lane 0 of its own register. An S-box is two levels of three-input
// logic (vpternlog): each output bit chooses by x3 between two functions of x0 x1 x2, or where a
// search finds them, one function of a function and two inputs; the truth tables are worked out
// from the S-box tables at compile time. The linear transformation xors three words
// at a time, and the next round key enters it off the chain: its words, pre-rotated and corrected
// for where they spread, are xored into words that are ready early.
#include <immintrin.h>

#include <utility>

#include "ZELSerpentSBoxes.h"
#include "ZELSerpentSimd.h"
#include "ZELUtils.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {

namespace {

constexpr std::size_t kRounds = 32;
constexpr int kXor3 = 0x96;
constexpr int kChoose = 0xB8;  // second ? third : first (the first operand is overwritten)

// Output bit `out` of S-box `box` with x3 = `x3`, as a function of x2 x1 x0 in the immediate form of
// vpternlog (x2 the first operand).
constexpr int cofactorTable(unsigned box, unsigned out, unsigned x3) {
    int table = 0;
    for (unsigned low = 0; low < 8; ++low) table |= (kSerpentSBoxes[box][x3 << 3 | low] >> out & 1) << low;
    return table;
}

struct Block {
    __m128i x0, x1, x2, x3;
};

template <int Table>
inline __m128i logic(__m128i a, __m128i b, __m128i c) {
    return _mm_ternarylogic_epi32(a, b, c, Table);
}

// An output bit that two operations give, where the search below finds one: outer(g, xa, xb) with
// g = inner of the three inputs other than `unread`.
struct TwoOperations {
    bool found = false;
    unsigned unread = 0, a = 0, b = 0;
    int inner = 0, outer = 0;
};

constexpr unsigned bitOf(unsigned v, unsigned i) {
    return v >> i & 1;
}

// Input k (0..2, ascending) of three among x0..x3 without x`unread`.
constexpr unsigned innerInput(unsigned unread, unsigned k) {
    return k < unread ? k : k + 1;
}

// Whether output bit `out` of S-box `box` is outer(inner(...), xa, xb) for some inner table: every
// inner table is tried and the outer one filled in as the sixteen inputs demand, until none
// contradicts it.
constexpr TwoOperations twoOperations(unsigned box, unsigned out) {
    for (unsigned unread = 0; unread < 4; ++unread) {
        for (unsigned a = 0; a < 4; ++a) {
            for (unsigned b = a + 1; b < 4; ++b) {
                for (int inner = 0; inner < 256; ++inner) {
                    int outer = 0;
                    int known = 0;
                    bool consistent = true;
                    for (unsigned v = 0; v < 16 && consistent; ++v) {
                        const unsigned innerIndex = bitOf(v, innerInput(unread, 0)) << 2 |
                                                    bitOf(v, innerInput(unread, 1)) << 1 |
                                                    bitOf(v, innerInput(unread, 2));
                        const unsigned index = bitOf(inner, innerIndex) << 2 | bitOf(v, a) << 1 | bitOf(v, b);
                        const int f = kSerpentSBoxes[box][v] >> out & 1;
                        if (known >> index & 1)
                            consistent = (outer >> index & 1) == f;
                        else
                            known |= 1 << index, outer |= f << index;
                    }
                    if (consistent) return {true, unread, a, b, inner, outer};
                }
            }
        }
    }
    return {};
}

template <unsigned I>
inline __m128i wordOf(const Block& b) {
    if constexpr (I == 0) return b.x0;
    if constexpr (I == 1) return b.x1;
    if constexpr (I == 2) return b.x2;
    return b.x3;
}

// Two operations where they suffice, else three: the choice by x3 between the two functions of
// x2 x1 x0. Either way two levels deep.
template <unsigned Box, unsigned Out>
inline __m128i sBoxBit(const Block& b) {
    constexpr TwoOperations form = twoOperations(Box, Out);
    if constexpr (form.found) {
        const __m128i g =
            logic<form.inner>(wordOf<innerInput(form.unread, 0)>(b), wordOf<innerInput(form.unread, 1)>(b),
                              wordOf<innerInput(form.unread, 2)>(b));
        return logic<form.outer>(g, wordOf<form.a>(b), wordOf<form.b>(b));
    } else {
        constexpr int whenSet = cofactorTable(Box, Out, 1);
        constexpr int whenClear = cofactorTable(Box, Out, 0);
        return logic<kChoose>(logic<whenClear>(b.x2, b.x1, b.x0), b.x3, logic<whenSet>(b.x2, b.x1, b.x0));
    }
}

template <unsigned Box>
inline void sBox(Block& b) {
    b = {sBoxBit<Box, 0>(b), sBoxBit<Box, 1>(b), sBoxBit<Box, 2>(b), sBoxBit<Box, 3>(b)};
}

template <int N>
inline __m128i rotl(__m128i x) {
    return _mm_rol_epi32(x, N);
}

inline __m128i word(std::uint32_t w) {
    return _mm_cvtsi32_si128(static_cast<int>(w));
}

// Four key words, each in every lane of its register (so that each xor reads it from memory).
typedef __m128i KeyWords[4];

// The round keys in the form the rounds take them: the first whole, then for each linear
// transformation the words it xors in so that the next round key is added as it ends, then the last.
struct SerialKeys {
    KeyWords first;
    KeyWords folded[kRounds - 1];
    KeyWords last;
};

void spread(const std::uint32_t (&words)[4], KeyWords& spread) {
    for (std::size_t i = 0; i < 4; ++i) spread[i] = _mm_set1_epi32(static_cast<int>(words[i]));
}

// The linear transformation followed by the addition of key K, with `folded` derived from K:
// x1 and x3 are final once rotated, so rotr(K1, 1) and rotr(K3, 7) go in before; they then also
// reach x0 and x2, whose words cancel them and add rotr(K0, 5) and rotr(K2, 22).
void foldKey(const std::uint32_t* k, KeyWords& folded) {
    spread({rotr32(k[0], 5) ^ k[1] ^ k[3], rotr32(k[1], 1), rotr32(k[2], 22) ^ k[3] ^ (k[1] << 7),
            rotr32(k[3], 7)},
           folded);
}

inline void linearTransformAddingKey(Block& b, const KeyWords& folded) {
    const __m128i x0 = rotl<13>(b.x0);
    const __m128i x2 = rotl<3>(b.x2);
    const __m128i x1 = rotl<1>(logic<kXor3>(_mm_xor_si128(b.x1, folded[1]), x0, x2));
    const __m128i x3 = rotl<7>(logic<kXor3>(_mm_xor_si128(b.x3, folded[3]), x2, _mm_slli_epi32(x0, 3)));
    b.x0 = rotl<5>(logic<kXor3>(_mm_xor_si128(x0, folded[0]), x1, x3));
    b.x2 = rotl<22>(logic<kXor3>(_mm_xor_si128(x2, folded[2]), x3, _mm_slli_epi32(x1, 7)));
    b.x1 = x1;
    b.x3 = x3;
}

inline void addKey(Block& b, const KeyWords& k) {
    b.x0 = _mm_xor_si128(b.x0, k[0]);
    b.x1 = _mm_xor_si128(b.x1, k[1]);
    b.x2 = _mm_xor_si128(b.x2, k[2]);
    b.x3 = _mm_xor_si128(b.x3, k[3]);
}

// Rounds Box... (S-box Box, then the linear transformation adding the next key from folded[Box]).
template <std::size_t... Box>
[[gnu::always_inline]] inline void rounds(Block& b, const KeyWords* folded, std::index_sequence<Box...>) {
    ((sBox<Box>(b), linearTransformAddingKey(b, folded[Box])), ...);
}

// By value: a block behind a reference would go through memory, as the keys might alias it.
[[gnu::always_inline]] inline Block encrypt(Block b, const SerialKeys& keys) {
    addKey(b, keys.first);
    for (std::size_t r = 0; r + 8 < kRounds; r += 8)
        rounds(b, &keys.folded[r], std::make_index_sequence<8>());
    rounds(b, &keys.folded[kRounds - 8], std::make_index_sequence<7>());
    sBox<7>(b);
    addKey(b, keys.last);
    return b;
}

SerialKeys serialKeys(const std::uint32_t* roundKeys) {
    SerialKeys keys;
    const std::uint32_t* last = roundKeys + 4 * kRounds;
    spread({roundKeys[0], roundKeys[1], roundKeys[2], roundKeys[3]}, keys.first);
    spread({last[0], last[1], last[2], last[3]}, keys.last);
    for (std::size_t r = 0; r + 1 < kRounds; ++r) foldKey(roundKeys + 4 * (r + 1), keys.folded[r]);
    return keys;
}

inline Block load(const std::uint8_t* p) {
    return {word(loadLE32(p)), word(loadLE32(p + 4)), word(loadLE32(p + 8)), word(loadLE32(p + 12))};
}

inline void store(std::uint8_t* p, const Block& b) {
    storeLE32(p, static_cast<std::uint32_t>(_mm_cvtsi128_si32(b.x0)));
    storeLE32(p + 4, static_cast<std::uint32_t>(_mm_cvtsi128_si32(b.x1)));
    storeLE32(p + 8, static_cast<std::uint32_t>(_mm_cvtsi128_si32(b.x2)));
    storeLE32(p + 12, static_cast<std::uint32_t>(_mm_cvtsi128_si32(b.x3)));
}

inline void xorInto(Block& b, const Block& other) {
    b.x0 = _mm_xor_si128(b.x0, other.x0);
    b.x1 = _mm_xor_si128(b.x1, other.x1);
    b.x2 = _mm_xor_si128(b.x2, other.x2);
    b.x3 = _mm_xor_si128(b.x3, other.x3);
}

}  // namespace

void serpentChainEncryptAVX512(const std::uint32_t* roundKeys, const byte* in, byte* out, std::size_t blocks,
                               byte* iv, bool cfb) {
    const SerialKeys keys = serialKeys(roundKeys);
    Block chain = load(iv);
    for (; blocks > 0; --blocks, in += 16, out += 16) {
        if (cfb) {
            chain = encrypt(chain, keys);
            xorInto(chain, load(in));
        } else {
            xorInto(chain, load(in));
            chain = encrypt(chain, keys);
        }
        store(out, chain);
    }
    store(iv, chain);
}

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
