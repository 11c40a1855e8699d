// The DES engine shared by ZELDataEncryptionStandard and ZELTripleDataEncryptionStandard (FIPS 46-3).
//
// The initial and final permutations are networks of delta swaps on the block as one 64-bit word (an
// 8x8 bit-matrix transpose after gathering the odd and even bits of each byte); the tables file
// proves them equal to the FIPS tables at compile time. Inside the rounds both halves are kept
// rotated left by one bit, so that the eight 6-bit groups of the expansion E are bits 0-5 of the four
// bytes of r and of r rotated right by four; the combined S-box and P tables are rotated the same way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZELDataEncryptionStandardTables.h"
#include "ZELUtils.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {

// One round key in the layout of the round function: `even` holds the groups of S8, S6, S4, S2 in
// bits 0-5 of bytes 0..3, `odd` those of S7, S5, S3, S1.
struct DESRoundKey {
    std::uint32_t even;
    std::uint32_t odd;
};

constexpr std::size_t kDESRounds = 16;

// Where the 6-bit group j (1..8) of E(R) xor K sits: bits 0-5 of byte (8 - j) / 2 of `even` for an
// even j, of byte (7 - j) / 2 of `odd` for an odd j.
constexpr unsigned desGroupShift(unsigned group) {
    return 8 * ((group % 2 == 0 ? 8 - group : 7 - group) / 2);
}

// The 16 round keys of FIPS 46-3 from an 8-byte key (the low bit of every byte is parity, ignored).
void desRoundKeys(const std::uint8_t key[8], DESRoundKey keys[kDESRounds]);

// ---- initial and final permutations ------------------------------------------------------------

constexpr std::uint64_t desDeltaSwap(std::uint64_t x, std::uint64_t mask, unsigned shift) {
    const std::uint64_t t = (x ^ (x >> shift)) & mask;
    return x ^ t ^ (t << shift);
}

// Bit j of byte i moves to bit i of byte j (bytes and bits numbered from the least significant).
constexpr std::uint64_t desTranspose(std::uint64_t x) {
    x = desDeltaSwap(x, 0x00AA00AA00AA00AAull, 7);
    x = desDeltaSwap(x, 0x0000CCCC0000CCCCull, 14);
    return desDeltaSwap(x, 0x00000000F0F0F0F0ull, 28);
}

// In every byte, the even bits move to the high nibble and the odd bits to the low nibble.
constexpr std::uint64_t desGatherBits(std::uint64_t x) {
    x = desDeltaSwap(x, 0x2222222222222222ull, 1);
    return desDeltaSwap(x, 0x0C0C0C0C0C0C0C0Cull, 2);
}
constexpr std::uint64_t desScatterBits(std::uint64_t x) {
    x = desDeltaSwap(x, 0x0C0C0C0C0C0C0C0Cull, 2);
    return desDeltaSwap(x, 0x2222222222222222ull, 1);
}

// IP of a block read as a big-endian number (FIPS bit 1 is the most significant): L0 in the high
// half, R0 in the low half.
constexpr std::uint64_t desInitialPermutation(std::uint64_t block) {
    const std::uint64_t y = desTranspose(desGatherBits(byteSwap64(block)));
    return y << 32 | y >> 32;
}

// IP^-1 of the pre-output R16 L16 (R16 in the high half), giving the output block as a number.
constexpr std::uint64_t desFinalPermutation(std::uint64_t preOutput) {
    const std::uint64_t y = preOutput << 32 | preOutput >> 32;
    return byteSwap64(desScatterBits(desTranspose(y)));
}

// ---- rounds ------------------------------------------------------------------------------------

// f(R, K) rotated left by one bit, for a rotated half r. The bits above each 6-bit group are
// ignored by the tables.
inline std::uint32_t desFeistel(std::uint32_t r, const DESRoundKey& key) {
    const std::uint32_t even = r ^ key.even;
    const std::uint32_t odd = rotr32(r, 4) ^ key.odd;
    const auto& sp = kDESSPBoxes;
    return ((sp[7][even & 0xFF] ^ sp[5][even >> 8 & 0xFF]) ^ (sp[3][even >> 16 & 0xFF] ^ sp[1][even >> 24])) ^
           ((sp[6][odd & 0xFF] ^ sp[4][odd >> 8 & 0xFF]) ^ (sp[2][odd >> 16 & 0xFF] ^ sp[0][odd >> 24]));
}

// The halves the rounds work on, for a block read as a big-endian number (FIPS bit 1 most
// significant): IP, then each half rotated left by one bit. A linear map of the block, as is its
// inverse desLeaveRounds.
inline void desEnterRounds(std::uint64_t block, std::uint32_t& l, std::uint32_t& r) {
    const std::uint64_t lr = desInitialPermutation(block);
    l = rotl32(static_cast<std::uint32_t>(lr >> 32), 1);
    r = rotl32(static_cast<std::uint32_t>(lr), 1);
}

inline std::uint64_t desLeaveRounds(std::uint32_t l, std::uint32_t r) {
    return desFinalPermutation(static_cast<std::uint64_t>(rotr32(l, 1)) << 32 | rotr32(r, 1));
}

// The rounds on N blocks' halves at once, so that their table look-ups overlap. `keys` holds 16 x
// `passes` round keys in encryption order; backwards runs them from the last to the first (the
// inverse). Each pass of 16 rounds ends with the swap of the halves, so consecutive passes form
// Triple DES. Always inlined: a call would pass the halves through memory, which a single block (the
// serial modes) pays for in latency.
template <std::size_t N>
[[gnu::always_inline]] inline void desRounds(std::uint32_t (&l)[N], std::uint32_t (&r)[N],
                                             const DESRoundKey* keys, std::size_t passes, bool backwards) {
    const std::size_t rounds = kDESRounds * passes;
    for (std::size_t done = 0; done < rounds; done += kDESRounds) {
        for (std::size_t i = 0; i < kDESRounds; i += 2) {
            const std::size_t at = done + i;
            const DESRoundKey& first = backwards ? keys[rounds - 1 - at] : keys[at];
            const DESRoundKey& second = backwards ? keys[rounds - 2 - at] : keys[at + 1];
            for (std::size_t n = 0; n < N; ++n) l[n] ^= desFeistel(r[n], first);
            for (std::size_t n = 0; n < N; ++n) r[n] ^= desFeistel(l[n], second);
        }
        for (std::size_t n = 0; n < N; ++n) {
            const std::uint32_t t = l[n];
            l[n] = r[n];
            r[n] = t;
        }
    }
}

// N blocks, each a big-endian number, in place.
template <std::size_t N>
[[gnu::always_inline]] inline void desCryptWords(std::uint64_t (&blocks)[N], const DESRoundKey* keys,
                                                 std::size_t passes, bool backwards) {
    std::uint32_t l[N];
    std::uint32_t r[N];
    for (std::size_t n = 0; n < N; ++n) desEnterRounds(blocks[n], l[n], r[n]);
    desRounds<N>(l, r, keys, passes, backwards);
    for (std::size_t n = 0; n < N; ++n) blocks[n] = desLeaveRounds(l[n], r[n]);
}

template <std::size_t N>
void desCryptBlocks(const std::uint8_t* in, std::uint8_t* out, const DESRoundKey* keys, std::size_t passes,
                    bool backwards) {
    std::uint64_t blocks[N];
    for (std::size_t n = 0; n < N; ++n) blocks[n] = loadBE64(in + 8 * n);
    desCryptWords<N>(blocks, keys, passes, backwards);
    for (std::size_t n = 0; n < N; ++n) storeBE64(out + 8 * n, blocks[n]);
}

// How runs of blocks are computed. All give the same bytes; the fastest one the processor has is
// the default, and tests select each in turn.
enum class DESImplementation {
    portable,  // four blocks interleaved through the S-box tables, any processor
    avx512,    // 512 blocks bitsliced in AVX-512 registers, for runs of at least 64 blocks
};

// The one process-wide choice of DES and Triple DES, read when a run of blocks starts; the classes
// publish it as their own static members.
struct DESImplementations {
    using Implementation = DESImplementation;
    static bool isImplementationAvailable(Implementation implementation);
    // Refused (false) for an implementation the processor lacks.
    static bool selectImplementation(Implementation implementation);
    static Implementation selectedImplementation();
};

// The leading blocks of a run that the selected CPU-specific path computes (none on the portable
// path), with the same arguments as desCryptRun.
std::size_t desCryptRunWide(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                            const DESRoundKey* keys, std::size_t passes, bool backwards);
// The bitsliced path: every block of a run of at least kDESBitslicedMinimum blocks, else none; answers
// how many it did. Call only on a processor with AVX-512 F and BW.
constexpr std::size_t kDESBitslicedMinimum = 64;
std::size_t desCryptRunAVX512(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                              const DESRoundKey* keys, std::size_t passes, bool backwards);

// Any number of blocks: the selected wide path first, then four at a time while they last.
inline void desCryptRun(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                        const DESRoundKey* keys, std::size_t passes, bool backwards) {
    const std::size_t wide = desCryptRunWide(in, out, blocks, keys, passes, backwards);
    in += 8 * wide;
    out += 8 * wide;
    blocks -= wide;
    for (; blocks >= 4; blocks -= 4, in += 32, out += 32) desCryptBlocks<4>(in, out, keys, passes, backwards);
    for (; blocks > 0; --blocks, in += 8, out += 8) desCryptBlocks<1>(in, out, keys, passes, backwards);
}

// Serial CBC (cfb false) and CFB encryption from the chaining block `iv`, which is left holding the
// last ciphertext block. The chaining value stays in the halves the rounds take: entering the
// rounds is linear, so the next input's halves xor into it, and neither IP nor IP^-1 lies on the
// chain from one block to the next.
inline void desChainEncryptRun(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                               std::uint8_t* iv, const DESRoundKey* keys, std::size_t passes, bool cfb) {
    std::uint32_t l[1];
    std::uint32_t r[1];
    desEnterRounds(loadBE64(iv), l[0], r[0]);
    for (; blocks > 0; --blocks, in += 8, out += 8) {
        std::uint32_t inL;
        std::uint32_t inR;
        desEnterRounds(loadBE64(in), inL, inR);
        if (cfb) desRounds<1>(l, r, keys, passes, false);
        l[0] ^= inL;
        r[0] ^= inR;
        if (!cfb) desRounds<1>(l, r, keys, passes, false);
        storeBE64(out, desLeaveRounds(l[0], r[0]));
    }
    storeBE64(iv, desLeaveRounds(l[0], r[0]));
}

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
