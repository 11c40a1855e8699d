// SAFER+ with the linear layer in SSSE3 byte shuffles (compiled with -msse4.1, see block.cmake;
// called only after the run-time check in ZELSaferPlus.cpp). The exp and log look-ups stay in general
// registers, eight bytes a word; several blocks run interleaved so that their look-ups overlap.
#include <immintrin.h>

#include "ZELSaferPlusRounds.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {
namespace saferplus {

namespace {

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

inline __m128i load(const byte* p) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

struct LinearLayer {
    __m128i swapPairs;
    __m128i permute;
    __m128i permuteSwap;
    __m128i pairMask;  // the byte of each pair that counts twice: the first forwards, the second backwards
};

inline LinearLayer linearLayer(bool decrypt) {
    const ShuffleControls& c = decrypt ? kBackwardControls : kForwardControls;
    return {load(c.swapPairs), load(c.permute), load(c.permuteSwap),
            decrypt ? _mm_set1_epi16(static_cast<short>(0xFF00)) : _mm_set1_epi16(0x00FF)};
}

// Forwards the pair (a, b) becomes (2a + b, a + b): x + (x & first bytes) + swapped x. Backwards
// (2a + b, a + b) becomes (a, b) as x + (x & second bytes) - swapped x.
template <bool Decrypt>
inline __m128i transform(__m128i x, __m128i swapped, __m128i pairMask) {
    const __m128i doubled = _mm_and_si128(x, pairMask);
    return Decrypt ? _mm_add_epi8(_mm_sub_epi8(x, swapped), doubled)
                   : _mm_add_epi8(_mm_add_epi8(x, swapped), doubled);
}

// Four transforms with a shuffle between each pair (forwards PHT, shuffle, ...; backwards the
// inverses); the shuffle and the pair swap after it come from one byte shuffle each.
template <bool Decrypt>
inline __m128i linear(__m128i x, const LinearLayer& layer) {
    x = transform<Decrypt>(x, _mm_shuffle_epi8(x, layer.swapPairs), layer.pairMask);
    for (int i = 0; i < 3; ++i) {
        const __m128i permuted = _mm_shuffle_epi8(x, layer.permute);
        x = transform<Decrypt>(permuted, _mm_shuffle_epi8(x, layer.permuteSwap), layer.pairMask);
    }
    return x;
}

// Eight bytes through the table at the xor-first positions and through `other` elsewhere.
inline std::uint64_t lookUpWord(std::uint64_t v, const byte* xorFirstTable, const byte* other) {
    std::uint64_t r = 0;
    for (int i = 0; i < 8; ++i) {
        const byte* table = xorFirst(i) ? xorFirstTable : other;
        r |= static_cast<std::uint64_t>(table[v >> (8 * i) & 0xFF]) << (8 * i);
    }
    return r;
}

// Forwards exp at the xor-first positions and log elsewhere; backwards the other way round.
template <bool Decrypt>
inline __m128i substitute(__m128i x) {
    const byte* xorFirstTable = Decrypt ? kExpLog.log : kExpLog.exp;
    const byte* other = Decrypt ? kExpLog.exp : kExpLog.log;
    const std::uint64_t low =
        lookUpWord(static_cast<std::uint64_t>(_mm_cvtsi128_si64(x)), xorFirstTable, other);
    const std::uint64_t high =
        lookUpWord(static_cast<std::uint64_t>(_mm_extract_epi64(x, 1)), xorFirstTable, other);
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

inline __m128i keyForward(__m128i x, const Schedule& s, int layer) {
    return _mm_add_epi8(_mm_xor_si128(x, load(s.xorPart[layer])), load(s.addPart[layer]));
}
inline __m128i keyBackward(__m128i x, const Schedule& s, int layer) {
    return _mm_xor_si128(_mm_sub_epi8(x, load(s.addPart[layer])), load(s.xorPart[layer]));
}

// N blocks side by side, each step on all of them before the next.
template <int N>
inline void encrypt(__m128i (&x)[N], const Schedule& s, const LinearLayer& layer) {
    for (int r = 0; r < s.rounds; ++r) {
        for (int b = 0; b < N; ++b) x[b] = substitute<false>(keyForward(x[b], s, 2 * r));
        for (int b = 0; b < N; ++b) x[b] = linear<false>(keyForward(x[b], s, 2 * r + 1), layer);
    }
    for (int b = 0; b < N; ++b) x[b] = keyForward(x[b], s, 2 * s.rounds);
}

template <int N>
inline void decrypt(__m128i (&x)[N], const Schedule& s, const LinearLayer& layer) {
    for (int b = 0; b < N; ++b) x[b] = keyBackward(x[b], s, 2 * s.rounds);
    for (int r = s.rounds - 1; r >= 0; --r) {
        for (int b = 0; b < N; ++b) x[b] = keyBackward(linear<true>(x[b], layer), s, 2 * r + 1);
        for (int b = 0; b < N; ++b) x[b] = keyBackward(substitute<true>(x[b]), s, 2 * r);
    }
}

template <int N>
void cryptGroup(const Schedule& s, const LinearLayer& layer, const byte* in, byte* out, bool backwards) {
    __m128i x[N];
    for (int b = 0; b < N; ++b) x[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * b));
    if (backwards)
        decrypt(x, s, layer);
    else
        encrypt(x, s, layer);
    for (int b = 0; b < N; ++b) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * b), x[b]);
}

}  // namespace

void cryptBlocksSSE41(const Schedule& schedule, const byte* in, byte* out, std::size_t blocks, bool decrypt) {
    constexpr int kGroup = 4;
    const LinearLayer layer = linearLayer(decrypt);
    std::size_t done = 0;
    for (; done + kGroup <= blocks; done += kGroup)
        cryptGroup<kGroup>(schedule, layer, in + 16 * done, out + 16 * done, decrypt);
    for (; done < blocks; ++done) cryptGroup<1>(schedule, layer, in + 16 * done, out + 16 * done, decrypt);
}

void cbcEncryptBlockSSE41(const Schedule& schedule, const byte* in, byte* out, byte* iv) {
    __m128i x[1] = {_mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv)))};
    encrypt(x, schedule, linearLayer(false));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x[0]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(iv), x[0]);
}

}  // namespace saferplus
}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
