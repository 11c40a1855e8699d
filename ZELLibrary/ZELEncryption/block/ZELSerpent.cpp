/*
 * Implements Serpent on four little-endian words per block. _init_encryption_context pads the key
 * to 256 bits, expands it into 132 prekeys and passes each group of four through an S-box, giving
 * 33 round keys. Single blocks run the portable bitsliced rounds. Runs of blocks go through the
 * AVX2 and SSE2 routines when those are selected, with the rest done one block at a time. CBC and
 * CFB encryption keep the chaining block in registers, through AVX-512 when selected or through
 * the generic runs with the portable one-block step. The process-wide choice is read as each run
 * starts.
 */
#include "ZELSerpent.h"

#include <cstring>

#include "internal/ZELBlockWords.h"
#include "internal/ZELCpuFeatures.h"
#include "internal/ZELImplementationChoice.h"
#include "internal/ZELSerpentRounds.h"
#include "internal/ZELSerpentSimd.h"

namespace ZEL {
namespace ZELEncryption {

namespace {

constexpr std::uint32_t kGoldenRatio = 0x9E3779B9;

using Implementation = ZELSerpent::Implementation;
using Choice = internal::ImplementationChoice<Implementation>;

// The one-block AVX-512 path is never the default (see ZELSerpent.h).
bool isPreferred(Implementation implementation) {
    // The choice can still select avx512 explicitly; it is just left out of the automatic
    // preference.
    return implementation != Implementation::avx512 && ZELSerpent::isImplementationAvailable(implementation);
}

Choice& choice() {
    static Choice instance(ZELSerpent::isImplementationAvailable, isPreferred,
                           {Implementation::avx512, Implementation::avx2, Implementation::sse2});
    return instance;
}

// One block as its words, encrypted in place: the step of the portable serial CBC and CFB runs.
auto oneBlock(const std::uint32_t* roundKeys) {
    // Captures a raw pointer to the round keys, which must stay in place for the whole run.
    return [roundKeys](std::uint32_t(&x)[4]) {
        internal::serpent::encryptRounds(x[0], x[1], x[2], x[3], roundKeys);
    };
}

// Round key i is S-box (3 - i) mod 8 applied to prekeys 4i..4i+3.
void substituteRoundKey(std::uint32_t* k, int i) {
    using namespace internal::serpent;
    // (35 - i) % 8 equals (3 - i) mod 8 without a negative operand for i up to 32. Example: i = 0
    // gives S-box 3, i = 4 gives 7, i = 32 gives 3.
    switch ((35 - i) % 8) {
        case 0:
            sBox0(k[0], k[1], k[2], k[3]);
            break;
        case 1:
            sBox1(k[0], k[1], k[2], k[3]);
            break;
        case 2:
            sBox2(k[0], k[1], k[2], k[3]);
            break;
        case 3:
            sBox3(k[0], k[1], k[2], k[3]);
            break;
        case 4:
            sBox4(k[0], k[1], k[2], k[3]);
            break;
        case 5:
            sBox5(k[0], k[1], k[2], k[3]);
            break;
        case 6:
            sBox6(k[0], k[1], k[2], k[3]);
            break;
        default:
            sBox7(k[0], k[1], k[2], k[3]);
            break;
    }
}

}  // namespace

// A short key is extended by one 1 bit above its last bit, then zeros, to 256 bits; the 132 prekeys
// follow the affine recurrence of the submission and pass through the S-boxes four words at a time.
void ZELSerpent::_init_encryption_context() const {
    // 8 key words plus 132 prekeys; the zero start makes the padding past the marker bit zero.
    std::uint32_t w[140] = {};
    const int words = internal::loadKeyWordsLE(m_cipherKey, w, 8);
    // Only a key of fewer than 8 words gets the marker. Example: a 128-bit key has 4 words, so
    // w[4] = 1.
    if (words < 8) w[words] = 1;
    // Each prekey uses the 8 words before it: offsets 0, 3, 5 and 7 from i, plus the constant and
    // the index.
    for (int i = 0; i < 132; ++i)
        w[i + 8] =
            rotl32(w[i] ^ w[i + 3] ^ w[i + 5] ^ w[i + 7] ^ kGoldenRatio ^ static_cast<std::uint32_t>(i), 11);
    std::memcpy(m_roundKeys, w + 8, sizeof m_roundKeys);
    // Round key i covers words 4i to 4i + 3.
    for (int i = 0; i < 33; ++i) substituteRoundKey(m_roundKeys + 4 * i, i);
}

void ZELSerpent::_encryptBlock(const byte* in, byte* out, bool decrypt) const {
    std::uint32_t x[4];
    internal::loadBlockLE(in, x);
    if (decrypt)
        internal::serpent::decryptRounds(x[0], x[1], x[2], x[3], m_roundKeys);
    else
        internal::serpent::encryptRounds(x[0], x[1], x[2], x[3], m_roundKeys);
    internal::storeBlockLE(out, x);
}

void ZELSerpent::_encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const {
    std::size_t done = 0;
#if defined(ZEL_X86_PATHS)
    // Read once per run, so a change of selection takes effect at the next run.
    const Implementation implementation = choice().selected();
    if (implementation == Implementation::avx2 || implementation == Implementation::avx512)
        done = internal::serpentBlocksAVX2(m_roundKeys, in, out, blocks, decrypt);
    if (implementation != Implementation::portable)
        done +=
            internal::serpentBlocksSSE2(m_roundKeys, in + 16 * done, out + 16 * done, blocks - done, decrypt);
#endif
    // Finishes whatever the SIMD stages left one block at a time, or the whole run on the portable
    // path.
    for (; done < blocks; ++done) _encryptBlock(in + 16 * done, out + 16 * done, decrypt);
}

void ZELSerpent::_encryptBlocksCBC(const byte* in, byte* out, std::size_t blocks, byte* iv,
                                   bool decrypt) const {
    // Only encryption is serial; decryption is passed to the framework's run.
    if (decrypt)
        ZELBlockCipher::_encryptBlocksCBC(in, out, blocks, iv, true);
    else
        _chainEncrypt(in, out, blocks, iv, false);
}

void ZELSerpent::_encryptBlocksCFB(const byte* in, byte* out, std::size_t blocks, byte* iv,
                                   bool decrypt) const {
    if (decrypt)
        ZELBlockCipher::_encryptBlocksCFB(in, out, blocks, iv, true);
    else
        _chainEncrypt(in, out, blocks, iv, true);
}

void ZELSerpent::_chainEncrypt(const byte* in, byte* out, std::size_t blocks, byte* iv, bool cfb) const {
#if defined(ZEL_X86_PATHS)
    if (choice().selected() == Implementation::avx512)
        return internal::serpentChainEncryptAVX512(m_roundKeys, in, out, blocks, iv, cfb);
#endif
    // The generic runs load and store the chaining block as four little-endian words and call the
    // one-block step for each block.
    if (cfb)
        internal::cfbEncryptRun<std::uint32_t, 4, loadLE32, storeLE32>(in, out, blocks, iv,
                                                                       oneBlock(m_roundKeys));
    else
        internal::cbcEncryptRun<std::uint32_t, 4, loadLE32, storeLE32>(in, out, blocks, iv,
                                                                       oneBlock(m_roundKeys));
}

void ZELSerpent::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    // Clears every round key; a new context must be built before use.
    std::memset(m_roundKeys, 0, sizeof m_roundKeys);
}

void ZELSerpent::_copy(const ZELObject& other) {
    ZELBlockCipher::_copy(other);
    const auto& cipher = dynamic_cast<const ZELSerpent&>(other);
    std::memcpy(m_roundKeys, cipher.m_roundKeys, sizeof m_roundKeys);
}

bool ZELSerpent::isImplementationAvailable(Implementation implementation) {
    const X86Features& cpu = x86Features();
    switch (implementation) {
        case Implementation::portable:
            return true;
        case Implementation::sse2:
            return internal::kX86PathsBuilt;
        case Implementation::avx2:
            return internal::kX86PathsBuilt && cpu.avx2;
        case Implementation::avx512:
            // The AVX-512 path also needs AVX2.
            return internal::kX86PathsBuilt && cpu.avx2 && cpu.avx512vl;
    }
    // Reached only by a value outside the enumeration, since every listed case returns.
    return false;
}

bool ZELSerpent::selectImplementation(Implementation implementation) {
    return choice().select(implementation);
}

ZELSerpent::Implementation ZELSerpent::selectedImplementation() {
    return choice().selected();
}

}  // namespace ZELEncryption
}  // namespace ZEL
