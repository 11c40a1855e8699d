// DES and Triple DES on 512 blocks at once with AVX-512 (this file alone is compiled with -mavx512f
// -mavx512bw), bitsliced: each of the 64 bits of a block is one register holding that bit of all 512
// blocks. The permutations IP, E, P and IP^-1 then only choose registers, and an S-box is a network
// of three-input logic operations (vpternlog): for each output bit, eight functions of the inputs
// b4 b5 b6 (one per value of b1 b2 b3), joined by a tree of multiplexers on b3, b2 and b1. Their
// truth tables are read from the FIPS S-boxes at compile time.
#include <immintrin.h>

#include "ZELDESCore.h"
#include "internal/ZELBitCast.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {

namespace {

constexpr std::size_t kBatch = 512;        // one bit of every block in a register
constexpr std::size_t kRows = kBatch / 8;  // registers of eight whole blocks each
constexpr std::size_t kHalfBits = 32;
constexpr std::size_t kMaskSlots = 64;  // one per bit of a round key's two words

// Where FIPS bit n (1 = most significant of the first byte) of a block sits in the block read as a
// little-endian 64-bit word.
constexpr unsigned wordBit(unsigned fipsBit) {
    return 8 * ((fipsBit - 1) / 8) + 7 - (fipsBit - 1) % 8;
}

// The slot of key bit b (0 = b1) of S-box `box` among the 64 bits odd:even of a DESRoundKey.
constexpr unsigned keySlot(unsigned box, unsigned b) {
    const unsigned group = box + 1;
    return (group % 2 == 0 ? 0 : 32) + desGroupShift(group) + 5 - b;
}

// The bit of the half that output bit `out` (0-based over S1..S8, most significant first) of the
// S-boxes reaches through P.
constexpr unsigned permutedPosition(unsigned out) {
    unsigned position = 0;
    while (kDESPermutation[position] != out + 1) ++position;
    return position;
}

// Output bit `out` (0 = most significant) of S-box `box` with b1 b2 b3 fixed to `top`, as a function
// of b4 b5 b6 in the immediate form of vpternlog (b4 the first operand).
constexpr int cofactorTable(unsigned box, unsigned out, unsigned top) {
    int table = 0;
    for (unsigned low = 0; low < 8; ++low) {
        const unsigned group = top << 3 | low;
        const unsigned row = (group >> 4 & 2) | (group & 1);
        const unsigned column = group >> 1 & 0xF;
        table |= (kDESSBoxes[box][row][column] >> (3 - out) & 1) << low;
    }
    return table;
}

inline __m512i choose(__m512i selector, __m512i ifSet, __m512i ifClear) {
    return _mm512_ternarylogic_epi64(selector, ifSet, ifClear, 0xCA);
}

template <unsigned Box, unsigned Out, unsigned Top>
inline __m512i cofactor(const __m512i (&x)[6]) {
    constexpr int table = cofactorTable(Box, Out, Top);
    return _mm512_ternarylogic_epi64(x[3], x[4], x[5], table);
}

// x holds the six inputs b1..b6 of the S-box.
template <unsigned Box, unsigned Out>
inline __m512i sBoxBit(const __m512i (&x)[6]) {
    const __m512i top00 = choose(x[2], cofactor<Box, Out, 1>(x), cofactor<Box, Out, 0>(x));
    const __m512i top01 = choose(x[2], cofactor<Box, Out, 3>(x), cofactor<Box, Out, 2>(x));
    const __m512i top10 = choose(x[2], cofactor<Box, Out, 5>(x), cofactor<Box, Out, 4>(x));
    const __m512i top11 = choose(x[2], cofactor<Box, Out, 7>(x), cofactor<Box, Out, 6>(x));
    return choose(x[0], choose(x[1], top11, top10), choose(x[1], top01, top00));
}

// target ^= the part of f(source, K) that S-box `box` gives; keyMasks holds the round key as one
// all-ones or all-zeros word per slot.
template <unsigned Box>
inline void sBox(const __m512i* source, const std::uint32_t* keyMasks, __m512i* target) {
    __m512i x[6];
    for (unsigned b = 0; b < 6; ++b)
        x[b] = _mm512_xor_si512(source[kDESExpansion[6 * Box + b] - 1],
                                _mm512_set1_epi32(static_cast<int>(keyMasks[keySlot(Box, b)])));
    __m512i& out0 = target[permutedPosition(4 * Box)];
    __m512i& out1 = target[permutedPosition(4 * Box + 1)];
    __m512i& out2 = target[permutedPosition(4 * Box + 2)];
    __m512i& out3 = target[permutedPosition(4 * Box + 3)];
    out0 = _mm512_xor_si512(out0, sBoxBit<Box, 0>(x));
    out1 = _mm512_xor_si512(out1, sBoxBit<Box, 1>(x));
    out2 = _mm512_xor_si512(out2, sBoxBit<Box, 2>(x));
    out3 = _mm512_xor_si512(out3, sBoxBit<Box, 3>(x));
}

void round(const __m512i* source, const std::uint32_t* keyMasks, __m512i* target) {
    sBox<0>(source, keyMasks, target);
    sBox<1>(source, keyMasks, target);
    sBox<2>(source, keyMasks, target);
    sBox<3>(source, keyMasks, target);
    sBox<4>(source, keyMasks, target);
    sBox<5>(source, keyMasks, target);
    sBox<6>(source, keyMasks, target);
    sBox<7>(source, keyMasks, target);
}

// Shifts written on a vector type rather than with the shift intrinsics, which GCC 12 reports as
// reading an undefined register.
typedef std::uint64_t Lanes __attribute__((vector_size(64)));

// One step of the 64x64 bit transpose in every 64-bit lane: rows i and i + Shift (i without the bit
// Shift) trade the high bits of each 2 Shift-bit field of row i for the low bits of row i + Shift.
template <unsigned Shift>
inline void transposeStep(__m512i (&rows)[64], std::uint64_t lowBits) {
    const __m512i mask = _mm512_set1_epi64(static_cast<long long>(lowBits));
    for (unsigned i = 0; i < 64; ++i) {
        if (i & Shift) continue;
        const __m512i t = _mm512_ternarylogic_epi64(bitCast<__m512i>(bitCast<Lanes>(rows[i]) >> Shift),
                                                    rows[i + Shift], mask, 0x28);
        rows[i + Shift] = _mm512_xor_si512(rows[i + Shift], t);
        rows[i] = _mm512_xor_si512(rows[i], bitCast<__m512i>(bitCast<Lanes>(t) << Shift));
    }
}

// Bit j of lane g of row m trades places with bit m of lane g of row j: eight 64x64 bit matrices
// transposed side by side. Its own inverse.
inline void transpose(__m512i (&rows)[64]) {
    transposeStep<32>(rows, 0x00000000FFFFFFFFull);
    transposeStep<16>(rows, 0x0000FFFF0000FFFFull);
    transposeStep<8>(rows, 0x00FF00FF00FF00FFull);
    transposeStep<4>(rows, 0x0F0F0F0F0F0F0F0Full);
    transposeStep<2>(rows, 0x3333333333333333ull);
    transposeStep<1>(rows, 0x5555555555555555ull);
}

// The lanes of row `row` that hold some of the `blocks` blocks of a batch.
inline __mmask8 rowLanes(std::size_t row, std::size_t blocks) {
    const std::size_t first = 8 * row;
    if (blocks >= first + 8) return 0xFF;
    return blocks > first ? static_cast<__mmask8>((1u << (blocks - first)) - 1) : 0;
}

// Up to 512 blocks (in and out the same or apart); keyMasks holds 16 x `passes` rounds of slots in
// the order they run.
void cryptBatch(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                const std::uint32_t (*keyMasks)[kMaskSlots], std::size_t passes) {
    __m512i rows[kRows];
    for (std::size_t row = 0; row < kRows; ++row)
        rows[row] = _mm512_maskz_loadu_epi64(rowLanes(row, blocks), in + 64 * row);
    transpose(rows);  // rows[j] is now bit j of the 64-bit words of all blocks

    __m512i left[kHalfBits];
    __m512i right[kHalfBits];
    for (unsigned i = 0; i < kHalfBits; ++i) {
        left[i] = rows[wordBit(kDESInitialPermutation[i])];
        right[i] = rows[wordBit(kDESInitialPermutation[kHalfBits + i])];
    }
    // Each pass of 16 rounds ends by swapping the halves, so the pass after an odd one starts on the
    // other half.
    for (std::size_t pass = 0; pass < passes; ++pass) {
        __m512i* first = pass % 2 == 0 ? left : right;
        __m512i* second = pass % 2 == 0 ? right : left;
        for (std::size_t i = 0; i < kDESRounds; i += 2, keyMasks += 2) {
            round(second, keyMasks[0], first);
            round(first, keyMasks[1], second);
        }
    }
    const __m512i* high = passes % 2 == 0 ? left : right;  // R16 L16 after the last swap
    const __m512i* low = passes % 2 == 0 ? right : left;
    for (unsigned n = 1; n <= 64; ++n) {
        const unsigned from = kDESFinalPermutation[n - 1];
        rows[wordBit(n)] = from <= kHalfBits ? high[from - 1] : low[from - kHalfBits - 1];
    }

    transpose(rows);
    for (std::size_t row = 0; row < kRows; ++row)
        _mm512_mask_storeu_epi64(out + 64 * row, rowLanes(row, blocks), rows[row]);
}

// Every bit of a round key as a word of all ones or zeros, in the slots of keySlot.
void expandRoundKey(const DESRoundKey& key, std::uint32_t (&slots)[kMaskSlots]) {
    const std::uint64_t bits = static_cast<std::uint64_t>(key.odd) << 32 | key.even;
    for (unsigned quarter = 0; quarter < 4; ++quarter)
        _mm512_storeu_si512(slots + 16 * quarter,
                            _mm512_maskz_set1_epi32(static_cast<__mmask16>(bits >> (16 * quarter)), -1));
}

}  // namespace

std::size_t desCryptRunAVX512(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                              const DESRoundKey* keys, std::size_t passes, bool backwards) {
    if (blocks < kDESBitslicedMinimum) return 0;
    constexpr std::size_t kMostRounds = 3 * kDESRounds;
    const std::size_t rounds = kDESRounds * passes;
    if (rounds > kMostRounds) return 0;
    std::uint32_t keyMasks[kMostRounds][kMaskSlots];
    for (std::size_t i = 0; i < rounds; ++i)
        expandRoundKey(keys[backwards ? rounds - 1 - i : i], keyMasks[i]);

    std::size_t done = 0;
    for (; blocks - done >= kBatch; done += kBatch)
        cryptBatch(in + 8 * done, out + 8 * done, kBatch, keyMasks, passes);
    if (blocks - done >= kDESBitslicedMinimum) {
        cryptBatch(in + 8 * done, out + 8 * done, blocks - done, keyMasks, passes);
        done = blocks;
    }
    return done;
}

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
