#include "ZELLucifer.h"

#include <algorithm>
#include <cstring>

namespace ZEL {
namespace ZELEncryption {

namespace {

// Sorkin's DATA statements: the S-boxes S0 and S1 (index = 4-bit input), the diffusion pattern O
// and the bit permutation PR (bit columns, 0 = most significant bit of a byte).
constexpr unsigned kS0[16] = {0xC, 0xF, 0x7, 0xA, 0xE, 0xD, 0xB, 0x0, 0x2, 0x6, 0x3, 0x1, 0x9, 0x4, 0x5, 0x8};
constexpr unsigned kS1[16] = {0x7, 0x2, 0xE, 0x9, 0x3, 0xB, 0x0, 0x4, 0xC, 0xD, 0x1, 0xA, 0x6, 0xF, 0x8, 0x5};
constexpr int kDiffusion[8] = {7, 6, 2, 1, 5, 0, 3, 4};
constexpr int kPermutation[8] = {2, 5, 4, 0, 3, 1, 7, 6};

constexpr unsigned reverseBits(unsigned x, int width) {
    unsigned r = 0;
    for (int i = 0; i < width; ++i) r |= ((x >> i) & 1u) << (width - 1 - i);
    return r;
}

// Sorkin reads each nibble most significant bit last: the S-box input is the reversed nibble. With
// control bit 0 the low nibble goes through S0 and the high one through S1; with 1 they swap.
constexpr unsigned confuse(unsigned x, unsigned control) {
    const unsigned low = reverseBits(x & 0xF, 4), high = reverseBits(x >> 4, 4);
    return control ? (kS0[high] | kS1[low] << 4) : (kS0[low] | kS1[high] << 4);
}

// Byte u through the fixed permutation and spread over the other half: bit column kk of the result
// (0 = most significant) takes bit PR[kk] of u (0 = least significant) and lands in byte O[kk] of the
// half, held as the little-endian 64-bit word of its bytes.
constexpr std::uint64_t diffuse(unsigned u) {
    std::uint64_t word = 0;
    for (int kk = 0; kk < 8; ++kk)
        if ((u >> kPermutation[kk]) & 1u) word |= std::uint64_t{1} << (8 * kDiffusion[kk] + 7 - kk);
    return word;
}

// confuse then diffuse, for byte position 0 of a half; position jj is this word rotated by jj bytes.
struct RoundTable {
    std::uint64_t word[2][256];
};
constexpr RoundTable makeRoundTable() {
    RoundTable t{};
    for (unsigned control = 0; control < 2; ++control)
        for (unsigned x = 0; x < 256; ++x) t.word[control][x] = diffuse(confuse(x, control));
    return t;
}
constexpr RoundTable kRoundTable = makeRoundTable();

// The round function of the half `source`: diffusion is linear, so the key bytes' share is the
// precomputed keyTerm.
inline std::uint64_t roundFunction(std::uint64_t source, const ZELLucifer::RoundKey& key) {
    std::uint64_t f = key.keyTerm;
    for (int jj = 0; jj < 8; ++jj) {
        const unsigned control = key.controlBits >> jj & 1u;
        f ^= rotl64(kRoundTable.word[control][(source >> (8 * jj)) & 0xFF], 8 * jj);
    }
    return f;
}

}  // namespace

ZELLucifer::ZELLucifer() {
    keySize(128);
}

ZELLucifer::ZELLucifer(const ZELRawData& key) {
    keySize(128);
    this->key(key);
}

void ZELLucifer::_initKey(const ZELRawData& newKey) {
    m_key = ZELRawData(newKey);
    if (m_cipherKey.isEmpty()) {
        setError(invalidSourceErr);
        return;
    }
    m_cipherKey.zeroed();
    std::memcpy(m_cipherKey.data(), newKey.data(),
                static_cast<std::size_t>(std::min<std::uint64_t>(newKey.length(), 16)));
}

void ZELLucifer::_init_encryption_context() const {
    buildSchedule(false);
}

void ZELLucifer::_init_decryption_context() const {
    buildSchedule(m_mode != kModeCFB);
}

// Sorkin's key rotation: encryption round r reads key bytes 7r .. 7r + 7 (mod 16) and takes its
// control bits from byte 7r; decryption round r starts at byte 9r + 9, which walks the same keys
// backwards.
void ZELLucifer::buildSchedule(bool decryption) const {
    byte key[16] = {};
    std::memcpy(key, m_cipherKey.data(),
                static_cast<std::size_t>(std::min<std::uint64_t>(m_cipherKey.length(), 16)));
    for (int r = 0; r < 16; ++r) {
        const int start = decryption ? (9 * r + 9) % 16 : 7 * r % 16;
        RoundKey& k = m_schedule[r];
        k.controlBits = static_cast<std::uint8_t>(reverseBits(key[start], 8));
        k.keyTerm = 0;
        for (int jj = 0; jj < 8; ++jj)
            k.keyTerm ^= rotl64(diffuse(reverseBits(key[(start + jj) % 16], 8)), 8 * jj);
    }
}

// Round r changes one half from the other, alternately; after the last round the halves swap.
void ZELLucifer::_encryptBlock(const byte* in, byte* out, bool /*decrypt*/) const {
    std::uint64_t half[2] = {loadLE64(in), loadLE64(in + 8)};
    for (int r = 0; r < 16; ++r) half[r & 1] ^= roundFunction(half[1 - (r & 1)], m_schedule[r]);
    storeLE64(out, half[1]);
    storeLE64(out + 8, half[0]);
}

void ZELLucifer::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    std::memset(m_schedule, 0, sizeof m_schedule);
}

void ZELLucifer::_copy(const ZELObject& other) {
    ZELBlockCipher::_copy(other);
    std::memcpy(m_schedule, dynamic_cast<const ZELLucifer&>(other).m_schedule, sizeof m_schedule);
}

}  // namespace ZELEncryption
}  // namespace ZEL
