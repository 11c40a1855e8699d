// AES on the x86 AES-NI instructions (compiled with -maes -msse4.1). The round count is a template
// argument so that every round is unrolled and the round keys stay in registers.
#include "ZELAESNI.h"

#include <immintrin.h>

namespace ZEL {
namespace ZELEncryption {
namespace aesni {

namespace {

// Blocks in flight at once: enough independent work to cover the latency of AESENC.
constexpr std::size_t kLanes = 8;

inline __m128i loadBlock(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void storeBlock(std::uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

struct Forward {
    static __m128i round(__m128i x, __m128i key) { return _mm_aesenc_si128(x, key); }
    static __m128i last(__m128i x, __m128i key) { return _mm_aesenclast_si128(x, key); }
};

struct Inverse {
    static __m128i round(__m128i x, __m128i key) { return _mm_aesdec_si128(x, key); }
    static __m128i last(__m128i x, __m128i key) { return _mm_aesdeclast_si128(x, key); }
};

template <int Rounds>
struct Schedule {
    explicit Schedule(const std::uint32_t* roundKeys) {
#pragma GCC unroll 15
        for (int r = 0; r <= Rounds; ++r)
            key[r] = loadBlock(reinterpret_cast<const std::uint8_t*>(roundKeys + 4 * r));
    }
    __m128i key[Rounds + 1];
};

template <class Direction, int Rounds>
inline __m128i cryptOne(__m128i x, const Schedule<Rounds>& s) {
    x = _mm_xor_si128(x, s.key[0]);
#pragma GCC unroll 14
    for (int r = 1; r < Rounds; ++r) x = Direction::round(x, s.key[r]);
    return Direction::last(x, s.key[Rounds]);
}

template <class Direction, int Rounds>
void cryptBlock(const std::uint32_t* roundKeys, const std::uint8_t* in, std::uint8_t* out) {
    const Schedule<Rounds> s(roundKeys);
    storeBlock(out, cryptOne<Direction>(loadBlock(in), s));
}

template <class Direction, int Rounds>
void cryptBlocks(const std::uint32_t* roundKeys, const std::uint8_t* in, std::uint8_t* out,
                 std::size_t blocks) {
    const Schedule<Rounds> s(roundKeys);
    for (; blocks >= kLanes; blocks -= kLanes, in += 16 * kLanes, out += 16 * kLanes) {
        __m128i x[kLanes];
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kLanes; ++i) x[i] = _mm_xor_si128(loadBlock(in + 16 * i), s.key[0]);
#pragma GCC unroll 14
        for (int r = 1; r < Rounds; ++r) {
#pragma GCC unroll 8
            for (std::size_t i = 0; i < kLanes; ++i) x[i] = Direction::round(x[i], s.key[r]);
        }
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kLanes; ++i)
            storeBlock(out + 16 * i, Direction::last(x[i], s.key[Rounds]));
    }
    for (; blocks > 0; --blocks, in += 16, out += 16) storeBlock(out, cryptOne<Direction>(loadBlock(in), s));
}

// The chaining value is the only input on the critical path: the block is combined with the first
// round key before it arrives, leaving one XOR and the rounds.
template <int Rounds>
void encryptCBC(const std::uint32_t* roundKeys, const std::uint8_t* in, std::uint8_t* out, std::uint8_t* iv) {
    const Schedule<Rounds> s(roundKeys);
    __m128i x = _mm_xor_si128(loadBlock(iv), _mm_xor_si128(loadBlock(in), s.key[0]));
#pragma GCC unroll 14
    for (int r = 1; r < Rounds; ++r) x = _mm_aesenc_si128(x, s.key[r]);
    x = _mm_aesenclast_si128(x, s.key[Rounds]);
    storeBlock(out, x);
    storeBlock(iv, x);
}

// The serial modes keep the chaining value in a register and fold what the next block needs (its
// plaintext and the first round key) into the last round key, so nothing but the rounds lies on
// the critical path: the last round yields the next block's starting state directly, and the
// ciphertext is recovered from it off that path.
template <bool Feedback, int Rounds>
void encryptRun(const std::uint32_t* roundKeys, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                std::uint8_t* iv) {
    if (blocks == 0) return;
    const Schedule<Rounds> s(roundKeys);
    // CBC starts from E(iv xor p0); CFB from E(iv), p0 entering at the last round.
    __m128i state = _mm_xor_si128(loadBlock(iv), s.key[0]);
    if (!Feedback) state = _mm_xor_si128(state, loadBlock(in));
    __m128i cipher = state;
    for (; blocks > 0; --blocks, in += 16, out += 16) {
#pragma GCC unroll 14
        for (int r = 1; r < Rounds; ++r) state = _mm_aesenc_si128(state, s.key[r]);
        // What the last round key absorbs: CFB this block's plaintext, CBC the next block's; both
        // with the first round key of the block that follows.
        const bool last = blocks == 1;
        __m128i fold = s.key[0];
        if (Feedback) fold = _mm_xor_si128(fold, loadBlock(in));
        else if (!last) fold = _mm_xor_si128(fold, loadBlock(in + 16));
        const __m128i next = _mm_aesenclast_si128(state, _mm_xor_si128(s.key[Rounds], fold));
        cipher = Feedback ? _mm_xor_si128(next, s.key[0]) : _mm_xor_si128(next, fold);
        storeBlock(out, cipher);
        state = next;
    }
    storeBlock(iv, cipher);
}

// Decryption of a run: block i goes through the cipher (Inverse for CBC on the ciphertext, Forward
// for CFB on the previous ciphertext block) and is combined with the block the mode names, which
// is folded into the last round key and read only when that round needs it.
template <class Direction, bool Feedback, int Rounds>
void decryptRun(const std::uint32_t* roundKeys, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                std::uint8_t* iv) {
    const Schedule<Rounds> s(roundKeys);
    __m128i previous = loadBlock(iv);
    for (; blocks >= kLanes; blocks -= kLanes, in += 16 * kLanes, out += 16 * kLanes) {
        const auto behind = [&](std::size_t i) { return i == 0 ? previous : loadBlock(in + 16 * i - 16); };
        __m128i x[kLanes];
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kLanes; ++i)
            x[i] = _mm_xor_si128(Feedback ? behind(i) : loadBlock(in + 16 * i), s.key[0]);
#pragma GCC unroll 14
        for (int r = 1; r < Rounds; ++r) {
#pragma GCC unroll 8
            for (std::size_t i = 0; i < kLanes; ++i) x[i] = Direction::round(x[i], s.key[r]);
        }
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kLanes; ++i) {
            const __m128i chained = Feedback ? loadBlock(in + 16 * i) : behind(i);
            storeBlock(out + 16 * i, Direction::last(x[i], _mm_xor_si128(s.key[Rounds], chained)));
        }
        previous = loadBlock(in + 16 * (kLanes - 1));
    }
    for (; blocks > 0; --blocks, in += 16, out += 16) {
        const __m128i c = loadBlock(in);
        storeBlock(out, _mm_xor_si128(cryptOne<Direction>(Feedback ? previous : c, s), Feedback ? c : previous));
        previous = c;
    }
    storeBlock(iv, previous);
}

}  // namespace

void encryptBlocksCBC(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv) {
    byRounds(rounds, [&](auto r) { encryptRun<false, decltype(r)::value>(roundKeys, in, out, blocks, iv); });
}

void decryptBlocksCBC(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv) {
    byRounds(rounds, [&](auto r) { decryptRun<Inverse, false, decltype(r)::value>(roundKeys, in, out, blocks, iv); });
}

void encryptBlocksCFB(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv) {
    byRounds(rounds, [&](auto r) { encryptRun<true, decltype(r)::value>(roundKeys, in, out, blocks, iv); });
}

void decryptBlocksCFB(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv) {
    byRounds(rounds, [&](auto r) { decryptRun<Forward, true, decltype(r)::value>(roundKeys, in, out, blocks, iv); });
}

void encryptBlock(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out) {
    byRounds(rounds, [&](auto r) { cryptBlock<Forward, decltype(r)::value>(roundKeys, in, out); });
}

void decryptBlock(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out) {
    byRounds(rounds, [&](auto r) { cryptBlock<Inverse, decltype(r)::value>(roundKeys, in, out); });
}

void encryptBlockCBC(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                     std::uint8_t* iv) {
    byRounds(rounds, [&](auto r) { encryptCBC<decltype(r)::value>(roundKeys, in, out, iv); });
}

void encryptBlocks(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks) {
    byRounds(rounds, [&](auto r) { cryptBlocks<Forward, decltype(r)::value>(roundKeys, in, out, blocks); });
}

void decryptBlocks(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks) {
    byRounds(rounds, [&](auto r) { cryptBlocks<Inverse, decltype(r)::value>(roundKeys, in, out, blocks); });
}

}  // namespace aesni
}  // namespace ZELEncryption
}  // namespace ZEL
