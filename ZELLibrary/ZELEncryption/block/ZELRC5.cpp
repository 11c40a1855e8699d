/*
 * Implements RC5 on 32-bit words. A key table S of 2 x rounds + 2 words is expanded from the
 * cipher key by mixing it with a fixed arithmetic sequence, and the same table serves both
 * directions. Each block is loaded as two little-endian words, run through the add, xor and rotate
 * rounds (forward or reversed), and stored back; runs of blocks go four abreast, then one at a
 * time. rounds() sizes the table and _init_encryption_context fills it, so changing the round
 * count leaves the table zeroed until the context is built again.
 */
#include "ZELRC5.h"

#include <algorithm>
#include <ostream>

#include "ZELUtils.h"
#include "internal/ZELBlockWords.h"

namespace ZEL {
namespace ZELEncryption {

namespace {

constexpr std::uint32_t kP32 = 0xB7E15163;  // Odd((e - 2) x 2^32)
constexpr std::uint32_t kQ32 = 0x9E3779B9;  // Odd((phi - 1) x 2^32)
// 64 words of 4 bytes give room for 256 bytes, one more than the largest key allowed.
constexpr std::size_t kMaxKeyWords = 64;    // 255 key bytes

// N independent blocks side by side, as words A and B; s holds 2 x rounds + 2 words.
template <std::size_t N>
[[gnu::always_inline]] inline void encryptWords(const std::uint32_t* s, std::uint32_t rounds,
                                                std::uint32_t (&a)[N], std::uint32_t (&b)[N]) {
    // Pre-whitening: S[0] and S[1] are added before the first round.
    for (std::size_t n = 0; n < N; ++n) {
        a[n] += s[0];
        b[n] += s[1];
    }
    for (std::uint32_t i = 1; i <= rounds; ++i) {
        // The rotation amount is b[n]; rotl32 takes it as given, so only its low bits can matter
        // for a 32-bit word.
        for (std::size_t n = 0; n < N; ++n) a[n] = rotl32(a[n] ^ b[n], b[n]) + s[2 * i];
        for (std::size_t n = 0; n < N; ++n) b[n] = rotl32(b[n] ^ a[n], a[n]) + s[2 * i + 1];
    }
}

template <std::size_t N>
void decryptWords(const std::uint32_t* s, std::uint32_t rounds, std::uint32_t (&a)[N],
                  std::uint32_t (&b)[N]) {
    // Runs the rounds from the last to the first. The index is unsigned, so with 0 rounds the test
    // fails at once and no round runs.
    for (std::uint32_t i = rounds; i >= 1; --i) {
        // Each step undoes the encryption step in reverse order: subtract the table word, rotate
        // right by the same amount, then xor.
        for (std::size_t n = 0; n < N; ++n) b[n] = rotr32(b[n] - s[2 * i + 1], a[n]) ^ a[n];
        for (std::size_t n = 0; n < N; ++n) a[n] = rotr32(a[n] - s[2 * i], b[n]) ^ b[n];
    }
    // Undoes the pre-whitening last, after all rounds.
    for (std::size_t n = 0; n < N; ++n) {
        a[n] -= s[0];
        b[n] -= s[1];
    }
}

template <std::size_t N>
void cryptBlocks(const std::uint32_t* s, std::uint32_t rounds, const byte* in, byte* out, bool decrypt) {
    // N is a template constant, so the word arrays stay on the stack and the per-block loops can
    // be unrolled.
    std::uint32_t a[N], b[N];
    for (std::size_t n = 0; n < N; ++n) {
        // Each 8-byte block gives A from bytes 0 to 3 and B from bytes 4 to 7, little-endian.
        a[n] = loadLE32(in + 8 * n);
        b[n] = loadLE32(in + 8 * n + 4);
    }
    if (decrypt)
        decryptWords<N>(s, rounds, a, b);
    else
        encryptWords<N>(s, rounds, a, b);
    for (std::size_t n = 0; n < N; ++n) {
        storeLE32(out + 8 * n, a[n]);
        storeLE32(out + 8 * n + 4, b[n]);
    }
}

// One block as its words, encrypted in place: the step of the serial CBC and CFB runs.
auto oneBlock(const std::uint32_t* s, std::uint32_t rounds) {
    // The lambda holds a raw pointer into the key table, so the table must not be resized by
    // rounds() while a chain run uses it.
    return [s, rounds](std::uint32_t(&w)[2]) {
        std::uint32_t a[1] = {w[0]};
        std::uint32_t b[1] = {w[1]};
        encryptWords<1>(s, rounds, a, b);
        w[0] = a[0];
        w[1] = b[0];
    };
}

}  // namespace

ZELRC5::ZELRC5() {
    // Gives a default-built cipher a 128-bit key size, so a later key of another length is cut or
    // zero-padded to 16 bytes rather than choosing its own size.
    keySize(128);
    rounds(kDefaultRounds);
}

ZELRC5::ZELRC5(const ZELRawData& newKey) {
    _initKey(newKey);
    rounds(kDefaultRounds);
}

void ZELRC5::rounds(std::uint32_t newRounds) {
    // Out-of-range counts are ignored with no error. An equal count returns early, which keeps the
    // current table contents.
    if (newRounds == m_rounds || newRounds > kMaxRounds) return;
    m_table.assign(2 * static_cast<std::size_t>(newRounds) + 2, 0);
    m_rounds = newRounds;
}

void ZELRC5::_initKey(const ZELRawData& newKey) {
    if (newKey.isEmpty()) return;
    m_key = ZELRawData(newKey);
    // Only a cipher with no cipher key yet takes 8 x the key length as its size. Example: a
    // 10-byte key on a key-built cipher gives 80 bits. Keys over 255 bytes fail
    // _isKeySizeAvailable and reach the error below.
    if (m_cipherKey.isEmpty() && _isKeySizeAvailable(8 * newKey.length())) keySize(8 * newKey.length());
    if (m_cipherKey.isEmpty()) {
        setError(invalidSourceErr);
        return;
    }
    // Zeroing first means a key shorter than the cipher key leaves zero bytes at the end.
    m_cipherKey.zeroed();
    std::memcpy(m_cipherKey.data(), newKey.data(),
                static_cast<std::size_t>(std::min(newKey.length(), m_cipherKey.length())));
}

void ZELRC5::_init_encryption_context() const {
    const std::size_t keyBytes = static_cast<std::size_t>(m_cipherKey.length());
    std::uint32_t keyWords[kMaxKeyWords] = {};
    // A zero-length key still counts as one (all-zero) word, so the mixing loop below never takes
    // j modulo 0.
    const std::size_t c = std::max<std::size_t>(1, (keyBytes + 3) / 4);
    // Packs the key bytes little-endian into words: byte i goes to word i / 4 at bit 8 x (i % 4).
    for (std::size_t i = 0; i < keyBytes && i < 4 * kMaxKeyWords; ++i)
        keyWords[i / 4] |= std::uint32_t{m_cipherKey.data()[i]} << (8 * (i % 4));

    const std::size_t t = m_table.size();
    m_table[0] = kP32;
    // S starts as P, P + Q, P + 2Q and so on, with arithmetic modulo 2^32.
    for (std::size_t i = 1; i < t; ++i) m_table[i] = m_table[i - 1] + kQ32;

    std::uint32_t a = 0, b = 0;
    std::size_t i = 0, j = 0;
    // Three passes over the longer of S and the key words. Example: a 16-byte key with 12 rounds
    // gives c = 4, t = 26 and 78 steps.
    for (std::size_t step = 0, steps = 3 * std::max(t, c); step < steps; ++step) {
        a = m_table[i] = rotl32(m_table[i] + a + b, 3);
        b = keyWords[j] = rotl32(keyWords[j] + a + b, a + b);
        i = (i + 1) % t;
        j = (j + 1) % c;
    }
}

void ZELRC5::_init_decryption_context() const {
    // RC5 decrypts with the same table as it encrypts, so building it once serves both directions.
    _init_encryption_context();
}

void ZELRC5::_encryptBlock(const byte* in, byte* out, bool decrypt) const {
    cryptBlocks<1>(m_table.data(), m_rounds, in, out, decrypt);
}

void ZELRC5::_encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const {
    const std::uint32_t* s = m_table.data();
    // Example: 7 blocks run as one group of four, then three single blocks.
    for (; blocks >= 4; blocks -= 4, in += 32, out += 32) cryptBlocks<4>(s, m_rounds, in, out, decrypt);
    for (; blocks > 0; --blocks, in += 8, out += 8) cryptBlocks<1>(s, m_rounds, in, out, decrypt);
}

auto ZELRC5::_chainStep() const {
    return oneBlock(m_table.data(), m_rounds);
}

// Explicit instantiation, matching the extern template declaration in the header.
template class internal::WordChainedBlockCipher<ZELRC5, std::uint32_t, 2, loadLE32, storeLE32>;

void ZELRC5::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    // The zero fill runs before rounds() because rounds() returns early when the count is already
    // 12 and so would not clear the table.
    std::fill(m_table.begin(), m_table.end(), 0u);
    keySize(128);
    rounds(kDefaultRounds);
}

void ZELRC5::_copy(const ZELObject& other) {
    ZELBlockCipher::_copy(other);
    // Only the round count is taken from the other cipher, which sizes this table; the table's
    // contents are not copied here.
    rounds(dynamic_cast<const ZELRC5&>(other).m_rounds);
}

void ZELRC5::_readableDescription(std::ostream& stream) const {
    ZELBlockCipher::_readableDescription(stream);
    // Adds the round count after the base description.
    stream << "<rounds>" << m_rounds << "</rounds>\n";
}

}  // namespace ZELEncryption
}  // namespace ZEL
