// SAFER+ four blocks to a 512-bit register, one block per 128-bit lane (compiled with -mavx512f
// -mavx512bw -mavx512vbmi, see block.cmake; called only after the run-time check in
// ZELSaferPlus.cpp). Each 256-entry look-up is two two-table byte permutes over 128 entries each,
// chosen by the top bit of the index; the linear layer is in-lane byte shuffles and byte additions.
#include <immintrin.h>

#include "ZELSaferPlusRounds.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {
namespace saferplus {

namespace {

// The xor-first byte positions in every lane, one mask bit per byte.
constexpr __mmask64 kXorFirstLanes = 0x9999999999999999ull;
// The byte of each pair that counts twice in the transform: the first forwards, the second backwards.
constexpr __mmask64 kFirstOfPairs = 0x5555555555555555ull;
constexpr __mmask64 kSecondOfPairs = 0xAAAAAAAAAAAAAAAAull;

// Byte-shuffle controls of one direction's linear layer: the pair swap (a, b) -> (b, a), the Armenian
// shuffle (forwards) or its inverse (backwards), and that shuffle followed by the pair swap.
struct ShuffleControls {
    alignas(16) byte swapPairs[16];
    alignas(16) byte permute[16];
    alignas(16) byte permuteSwap[16];
};

constexpr ShuffleControls makeShuffleControls(const int (&order)[16]) {
    ShuffleControls c{};
    for (int i = 0; i < 16; ++i) {
        c.swapPairs[i] = static_cast<byte>(i ^ 1);
        c.permute[i] = static_cast<byte>(order[i]);
        c.permuteSwap[i] = static_cast<byte>(order[i ^ 1]);
    }
    return c;
}

constexpr ShuffleControls kForwardControls = makeShuffleControls(kShuffle);
constexpr ShuffleControls kBackwardControls = makeShuffleControls(kUnshuffle.index);

// 16 bytes repeated in all four lanes (the zero-masked form with every lane selected: the same
// instruction, without the undefined pass-through operand GCC 12 warns about).
inline __m512i everyLane(const byte* p) {
    return _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_load_si128(reinterpret_cast<const __m128i*>(p)));
}

// A direction's constants: the shuffles, and the exp and log tables in 64-byte quarters.
struct Constants {
    __m512i swapPairs;
    __m512i permute;
    __m512i permuteSwap;
    __m512i exp[4];
    __m512i log[4];
};

inline Constants constants(bool decrypt) {
    const ShuffleControls& c = decrypt ? kBackwardControls : kForwardControls;
    Constants k{everyLane(c.swapPairs), everyLane(c.permute), everyLane(c.permuteSwap), {}, {}};
    for (int i = 0; i < 4; ++i) {
        k.exp[i] = _mm512_loadu_si512(kExpLog.exp + 64 * i);
        k.log[i] = _mm512_loadu_si512(kExpLog.log + 64 * i);
    }
    return k;
}

// One 256-entry look-up: the low and the high half of the table by the index's low seven bits, then
// the half its top bit names.
inline __m512i lookUp(__m512i x, __mmask64 topBit, const __m512i (&table)[4]) {
    const __m512i low = _mm512_permutex2var_epi8(table[0], x, table[1]);
    const __m512i high = _mm512_permutex2var_epi8(table[2], x, table[3]);
    return _mm512_mask_blend_epi8(topBit, low, high);
}

// Forwards exp at the xor-first positions and log elsewhere; backwards the other way round.
template <bool Decrypt>
inline __m512i substitute(__m512i x, const Constants& k) {
    const __mmask64 topBit = _mm512_movepi8_mask(x);
    const __m512i exp = lookUp(x, topBit, k.exp);
    const __m512i log = lookUp(x, topBit, k.log);
    return Decrypt ? _mm512_mask_blend_epi8(kXorFirstLanes, exp, log)
                   : _mm512_mask_blend_epi8(kXorFirstLanes, log, exp);
}

// Forwards the pair (a, b) becomes (2a + b, a + b): x with its first bytes doubled, plus swapped x.
// Backwards (2a + b, a + b) becomes (a, b): x with its second bytes doubled, minus swapped x.
template <bool Decrypt>
inline __m512i transform(__m512i x, __m512i swapped) {
    return Decrypt ? _mm512_sub_epi8(_mm512_mask_add_epi8(x, kSecondOfPairs, x, x), swapped)
                   : _mm512_add_epi8(_mm512_mask_add_epi8(x, kFirstOfPairs, x, x), swapped);
}

// Four transforms with a shuffle between each pair; the shuffle and the pair swap after it come from
// one byte shuffle each.
template <bool Decrypt>
inline __m512i linear(__m512i x, const Constants& k) {
    x = transform<Decrypt>(x, _mm512_shuffle_epi8(x, k.swapPairs));
    for (int i = 0; i < 3; ++i)
        x = transform<Decrypt>(_mm512_shuffle_epi8(x, k.permute), _mm512_shuffle_epi8(x, k.permuteSwap));
    return x;
}

inline __m512i keyForward(__m512i x, const Schedule& s, int layer) {
    return _mm512_add_epi8(_mm512_xor_si512(x, everyLane(s.xorPart[layer])), everyLane(s.addPart[layer]));
}
inline __m512i keyBackward(__m512i x, const Schedule& s, int layer) {
    return _mm512_xor_si512(_mm512_sub_epi8(x, everyLane(s.addPart[layer])), everyLane(s.xorPart[layer]));
}

// N registers side by side, each step on all of them before the next.
template <int N>
inline void encrypt(__m512i (&x)[N], const Schedule& s, const Constants& k) {
    for (int r = 0; r < s.rounds; ++r) {
        for (int b = 0; b < N; ++b) x[b] = substitute<false>(keyForward(x[b], s, 2 * r), k);
        for (int b = 0; b < N; ++b) x[b] = linear<false>(keyForward(x[b], s, 2 * r + 1), k);
    }
    for (int b = 0; b < N; ++b) x[b] = keyForward(x[b], s, 2 * s.rounds);
}

template <int N>
inline void decrypt(__m512i (&x)[N], const Schedule& s, const Constants& k) {
    for (int b = 0; b < N; ++b) x[b] = keyBackward(x[b], s, 2 * s.rounds);
    for (int r = s.rounds - 1; r >= 0; --r) {
        for (int b = 0; b < N; ++b) x[b] = keyBackward(linear<true>(x[b], k), s, 2 * r + 1);
        for (int b = 0; b < N; ++b) x[b] = keyBackward(substitute<true>(x[b], k), s, 2 * r);
    }
}

template <int N>
inline void crypt(__m512i (&x)[N], const Schedule& s, const Constants& k, bool backwards) {
    if (backwards)
        decrypt(x, s, k);
    else
        encrypt(x, s, k);
}

// 4 * N whole blocks.
template <int N>
void cryptRegisters(const Schedule& s, const Constants& k, const byte* in, byte* out, bool backwards) {
    __m512i x[N];
    for (int b = 0; b < N; ++b) x[b] = _mm512_loadu_si512(in + 64 * b);
    crypt(x, s, k, backwards);
    for (int b = 0; b < N; ++b) _mm512_storeu_si512(out + 64 * b, x[b]);
}

}  // namespace

void cryptBlocksAVX512(const Schedule& schedule, const byte* in, byte* out, std::size_t blocks,
                       bool decrypt) {
    constexpr int kRegisters = 4;
    constexpr std::size_t kGroupBytes = 64 * kRegisters;
    const Constants k = constants(decrypt);
    std::size_t bytes = 16 * blocks;
    for (; bytes >= kGroupBytes; bytes -= kGroupBytes, in += kGroupBytes, out += kGroupBytes)
        cryptRegisters<kRegisters>(schedule, k, in, out, decrypt);
    for (; bytes >= 64; bytes -= 64, in += 64, out += 64) cryptRegisters<1>(schedule, k, in, out, decrypt);
    if (bytes != 0) {
        // One to three blocks: the lanes beyond them load as zero and are not stored.
        const __mmask64 lanes = (__mmask64{1} << bytes) - 1;
        __m512i x[1] = {_mm512_maskz_loadu_epi8(lanes, in)};
        crypt(x, schedule, k, decrypt);
        _mm512_mask_storeu_epi8(out, lanes, x[0]);
    }
}

void cbcEncryptBlockAVX512(const Schedule& schedule, const byte* in, byte* out, byte* iv) {
    const __m128i block = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv)));
    __m512i x[1] = {_mm512_zextsi128_si512(block)};
    encrypt(x, schedule, constants(false));
    constexpr __mmask64 kFirstLane = 0xFFFF;
    _mm512_mask_storeu_epi8(out, kFirstLane, x[0]);
    _mm512_mask_storeu_epi8(iv, kFirstLane, x[0]);
}

}  // namespace saferplus
}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
