// Runs of AES blocks on VAES registers holding several blocks each, shared by the 256-bit
// (ZELAESVAES.cpp) and 512-bit (ZELAESVAES512.cpp) files. Each file describes its register in a type
// local to it, compiled for its extensions:
//
//   using Vector = the register type;  static constexpr std::size_t kBlocks = blocks per register;
//   load/store(p): kBlocks blocks at p; broadcast(p): the 16-byte round key at p in every block;
//   combine(a, b): a xor b;
//   encrypt/encryptLast/decrypt/decryptLast(x, key): one round on every block;
//   loadTail/storeTail(p, count): the first `count` (< kBlocks) blocks;
//   loadBehind(previous, in): the block `previous` followed by the first kBlocks - 1 blocks of in.
//
// Eight registers are in flight at once, enough to cover the latency of the AES rounds.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "ZELAESNI.h"

namespace ZEL {
namespace ZELEncryption {
namespace aesni {
namespace wide {

constexpr std::size_t kLanes = 8;

template <class Register>
struct Forward {
    using Vector = typename Register::Vector;
    static Vector round(Vector x, Vector key) { return Register::encrypt(x, key); }
    static Vector last(Vector x, Vector key) { return Register::encryptLast(x, key); }
};

template <class Register>
struct Inverse {
    using Vector = typename Register::Vector;
    static Vector round(Vector x, Vector key) { return Register::decrypt(x, key); }
    static Vector last(Vector x, Vector key) { return Register::decryptLast(x, key); }
};

template <class Register, int Rounds>
struct Schedule {
    explicit Schedule(const std::uint32_t* roundKeys) {
#pragma GCC unroll 15
        for (int r = 0; r <= Rounds; ++r)
            key[r] = Register::broadcast(reinterpret_cast<const std::uint8_t*>(roundKeys + 4 * r));
    }
    typename Register::Vector key[Rounds + 1];
};

// Every round but the last on kLanes registers at once.
template <class Direction, int Rounds, class Vector>
inline void middleRounds(Vector* x, const Vector* key) {
#pragma GCC unroll 14
    for (int r = 1; r < Rounds; ++r) {
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kLanes; ++i) x[i] = Direction::round(x[i], key[r]);
    }
}

template <class Register, class Direction, int Rounds>
inline typename Register::Vector cryptOne(typename Register::Vector x, const Schedule<Register, Rounds>& s) {
    x = Register::combine(x, s.key[0]);
#pragma GCC unroll 14
    for (int r = 1; r < Rounds; ++r) x = Direction::round(x, s.key[r]);
    return Direction::last(x, s.key[Rounds]);
}

// Independent blocks: kLanes registers at a time, then single registers, then the last partial one.
template <class Register, class Direction, int Rounds>
void cryptBlocks(const std::uint32_t* roundKeys, const std::uint8_t* in, std::uint8_t* out,
                 std::size_t blocks) {
    using Vector = typename Register::Vector;
    constexpr std::size_t kWidth = Register::kBlocks;
    constexpr std::size_t kBytes = 16 * kWidth;
    const Schedule<Register, Rounds> s(roundKeys);
    for (; blocks >= kLanes * kWidth;
         blocks -= kLanes * kWidth, in += kLanes * kBytes, out += kLanes * kBytes) {
        Vector x[kLanes];
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kLanes; ++i)
            x[i] = Register::combine(Register::load(in + kBytes * i), s.key[0]);
        middleRounds<Direction, Rounds>(x, s.key);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kLanes; ++i)
            Register::store(out + kBytes * i, Direction::last(x[i], s.key[Rounds]));
    }
    for (; blocks >= kWidth; blocks -= kWidth, in += kBytes, out += kBytes)
        Register::store(out, cryptOne<Register, Direction>(Register::load(in), s));
    if (blocks > 0)
        Register::storeTail(out, cryptOne<Register, Direction>(Register::loadTail(in, blocks), s), blocks);
}

// CBC (Feedback false: the inverse cipher on each ciphertext block) or CFB (Feedback true: the
// cipher on the block before) decryption of whole steps of kLanes registers. The block the mode
// XORs into each result is folded into the last round key, off the path of the rounds. The rest
// of the run (under one step) goes through the 128-bit code; iv ends holding the last ciphertext.
template <class Register, bool Feedback, int Rounds>
void decryptRun(const std::uint32_t* roundKeys, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                std::uint8_t* iv) {
    using Vector = typename Register::Vector;
    using Direction = typename std::conditional<Feedback, Forward<Register>, Inverse<Register>>::type;
    constexpr std::size_t kWidth = Register::kBlocks;
    constexpr std::size_t kBytes = 16 * kWidth;
    constexpr std::size_t kStep = kLanes * kWidth;
    const Schedule<Register, Rounds> s(roundKeys);
    __m128i previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv));
    for (; blocks >= kStep; blocks -= kStep, in += 16 * kStep, out += 16 * kStep) {
        // Register i holds blocks kWidth*i onwards; "behind" holds the ciphertext before each.
        const Vector firstBehind = Register::loadBehind(previous, in);
        const auto behind = [&](std::size_t i) {
            return i == 0 ? firstBehind : Register::load(in + kBytes * i - 16);
        };
        Vector x[kLanes];
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kLanes; ++i)
            x[i] = Register::combine(Feedback ? behind(i) : Register::load(in + kBytes * i), s.key[0]);
        middleRounds<Direction, Rounds>(x, s.key);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kLanes; ++i) {
            const Vector chained = Feedback ? Register::load(in + kBytes * i) : behind(i);
            Register::store(out + kBytes * i,
                            Direction::last(x[i], Register::combine(s.key[Rounds], chained)));
        }
        previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * (kStep - 1)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(iv), previous);
    if (blocks > 0) (Feedback ? decryptBlocksCFB : decryptBlocksCBC)(roundKeys, Rounds, in, out, blocks, iv);
}

// The runs for a register type, over every round count.
template <class Register>
WideRuns runsOf() {
    WideRuns runs;
    runs.encryptBlocks = [](const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in,
                            std::uint8_t* out, std::size_t blocks) {
        byRounds(rounds, [&](auto r) {
            cryptBlocks<Register, Forward<Register>, decltype(r)::value>(roundKeys, in, out, blocks);
        });
    };
    runs.decryptBlocks = [](const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in,
                            std::uint8_t* out, std::size_t blocks) {
        byRounds(rounds, [&](auto r) {
            cryptBlocks<Register, Inverse<Register>, decltype(r)::value>(roundKeys, in, out, blocks);
        });
    };
    runs.decryptBlocksCBC = [](const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in,
                               std::uint8_t* out, std::size_t blocks, std::uint8_t* iv) {
        byRounds(rounds, [&](auto r) {
            decryptRun<Register, false, decltype(r)::value>(roundKeys, in, out, blocks, iv);
        });
    };
    runs.decryptBlocksCFB = [](const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in,
                               std::uint8_t* out, std::size_t blocks, std::uint8_t* iv) {
        byRounds(rounds, [&](auto r) {
            decryptRun<Register, true, decltype(r)::value>(roundKeys, in, out, blocks, iv);
        });
    };
    return runs;
}

}  // namespace wide
}  // namespace aesni
}  // namespace ZELEncryption
}  // namespace ZEL
