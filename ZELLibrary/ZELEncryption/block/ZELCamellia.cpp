// Camellia as RFC 3713 defines it, on 64-bit halves: the F-function is eight lookups into tables
// that merge each S-box with the byte spreading of the P-function. Blocks and keys are read
// big-endian, as in the RFC.
#include "ZELCamellia.h"

#include <array>
#include <cstring>
#include <utility>

#include "ZELUtils.h"
#include "internal/ZELCamelliaSBox.h"
#include "internal/ZELGF256.h"
#include "internal/ZELBlockWords.h"
#include "internal/ZELCpuFeatures.h"
#include "internal/ZELImplementationChoice.h"

// The batched path exists on x86 only.
#if defined(ZEL_X86_PATHS)
#include "internal/ZELCamelliaGFNI.h"
#endif

namespace ZEL {
namespace ZELEncryption {

namespace {

using WordTable = std::array<std::uint64_t, 256>;

// SBOX1..SBOX4 (RFC 3713 2.4.4), SBOX2..SBOX4 in terms of SBOX1.
constexpr std::uint8_t sbox(unsigned box, unsigned x) {
    switch (box) {
        case 1:
            return rotl8(kCamelliaSBox1[x], 1);
        case 2:
            return rotl8(kCamelliaSBox1[x], 7);
        case 3:
            return kCamelliaSBox1[rotl8(static_cast<std::uint8_t>(x), 1)];
        default:
            return kCamelliaSBox1[x];
    }
}

// The F-function (RFC 3713 2.4.1) meets byte p of its input (p = 0 the most significant) with
// SBOX<kSBoxOfByte[p] + 1>, giving t<p+1>; the P-function then makes output byte k the xor of the
// t<p+1> marked in row k of kPFunction.
constexpr unsigned kSBoxOfByte[8] = {0, 1, 2, 3, 1, 2, 3, 0};
constexpr std::uint8_t kPFunction[8][8] = {
    {1, 0, 1, 1, 0, 1, 1, 1}, {1, 1, 0, 1, 1, 0, 1, 1}, {1, 1, 1, 0, 1, 1, 0, 1}, {0, 1, 1, 1, 1, 1, 1, 0},
    {1, 1, 0, 0, 0, 1, 1, 1}, {0, 1, 1, 0, 1, 0, 1, 1}, {0, 0, 1, 1, 1, 1, 0, 1}, {1, 0, 0, 1, 1, 1, 1, 0},
};

// Byte p's S-box output spread over the output bytes it reaches: F is the xor of the eight lookups.
constexpr std::array<WordTable, 8> spreadTables() {
    std::array<WordTable, 8> tables{};
    for (unsigned p = 0; p < 8; ++p)
        for (unsigned x = 0; x < 256; ++x)
            for (unsigned k = 0; k < 8; ++k)
                if (kPFunction[k][p] != 0)
                    tables[p][x] |= std::uint64_t{sbox(kSBoxOfByte[p], x)} << (56 - 8 * k);
    return tables;
}

constexpr std::array<WordTable, 8> kSpread = spreadTables();

// `early` xor F of x = input xor subkey. The lookups of the outer bytes, whose indices take one
// instruction instead of two, meet `early` first; the others pair up meanwhile.
inline std::uint64_t xorF(std::uint64_t early, std::uint64_t x) {
    return ((early ^ kSpread[0][x >> 56] ^ kSpread[7][x & 0xFF]) ^
            (kSpread[1][x >> 48 & 0xFF] ^ kSpread[2][x >> 40 & 0xFF])) ^
           ((kSpread[3][x >> 32 & 0xFF] ^ kSpread[4][x >> 24 & 0xFF]) ^
            (kSpread[5][x >> 16 & 0xFF] ^ kSpread[6][x >> 8 & 0xFF]));
}

// A 64-bit subkey from its high and low words.
inline std::uint64_t subkey(const std::uint32_t* k) {
    return std::uint64_t{k[0]} << 32 | k[1];
}

// FL and FL^-1 (RFC 3713 2.4.2, 2.4.3) on a half held as one word. FL's low half is updated first
// (x xor the rotated term, which fits in 32 bits); the high half then takes low | key[1] shifted up.
inline std::uint64_t flLowStep(std::uint64_t x, const std::uint32_t* key) {
    return x ^ rotl32(static_cast<std::uint32_t>(x >> 32) & key[0], 1);
}
inline std::uint64_t flHighTerm(std::uint64_t x, const std::uint32_t* key) {
    return (x | key[1]) << 32;
}

inline std::uint64_t flInverse(std::uint64_t y, const std::uint32_t* key) {
    return flLowStep(y ^ flHighTerm(y, key), key);
}

// Encryption or decryption, by the order of the subkeys, of the block (w[0], w[1]) in place:
// whitening, groups of six rounds separated by FL / FL^-1 layers, whitening with the halves swapped.
// Each round's F input (the half xor its subkey) is formed beside the half itself, from the half
// before the round or layer, so no subkey or whitening xor lies on the path from one round to the
// next.
[[gnu::always_inline]] inline void cryptWords(const std::uint32_t* k, int groups, std::uint64_t (&w)[2]) {
    std::uint64_t left = w[0] ^ subkey(k);
    std::uint64_t right = w[1] ^ subkey(k + 2);
    std::uint64_t input = w[0] ^ (subkey(k) ^ subkey(k + 4));
    k += 4;
    for (int g = 0; g < groups; ++g) {
        if (g > 0) {
            const std::uint64_t low = flLowStep(left, k);
            const std::uint64_t high = flHighTerm(low, k);
            left = low ^ high;
            input = (low ^ subkey(k + 4)) ^ high;
            right = flInverse(right, k + 2);
            k += 4;
        }
        for (int round = 0; round < 3; ++round, k += 4) {
            input = xorF(right ^ subkey(k + 2), input);
            right = input ^ subkey(k + 2);
            input = xorF(left ^ subkey(k + 4), input);
            left = input ^ subkey(k + 4);
        }
    }
    // k + 0 and k + 2 hold the output whitening; the last rounds left the halves as input ^ their
    // subkeys.
    w[0] = right ^ subkey(k);
    w[1] = input ^ (subkey(k) ^ subkey(k + 2));
}

void cryptBlock(const std::uint32_t* k, int groups, const byte* in, byte* out) {
    std::uint64_t w[2] = {loadBE64(in), loadBE64(in + 8)};
    cryptWords(k, groups, w);
    storeBE64(out, w[0]);
    storeBE64(out + 8, w[1]);
}

// One block as its words, encrypted in place: the step of the serial CBC and CFB runs.
auto oneBlock(const std::uint32_t* k, int groups) {
    return [k, groups](std::uint64_t(&w)[2]) { cryptWords(k, groups, w); };
}

// ---- key schedule (RFC 3713 2.2) ---------------------------------------------------------------

struct Value128 {
    std::uint64_t high;
    std::uint64_t low;
};

Value128 rotl128(Value128 v, unsigned n) {
    if (n >= 64) {
        std::swap(v.high, v.low);
        n -= 64;
    }
    if (n == 0) return v;
    return {v.high << n | v.low >> (64 - n), v.low << n | v.high >> (64 - n)};
}

// Sigma1..Sigma6 (RFC 3713 2.2).
constexpr std::uint64_t kSigma[6] = {0xA09E667F3BCC908B, 0xB67AE8584CAA73B2, 0xC6EF372FE94F82BE,
                                     0x54FF53A5F1D36F1C, 0x10E527FADE682D1D, 0xB05688C2B3E6C1FD};

std::uint64_t keyF(std::uint64_t in, std::uint64_t sigma) {
    return xorF(0, in ^ sigma);
}

// Two F rounds over (D1, D2) with Sigma[first] and Sigma[first + 1].
Value128 twoRounds(Value128 d, int first) {
    d.low ^= keyF(d.high, kSigma[first]);
    d.high ^= keyF(d.low, kSigma[first + 1]);
    return d;
}

Value128 xor128(Value128 a, Value128 b) {
    return {a.high ^ b.high, a.low ^ b.low};
}

enum Source : std::uint8_t { KL, KR, KA, KB };

// One 64-bit subkey: a half of one of KL, KR, KA, KB rotated left by `rotation` bits.
struct SubkeySource {
    Source key;
    std::uint8_t rotation;
    bool low;
};

// The subkeys in encryption order (RFC 3713 2.2, the tables of subkeys for each key length):
// kw1 kw2, k1..k6, ke1 ke2, k7..k12, ke3 ke4, k13..k18, [ke5 ke6, k19..k24,] kw3 kw4.
constexpr SubkeySource kSubkeys128[26] = {
    {KL, 0, false},   {KL, 0, true},  {KA, 0, false},  {KA, 0, true},  {KL, 15, false},  {KL, 15, true},
    {KA, 15, false},  {KA, 15, true}, {KA, 30, false}, {KA, 30, true}, {KL, 45, false},  {KL, 45, true},
    {KA, 45, false},  {KL, 60, true}, {KA, 60, false}, {KA, 60, true}, {KL, 77, false},  {KL, 77, true},
    {KL, 94, false},  {KL, 94, true}, {KA, 94, false}, {KA, 94, true}, {KL, 111, false}, {KL, 111, true},
    {KA, 111, false}, {KA, 111, true}};

constexpr SubkeySource kSubkeys256[34] = {
    {KL, 0, false},   {KL, 0, true},   {KB, 0, false},   {KB, 0, true},  {KR, 15, false}, {KR, 15, true},
    {KA, 15, false},  {KA, 15, true},  {KR, 30, false},  {KR, 30, true}, {KB, 30, false}, {KB, 30, true},
    {KL, 45, false},  {KL, 45, true},  {KA, 45, false},  {KA, 45, true}, {KL, 60, false}, {KL, 60, true},
    {KR, 60, false},  {KR, 60, true},  {KB, 60, false},  {KB, 60, true}, {KL, 77, false}, {KL, 77, true},
    {KA, 77, false},  {KA, 77, true},  {KR, 94, false},  {KR, 94, true}, {KA, 94, false}, {KA, 94, true},
    {KL, 111, false}, {KL, 111, true}, {KB, 111, false}, {KB, 111, true}};

// Fills `subkeys` (two words per subkey) in encryption order; answers the number of subkeys.
std::size_t expandKey(const byte* key, std::size_t keyBytes, std::uint32_t* subkeys) {
    Value128 k[4] = {};
    k[KL] = {loadBE64(key), loadBE64(key + 8)};
    if (keyBytes == 24) {
        k[KR].high = loadBE64(key + 16);
        k[KR].low = ~k[KR].high;
    } else if (keyBytes == 32) {
        k[KR] = {loadBE64(key + 16), loadBE64(key + 24)};
    }
    Value128 d = twoRounds(xor128(k[KL], k[KR]), 0);
    d = twoRounds(xor128(d, k[KL]), 2);
    k[KA] = d;
    k[KB] = twoRounds(xor128(k[KA], k[KR]), 4);

    const bool shortKey = keyBytes == 16;
    const SubkeySource* sources = shortKey ? kSubkeys128 : kSubkeys256;
    const std::size_t count = shortKey ? 26 : 34;
    for (std::size_t i = 0; i < count; ++i) {
        const Value128 rotated = rotl128(k[sources[i].key], sources[i].rotation);
        const std::uint64_t half = sources[i].low ? rotated.low : rotated.high;
        subkeys[2 * i] = static_cast<std::uint32_t>(half >> 32);
        subkeys[2 * i + 1] = static_cast<std::uint32_t>(half);
    }
    return count;
}

// Decryption uses the subkeys in reverse order, each whitening pair keeping its own order
// (kw3 kw4 first, kw1 kw2 last).
void reverseSubkeys(std::uint32_t* subkeys, std::size_t count) {
    for (std::size_t i = 0, j = count - 1; i < j; ++i, --j) {
        std::swap(subkeys[2 * i], subkeys[2 * j]);
        std::swap(subkeys[2 * i + 1], subkeys[2 * j + 1]);
    }
    for (std::size_t first : {std::size_t{0}, count - 2}) {
        std::swap(subkeys[2 * first], subkeys[2 * first + 2]);
        std::swap(subkeys[2 * first + 1], subkeys[2 * first + 3]);
    }
}

#if defined(ZEL_X86_PATHS)
// A run shorter than a batch but at least this long is padded to a whole batch: one batch costs
// about as much as this many single blocks.
constexpr std::size_t kPaddedRunBlocks = 4;
#endif

using Choice = internal::ImplementationChoice<ZELCamellia::Implementation>;

Choice& choice() {
    static Choice instance(ZELCamellia::isImplementationAvailable, {ZELCamellia::Implementation::gfni});
    return instance;
}

}  // namespace

// ---- ZELCamellia --------------------------------------------------------------------------------

ZELCamellia::ZELCamellia() {
    keySize(128);
}

ZELCamellia::ZELCamellia(const ZELRawData& newKey) {
    _initKey(newKey);
    if (m_cipherKey.isEmpty()) keySize(128);
}

ZELCamellia::ZELCamellia(const ZELCamellia& other)
    : WordChainedBlockCipher(other), m_groups(other.m_groups) {}

const char* ZELCamellia::algorithmName() const {
    switch (keySize()) {
        case 128:
            return "CAMELLIA-128";
        case 192:
            return "CAMELLIA-192";
        case 256:
            return "CAMELLIA-256";
        default:
            return "CAMELLIA";
    }
}

void ZELCamellia::keySize(std::uint64_t bits) {
    ZELBlockCipher::keySize(bits);
    switch (keySize()) {
        case 128:
            m_groups = 3;
            break;
        case 192:
        case 256:
            m_groups = 4;
            break;
        default:
            m_groups = 0;
            break;
    }
}

void ZELCamellia::_init_encryption_context() const {
    std::memset(m_subkeys, 0, sizeof m_subkeys);
    const std::uint64_t keyBytes = m_cipherKey.length();
    if (m_groups == 0 || (keyBytes != 16 && keyBytes != 24 && keyBytes != 32)) return;
    expandKey(m_cipherKey.data(), static_cast<std::size_t>(keyBytes), m_subkeys);
}

void ZELCamellia::_init_decryption_context() const {
    _init_encryption_context();
    if (m_mode != kModeCFB && m_groups > 0) reverseSubkeys(m_subkeys, m_groups == 3 ? 26 : 34);
}

// Both directions run the same network; the context holds the subkeys in the order of the operation.
void ZELCamellia::_encryptBlock(const byte* in, byte* out, bool) const {
    cryptBlock(m_subkeys, m_groups, in, out);
}

// Runs of blocks go 64 at a time through the GFNI path where the processor has it.
void ZELCamellia::_encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool) const {
#if defined(ZEL_X86_PATHS)
    if (choice().selected() == Implementation::gfni) {
        const std::size_t batches = blocks / camelliagfni::kBatchBlocks;
        camelliagfni::cryptBatches(m_subkeys, m_groups, in, out, batches);
        const std::size_t done = batches * camelliagfni::kBatchBlocks * kBlockBytes;
        in += done;
        out += done;
        blocks %= camelliagfni::kBatchBlocks;
        if (blocks >= kPaddedRunBlocks) {
            byte batch[camelliagfni::kBatchBlocks * kBlockBytes] = {};
            std::memcpy(batch, in, blocks * kBlockBytes);
            camelliagfni::cryptBatches(m_subkeys, m_groups, batch, batch, 1);
            std::memcpy(out, batch, blocks * kBlockBytes);
            return;
        }
    }
#endif
    for (std::size_t i = 0; i < blocks; ++i, in += kBlockBytes, out += kBlockBytes)
        cryptBlock(m_subkeys, m_groups, in, out);
}

auto ZELCamellia::_chainStep() const {
    return oneBlock(m_subkeys, m_groups);
}

template class internal::WordChainedBlockCipher<ZELCamellia, std::uint64_t, 2, loadBE64, storeBE64>;

void ZELCamellia::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    m_groups = 0;
    std::memset(m_subkeys, 0, sizeof m_subkeys);
}

void ZELCamellia::_copy(const ZELObject& other) {
    ZELBlockCipher::_copy(other);
    m_groups = dynamic_cast<const ZELCamellia&>(other).m_groups;
}

bool ZELCamellia::isImplementationAvailable(Implementation implementation) {
    if (implementation == Implementation::gfni)
        return internal::kX86PathsBuilt && x86Features().avx512bw && x86Features().gfni;
    return implementation == Implementation::portable;
}

bool ZELCamellia::selectImplementation(Implementation implementation) {
    return choice().select(implementation);
}

ZELCamellia::Implementation ZELCamellia::selectedImplementation() {
    return choice().selected();
}

}  // namespace ZELEncryption
}  // namespace ZEL
