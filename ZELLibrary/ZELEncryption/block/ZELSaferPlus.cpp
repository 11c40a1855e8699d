/*
 * Implements SAFER+ on 16-byte blocks. _init_encryption_context expands the cipher key into 2r + 1
 * round keys (r = 8, 12 or 16 by key length), kept whole and also split into xor and add parts. It
 * also fixes the implementation for the operation from a process-wide choice. The portable path
 * runs each round as key layer, exp or log bytes, key layer, then four pseudo-Hadamard layers
 * joined by three shuffles. The SIMD paths, only built with ZEL_X86_PATHS, take runs of blocks and
 * CBC encryption.
 */
#include "ZELSaferPlus.h"

#include <cstring>

#include "internal/ZELCpuFeatures.h"
#include "internal/ZELImplementationChoice.h"

namespace ZEL {
namespace ZELEncryption {

namespace {

using internal::saferplus::kExpLog;
using internal::saferplus::kShuffle;
using internal::saferplus::kUnshuffle;
using internal::saferplus::Schedule;
using internal::saferplus::xorFirst;

// Bias words B2 .. B33 (index i - 2): B_i[j] = exp(exp(17i + j + 1)) for i up to 17, exp(17i + j + 1)
// from 18 on (j from 0).
struct BiasTable {
    byte bias[32][16];
};

// Evaluated at compile time into kBias. The & 0xFF wraps the exponent modulo 256. Example: i = 33,
// j = 15 gives 17 x 33 + 16 = 577, which becomes 65.
constexpr BiasTable makeBiasTable() {
    BiasTable t{};
    for (int i = 2; i <= 33; ++i)
        for (int j = 0; j < 16; ++j) {
            const byte e = kExpLog.exp[(17 * i + j + 1) & 0xFF];
            t.bias[i - 2][j] = i <= 17 ? kExpLog.exp[e] : e;
        }
    return t;
}

constexpr BiasTable kBias = makeBiasTable();

// The pseudo-Hadamard transform of every byte pair: (a, b) -> (2a + b, a + b).
inline void pht(byte x[16]) {
#pragma GCC unroll 8
    for (int i = 0; i < 16; i += 2) {
        const byte a = x[i], b = x[i + 1];
        // Byte arithmetic wraps modulo 256. Example: (200, 100) becomes (244, 44).
        x[i] = static_cast<byte>(2 * a + b);
        x[i + 1] = static_cast<byte>(a + b);
    }
}
inline void inversePht(byte x[16]) {
#pragma GCC unroll 8
    for (int i = 0; i < 16; i += 2) {
        // From (2a + b, a + b) the difference gives a back, then b is (a + b) - a. Example: (244,
        // 44) gives a = 200 and b = 100.
        const byte a = static_cast<byte>(x[i] - x[i + 1]);
        x[i] = a;
        x[i + 1] = static_cast<byte>(x[i + 1] - a);
    }
}
inline void permute(byte x[16], const int (&index)[16]) {
    // A temporary holds the result because permuting in place would overwrite bytes that later
    // positions still read.
    byte t[16];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) t[i] = x[index[i]];
    std::memcpy(x, t, 16);
}

// A key layer byte by byte: the first key of a round (even layer) goes by xor at the xor-first
// positions and by addition elsewhere, the second the other way round.
inline void keyForward(byte x[16], const Schedule& schedule, int layer) {
    const byte* k = schedule.key[layer];
    // Even layers are the first key of a round, and the final output layer 2r is even as well.
    const bool xorFirstPositions = layer % 2 == 0;
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        x[i] = xorFirst(i) == xorFirstPositions ? static_cast<byte>(x[i] ^ k[i])
                                                : static_cast<byte>(x[i] + k[i]);
}
inline void keyBackward(byte x[16], const Schedule& schedule, int layer) {
    const byte* k = schedule.key[layer];
    const bool xorFirstPositions = layer % 2 == 0;
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        x[i] = xorFirst(i) == xorFirstPositions ? static_cast<byte>(x[i] ^ k[i])
                                                : static_cast<byte>(x[i] - k[i]);
}

void encryptPortable(const Schedule& schedule, byte x[16]) {
    for (int r = 0; r < schedule.rounds; ++r) {
        keyForward(x, schedule, 2 * r);
#pragma GCC unroll 16
        // xor-first positions take exp and the others take log, so the nonlinear layer fits the
        // key mixing on each side of it.
        for (int i = 0; i < 16; ++i) x[i] = xorFirst(i) ? kExpLog.exp[x[i]] : kExpLog.log[x[i]];
        keyForward(x, schedule, 2 * r + 1);
        pht(x);
        permute(x, kShuffle);
        pht(x);
        permute(x, kShuffle);
        pht(x);
        permute(x, kShuffle);
        pht(x);
    }
    // The last key, K(2r+1), whitens the output after the final round.
    keyForward(x, schedule, 2 * schedule.rounds);
}

void decryptPortable(const Schedule& schedule, byte x[16]) {
    keyBackward(x, schedule, 2 * schedule.rounds);
    // Runs the rounds backwards, each step undoing its forward counterpart in the reverse order.
    for (int r = schedule.rounds - 1; r >= 0; --r) {
        inversePht(x);
        permute(x, kUnshuffle.index);
        inversePht(x);
        permute(x, kUnshuffle.index);
        inversePht(x);
        permute(x, kUnshuffle.index);
        inversePht(x);
        keyBackward(x, schedule, 2 * r + 1);
#pragma GCC unroll 16
        // log undoes exp and exp undoes log, so the positions swap look-ups relative to
        // encryption.
        for (int i = 0; i < 16; ++i) x[i] = xorFirst(i) ? kExpLog.log[x[i]] : kExpLog.exp[x[i]];
        keyBackward(x, schedule, 2 * r);
    }
}

using Choice = internal::ImplementationChoice<ZELSaferPlus::Implementation>;

Choice& choice() {
    // A function-local static, built once on first use and shared by every cipher in the process.
    // It lists the preferred implementations in order.
    static Choice instance(ZELSaferPlus::isImplementationAvailable,
                           {ZELSaferPlus::Implementation::avx512vbmi, ZELSaferPlus::Implementation::sse41});
    return instance;
}

}  // namespace

// K1 is the first 16 key bytes. The key register holds the key bytes and their xor; before each
// further key every register byte is rotated left by 3 bits, and K_i is 16 register bytes from
// position i - 1 on (cyclically) plus the bias B_i.
void ZELSaferPlus::_init_encryption_context() const {
    // The implementation is fixed when a context is built, so a later selectImplementation affects
    // only operations started afterwards.
    m_implementation = choice().selected();
    const int keyBytes = static_cast<int>(m_cipherKey.length());
    // 32 bytes give 16 rounds and 24 bytes give 12; any other length gets 8.
    const int rounds = keyBytes == 32 ? 16 : keyBytes == 24 ? 12 : 8;
    m_schedule = Schedule{};
    m_schedule.rounds = rounds;
    // 33 bytes fit the longest key (32 bytes) plus its xor byte.
    byte reg[33] = {};
    std::memcpy(reg, m_cipherKey.data(), static_cast<std::size_t>(keyBytes));
    // The byte just past the key becomes the xor of all key bytes.
    for (int i = 0; i < keyBytes; ++i) reg[keyBytes] ^= reg[i];
    std::memcpy(m_schedule.key[0], reg, 16);
    // Example: a 16-byte key gives a 17-byte register, and K2 takes register bytes 1 to 16 after
    // one rotation, plus B2.
    const int registerBytes = keyBytes + 1;
    // Generates K2 .. K(2r+1) into key[1] .. key[2r]. With 8 rounds that is 16 further keys and 17
    // in all.
    for (int i = 2; i <= 2 * rounds + 1; ++i) {
        // Rotates each register byte left by 3 bits, every time before the next key is taken.
        for (int j = 0; j < registerBytes; ++j) reg[j] = static_cast<byte>(reg[j] << 3 | reg[j] >> 5);
        for (int j = 0; j < 16; ++j)
            m_schedule.key[i - 1][j] =
                static_cast<byte>(reg[(i - 1 + j) % registerBytes] + kBias.bias[i - 2][j]);
    }
    for (int layer = 0; layer <= 2 * rounds; ++layer)
        for (int j = 0; j < 16; ++j) {
            // Each key byte lands in either xorPart or addPart, by the same parity rule as
            // keyForward. The other part's byte keeps the zero from Schedule{}.
            const bool byXor = xorFirst(j) == (layer % 2 == 0);
            (byXor ? m_schedule.xorPart : m_schedule.addPart)[layer][j] = m_schedule.key[layer][j];
        }
}

void ZELSaferPlus::_encryptBlock(const byte* in, byte* out, bool decrypt) const {
    if (m_implementation != Implementation::portable) {
        // A SIMD implementation handles a single block as a run of one, so one code path serves
        // both.
        _encryptBlocks(in, out, 1, decrypt);
        return;
    }
    byte x[16];
    std::memcpy(x, in, 16);
    if (decrypt)
        decryptPortable(m_schedule, x);
    else
        encryptPortable(m_schedule, x);
    std::memcpy(out, x, 16);
}

void ZELSaferPlus::_encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const {
    switch (m_implementation) {
#if defined(ZEL_X86_PATHS)
        case Implementation::avx512vbmi:
            internal::saferplus::cryptBlocksAVX512(m_schedule, in, out, blocks, decrypt);
            return;
        case Implementation::sse41:
            internal::saferplus::cryptBlocksSSE41(m_schedule, in, out, blocks, decrypt);
            return;
#endif
        default:
            // The portable implementation, and any build without the x86 paths, use the base
            // class's block loop.
            ZELBlockCipher::_encryptBlocks(in, out, blocks, decrypt);
            return;
    }
}

void ZELSaferPlus::_encryptBlockCBC(const byte* in, byte* out, byte* iv, bool decrypt) const {
#if defined(ZEL_X86_PATHS)
    // Only CBC encryption has its own SIMD one-block routine; decryption and the portable case go
    // to the base class.
    if (!decrypt && m_implementation == Implementation::avx512vbmi) {
        internal::saferplus::cbcEncryptBlockAVX512(m_schedule, in, out, iv);
        return;
    }
    if (!decrypt && m_implementation == Implementation::sse41) {
        internal::saferplus::cbcEncryptBlockSSE41(m_schedule, in, out, iv);
        return;
    }
#endif
    ZELBlockCipher::_encryptBlockCBC(in, out, iv, decrypt);
}

bool ZELSaferPlus::isImplementationAvailable(Implementation implementation) {
    switch (implementation) {
        case Implementation::portable:
            return true;
#if defined(ZEL_X86_PATHS)
        case Implementation::sse41:
            return x86Features().sse41;
        case Implementation::avx512vbmi:
            return x86Features().avx512vbmi;
#endif
        // Without ZEL_X86_PATHS the SIMD values reach this case and are reported unavailable, so
        // they cannot be selected.
        default:
            return false;
    }
}

bool ZELSaferPlus::selectImplementation(Implementation implementation) {
    return choice().select(implementation);
}

ZELSaferPlus::Implementation ZELSaferPlus::selectedImplementation() {
    return choice().selected();
}

void ZELSaferPlus::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    // m_implementation is not reset here; the next context build sets it again.
    m_schedule = Schedule{};
}

void ZELSaferPlus::_copy(const ZELObject& other) {
    ZELBlockCipher::_copy(other);
    const auto& cipher = dynamic_cast<const ZELSaferPlus&>(other);
    // The schedule is copied directly. m_implementation is left as it is until a context is built.
    m_schedule = cipher.m_schedule;
}

}  // namespace ZELEncryption
}  // namespace ZEL
