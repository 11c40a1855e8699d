#include "ZELTwofish.h"

#include <algorithm>
#include <array>

#include "ZELUtils.h"
#include "internal/ZELBlockWords.h"
#include "internal/ZELCpuFeatures.h"
#include "internal/ZELImplementationChoice.h"
#include "internal/ZELTwofishAVX512.h"
#include "internal/ZELTwofishMDS.h"

namespace ZEL {
namespace ZELEncryption {

namespace {

// ---- constant tables (Twofish paper, sections 4.2 to 4.3) --------------------------------------

using internal::twofish::gfMultiply;
using internal::twofish::kMDSMatrix;
using internal::twofish::kMDSPolynomial;
using ByteTable = std::array<std::uint8_t, 256>;
using WordTable = std::array<std::uint32_t, 256>;
using Nibbles = std::array<std::uint8_t, 16>;

// The 4-bit permutations t0..t3 from which q0 and q1 are built (section 4.3.5).
constexpr Nibbles kQ0Nibbles[4] = {
    {0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4},
    {0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD},
    {0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1},
    {0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA},
};
constexpr Nibbles kQ1Nibbles[4] = {
    {0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5},
    {0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8},
    {0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF},
    {0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA},
};

// The Reed-Solomon matrix over GF(2^8) mod x^8 + x^6 + x^3 + x^2 + 1 (section 4.3).
constexpr std::uint8_t kRSMatrix[4][8] = {
    {0x01, 0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E},
    {0xA4, 0x56, 0x82, 0xF3, 0x1E, 0xC6, 0x68, 0xE5},
    {0x02, 0xA1, 0xFC, 0xC1, 0x47, 0xAE, 0x3D, 0x19},
    {0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E, 0x03},
};
constexpr unsigned kRSPolynomial = 0x14D;

constexpr unsigned rotateNibble(unsigned x) {
    return (x >> 1 | x << 3) & 0xF;
}

constexpr ByteTable deriveQ(const Nibbles (&t)[4]) {
    ByteTable q{};
    for (unsigned x = 0; x < 256; ++x) {
        unsigned a = x >> 4;
        unsigned b = x & 0xF;
        for (unsigned half = 0; half < 2; ++half) {
            const unsigned mixedA = a ^ b;
            const unsigned mixedB = (a ^ rotateNibble(b) ^ (8 * a)) & 0xF;
            a = t[2 * half][mixedA];
            b = t[2 * half + 1][mixedB];
        }
        q[x] = static_cast<std::uint8_t>(b << 4 | a);
    }
    return q;
}

constexpr ByteTable kQ[2] = {deriveQ(kQ0Nibbles), deriveQ(kQ1Nibbles)};

// Column j of the MDS matrix times y, as a word (row 0 in the least significant byte).
constexpr std::array<WordTable, 4> deriveMDSColumns() {
    std::array<WordTable, 4> columns{};
    for (unsigned j = 0; j < 4; ++j)
        for (unsigned y = 0; y < 256; ++y)
            for (unsigned i = 0; i < 4; ++i)
                columns[j][y] |=
                    std::uint32_t{gfMultiply(kMDSMatrix[i][j], static_cast<std::uint8_t>(y), kMDSPolynomial)}
                    << (8 * i);
    return columns;
}

constexpr std::array<WordTable, 4> kMDSColumns = deriveMDSColumns();

// Which q permutation byte j meets in each stage of h: row 0 is the last stage (before the MDS
// matrix), row s the stage before the xor with key word s - 1.
constexpr std::uint8_t kQSelect[5][4] = {
    {1, 0, 1, 0}, {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 0, 0}, {1, 0, 0, 1},
};

// ---- key schedule ------------------------------------------------------------------------------

constexpr std::size_t kMaxUnits = 4;  // 64-bit key units of a 256-bit key

std::uint8_t byteOf(std::uint32_t word, unsigned j) {
    return static_cast<std::uint8_t>(word >> (8 * j));
}

// Byte j of h's input through the q stages and the xors with the key words.
std::uint8_t qChain(unsigned j, std::uint8_t x, const std::uint32_t* keyWords, std::size_t units) {
    std::uint8_t y = x;
    for (std::size_t stage = units; stage >= 1; --stage)
        y = kQ[kQSelect[stage][j]][y] ^ byteOf(keyWords[stage - 1], j);
    return kQ[kQSelect[0][j]][y];
}

std::uint32_t h(std::uint32_t x, const std::uint32_t* keyWords, std::size_t units) {
    std::uint32_t result = 0;
    for (unsigned j = 0; j < 4; ++j) result ^= kMDSColumns[j][qChain(j, byteOf(x, j), keyWords, units)];
    return result;
}

// The S-box key word of one 8-byte key unit: the unit times the RS matrix.
std::uint32_t reedSolomon(const std::uint8_t* unit) {
    std::uint32_t word = 0;
    for (unsigned i = 0; i < 4; ++i) {
        std::uint8_t sum = 0;
        for (unsigned k = 0; k < 8; ++k) sum ^= gfMultiply(kRSMatrix[i][k], unit[k], kRSPolynomial);
        word |= std::uint32_t{sum} << (8 * i);
    }
    return word;
}

// ---- block function ----------------------------------------------------------------------------

using SBoxes = std::uint32_t[4][256];

// The word is widened first: the compiler then indexes the tables without extending each byte again.
inline std::uint32_t g(const SBoxes& s, std::uint64_t x) {
    return (s[0][x & 0xFF] ^ s[1][x >> 8 & 0xFF]) ^ (s[2][x >> 16 & 0xFF] ^ s[3][x >> 24 & 0xFF]);
}
// g of x rotated left by 8 bits.
inline std::uint32_t gRotated(const SBoxes& s, std::uint64_t x) {
    return (s[0][x >> 24 & 0xFF] ^ s[1][x & 0xFF]) ^ (s[2][x >> 8 & 0xFF] ^ s[3][x >> 16 & 0xFF]);
}

// N independent blocks side by side, x[k][n] word k of block n, from input to output words
// (whitening included). Rounds are taken in pairs so the halves never swap.
// Always inlined: a call would pass the block through memory, which a single block (the serial
// modes) pays for in latency.
template <std::size_t N>
[[gnu::always_inline]] inline void encryptWords(const std::uint32_t* k, const SBoxes& s,
                                                std::uint32_t (&x)[4][N]) {
    std::uint32_t r0[N], r1[N], r2[N], r3[N];
    for (std::size_t n = 0; n < N; ++n) {
        r0[n] = x[0][n] ^ k[0];
        r1[n] = x[1][n] ^ k[1];
        r2[n] = x[2][n] ^ k[2];
        r3[n] = x[3][n] ^ k[3];
    }
    for (std::size_t round = 0; round < 16; round += 2) {
        const std::uint32_t* rk = k + 8 + 2 * round;
        for (std::size_t n = 0; n < N; ++n) {
            const std::uint32_t t0 = g(s, r0[n]);
            const std::uint32_t t1 = gRotated(s, r1[n]);
            r2[n] = rotr32(r2[n] ^ (t0 + (t1 + rk[0])), 1);
            r3[n] = rotl32(r3[n], 1) ^ (t0 + (2 * t1 + rk[1]));
        }
        for (std::size_t n = 0; n < N; ++n) {
            const std::uint32_t t0 = g(s, r2[n]);
            const std::uint32_t t1 = gRotated(s, r3[n]);
            r0[n] = rotr32(r0[n] ^ (t0 + (t1 + rk[2])), 1);
            r1[n] = rotl32(r1[n], 1) ^ (t0 + (2 * t1 + rk[3]));
        }
    }
    for (std::size_t n = 0; n < N; ++n) {
        x[0][n] = r2[n] ^ k[4];
        x[1][n] = r3[n] ^ k[5];
        x[2][n] = r0[n] ^ k[6];
        x[3][n] = r1[n] ^ k[7];
    }
}

template <std::size_t N>
[[gnu::always_inline]] inline void decryptWords(const std::uint32_t* k, const SBoxes& s,
                                                std::uint32_t (&x)[4][N]) {
    std::uint32_t r0[N], r1[N], r2[N], r3[N];
    for (std::size_t n = 0; n < N; ++n) {
        r0[n] = x[0][n] ^ k[4];
        r1[n] = x[1][n] ^ k[5];
        r2[n] = x[2][n] ^ k[6];
        r3[n] = x[3][n] ^ k[7];
    }
    for (std::size_t round = 16; round > 0; round -= 2) {
        const std::uint32_t* rk = k + 8 + 2 * (round - 2);
        for (std::size_t n = 0; n < N; ++n) {
            const std::uint32_t t0 = g(s, r0[n]);
            const std::uint32_t t1 = gRotated(s, r1[n]);
            r2[n] = rotl32(r2[n], 1) ^ (t0 + t1 + rk[2]);
            r3[n] = rotr32(r3[n] ^ (t0 + 2 * t1 + rk[3]), 1);
        }
        for (std::size_t n = 0; n < N; ++n) {
            const std::uint32_t t0 = g(s, r2[n]);
            const std::uint32_t t1 = gRotated(s, r3[n]);
            r0[n] = rotl32(r0[n], 1) ^ (t0 + t1 + rk[0]);
            r1[n] = rotr32(r1[n] ^ (t0 + 2 * t1 + rk[1]), 1);
        }
    }
    for (std::size_t n = 0; n < N; ++n) {
        x[0][n] = r2[n] ^ k[0];
        x[1][n] = r3[n] ^ k[1];
        x[2][n] = r0[n] ^ k[2];
        x[3][n] = r1[n] ^ k[3];
    }
}

template <std::size_t N>
void cryptBlocks(const std::uint32_t* k, const SBoxes& s, const byte* in, byte* out, bool decrypt) {
    std::uint32_t x[4][N];
    for (std::size_t n = 0; n < N; ++n)
        for (std::size_t w = 0; w < 4; ++w) x[w][n] = loadLE32(in + 16 * n + 4 * w);
    if (decrypt)
        decryptWords<N>(k, s, x);
    else
        encryptWords<N>(k, s, x);
    for (std::size_t n = 0; n < N; ++n)
        for (std::size_t w = 0; w < 4; ++w) storeLE32(out + 16 * n + 4 * w, x[w][n]);
}

// One block as its words, encrypted in place: the step of the serial CBC and CFB runs.
auto oneBlock(const std::uint32_t* k, const SBoxes& s) {
    return [k, &s](std::uint32_t(&w)[4]) {
        std::uint32_t x[4][1] = {{w[0]}, {w[1]}, {w[2]}, {w[3]}};
        encryptWords<1>(k, s, x);
        for (std::size_t i = 0; i < 4; ++i) w[i] = x[i][0];
    };
}

// ---- implementation choice ---------------------------------------------------------------------

using Choice = internal::ImplementationChoice<ZELTwofish::Implementation>;

// The gather path is the default only where gathers are fast (see X86Features::fastGathers).
bool isPreferred(ZELTwofish::Implementation implementation) {
    return ZELTwofish::isImplementationAvailable(implementation) &&
           (implementation != ZELTwofish::Implementation::avx512 || x86Features().fastGathers);
}

Choice& choice() {
    static Choice instance(ZELTwofish::isImplementationAvailable, isPreferred,
                           {ZELTwofish::Implementation::avx512gfni, ZELTwofish::Implementation::avx512,
                            ZELTwofish::Implementation::portable});
    return instance;
}

}  // namespace

ZELTwofish::ZELTwofish() {
    if (m_cipherKey.alloc(kSubkeys * 4)) m_cipherKey.zeroed();
}

ZELTwofish::ZELTwofish(const ZELRawData& newKey) : ZELTwofish() {
    _initKey(newKey);
}

void ZELTwofish::_initKey(const ZELRawData& newKey) {
    if (newKey.isEmpty()) return;
    if (m_cipherKey.length() != kSubkeys * 4 && !m_cipherKey.alloc(kSubkeys * 4)) {
        setError(m_cipherKey.error());
        return;
    }
    m_key = ZELRawData(newKey);

    std::uint8_t material[8 * kMaxUnits] = {};
    const std::size_t length =
        static_cast<std::size_t>(std::min<std::uint64_t>(newKey.length(), sizeof material));
    std::memcpy(material, newKey.data(), length);
    const std::size_t units = std::max<std::size_t>(2, (length + 7) / 8);

    std::uint32_t even[kMaxUnits], odd[kMaxUnits], sboxKey[kMaxUnits];
    for (std::size_t i = 0; i < units; ++i) {
        even[i] = loadLE32(material + 8 * i);
        odd[i] = loadLE32(material + 8 * i + 4);
        sboxKey[units - 1 - i] = reedSolomon(material + 8 * i);
    }

    constexpr std::uint32_t rho = 0x01010101;
    for (std::uint32_t i = 0; i < kSubkeys / 2; ++i) {
        const std::uint32_t a = h(2 * i * rho, even, units);
        const std::uint32_t b = rotl32(h((2 * i + 1) * rho, odd, units), 8);
        m_context.subkeys[2 * i] = a + b;
        m_context.subkeys[2 * i + 1] = rotl32(a + 2 * b, 9);
    }
    for (std::size_t i = 0; i < kSubkeys; ++i) storeLE32(m_cipherKey.data() + 4 * i, m_context.subkeys[i]);

    for (unsigned j = 0; j < 4; ++j) {
        for (unsigned x = 0; x < 256; ++x) {
            const std::uint8_t keyed = qChain(j, static_cast<std::uint8_t>(x), sboxKey, units);
            m_context.keyedSBoxes[j][x] = keyed;
            m_context.sbox[j][x] = kMDSColumns[j][keyed];
        }
    }
}

void ZELTwofish::_encryptBlock(const byte* in, byte* out, bool decrypt) const {
    cryptBlocks<1>(m_context.subkeys, m_context.sbox, in, out, decrypt);
}

void ZELTwofish::_encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const {
#if defined(ZEL_X86_PATHS)
    std::size_t wide = blocks / internal::kTwofishAVX512Blocks * internal::kTwofishAVX512Blocks;
    switch (choice().selected()) {
        case Implementation::avx512gfni:
            internal::twofishCryptBlocksGFNI(m_context.subkeys, m_context.keyedSBoxes, in, out, wide,
                                             decrypt);
            break;
        case Implementation::avx512:
            internal::twofishCryptBlocksAVX512(m_context.subkeys, m_context.sbox, in, out, wide, decrypt);
            break;
        case Implementation::portable:
            wide = 0;
            break;
    }
    in += 16 * wide;
    out += 16 * wide;
    blocks -= wide;
#endif
    for (; blocks >= 4; blocks -= 4, in += 64, out += 64)
        cryptBlocks<4>(m_context.subkeys, m_context.sbox, in, out, decrypt);
    for (; blocks > 0; --blocks, in += 16, out += 16)
        cryptBlocks<1>(m_context.subkeys, m_context.sbox, in, out, decrypt);
}

auto ZELTwofish::_chainStep() const {
    return oneBlock(m_context.subkeys, m_context.sbox);
}

template class internal::WordChainedBlockCipher<ZELTwofish, std::uint32_t, 4, loadLE32, storeLE32>;

void ZELTwofish::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    m_context = Context{};
}

bool ZELTwofish::isImplementationAvailable(Implementation implementation) {
    switch (implementation) {
        case Implementation::portable:
            return true;
#if defined(ZEL_X86_PATHS)
        case Implementation::avx512:
            return x86Features().avx512bw;
        case Implementation::avx512gfni:
            return x86Features().avx512vbmi && x86Features().gfni;
#else
        case Implementation::avx512:
        case Implementation::avx512gfni:
            return false;
#endif
    }
    return false;
}

bool ZELTwofish::selectImplementation(Implementation implementation) {
    return choice().select(implementation);
}

ZELTwofish::Implementation ZELTwofish::selectedImplementation() {
    return choice().selected();
}

void ZELTwofish::_copy(const ZELObject& other) {
    ZELBlockCipher::_copy(other);
    m_context = dynamic_cast<const ZELTwofish&>(other).m_context;
}

}  // namespace ZELEncryption
}  // namespace ZEL
