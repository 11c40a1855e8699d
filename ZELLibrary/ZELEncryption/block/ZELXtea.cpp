#include "ZELXtea.h"

#include <algorithm>

#include "ZELUtils.h"
#include "internal/ZELBlockWords.h"
#include "internal/ZELImplementationChoice.h"
#include "internal/ZELWordPairs.h"
#include "internal/ZELXteaRounds.h"

namespace ZEL {
namespace ZELEncryption {

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9;
constexpr std::uint64_t kKeyBytes = 16;
constexpr std::size_t kCycles = ZELXtea::kCycles;
static_assert(kCycles == internal::xtea::kCycles, "one cycle count");

// The key terms of a cycle's two half-rounds; the sum grows by delta between them.
inline std::uint32_t firstKeyTerm(const std::uint32_t* key, std::uint32_t sum) {
    return sum + key[sum & 3];
}
inline std::uint32_t secondKeyTerm(const std::uint32_t* key, std::uint32_t sum) {
    return sum + key[sum >> 11 & 3];
}

// One block as its words, encrypted in place: the step of the serial CBC and CFB runs. It forms
// each round's key term from the key words and the running sum, as the cipher is written, rather
// than reading the precomputed terms: measured a few per cent faster on one block's chain, whose
// length is the same either way (the extra work lies beside it).
auto oneBlock(const std::uint32_t* key) {
    return [key](std::uint32_t(&w)[2]) {
        std::uint32_t v0 = w[0], v1 = w[1], sum = 0;
        for (std::size_t cycle = 0; cycle < kCycles; ++cycle) {
            v0 += internal::xtea::mix(v1) ^ firstKeyTerm(key, sum);
            sum += kDelta;
            v1 += internal::xtea::mix(v0) ^ secondKeyTerm(key, sum);
        }
        w[0] = v0;
        w[1] = v1;
    };
}

using Choice = internal::ImplementationChoice<ZELXtea::Implementation>;

Choice& choice() {
    static Choice instance(
        ZELXtea::isImplementationAvailable,
        {ZELXtea::Implementation::avx512, ZELXtea::Implementation::avx2, ZELXtea::Implementation::portable});
    return instance;
}

// The leading blocks the selected x86 path takes; the portable path does the rest.
std::size_t cryptBlocksX86(const std::uint32_t* k, const byte* in, byte* out, std::size_t blocks,
                           bool decrypt) {
#if defined(ZEL_X86_PATHS)
    switch (choice().selected()) {
        case ZELXtea::Implementation::avx512:
            return internal::xtea::cryptBlocksAVX512(k, in, out, blocks, decrypt);
        case ZELXtea::Implementation::avx2:
            return internal::xtea::cryptBlocksAVX2(k, in, out, blocks, decrypt);
        case ZELXtea::Implementation::portable:
            break;
    }
#else
    (void)k, (void)in, (void)out, (void)blocks, (void)decrypt;
#endif
    return 0;
}

}  // namespace

ZELXtea::ZELXtea() {
    keySize(128);
}

ZELXtea::ZELXtea(const ZELRawData& newKey) : ZELXtea() {
    _initKey(newKey);
}

void ZELXtea::_initKey(const ZELRawData& newKey) {
    if (newKey.isEmpty()) return;
    if (m_cipherKey.length() != kKeyBytes) {
        setError(invalidSourceErr);
        return;
    }
    m_key = ZELRawData(newKey);
    m_cipherKey.zeroed();
    std::memcpy(m_cipherKey.data(), newKey.data(),
                static_cast<std::size_t>(std::min(newKey.length(), kKeyBytes)));
}

// The sum starts at 0 and grows by delta once per cycle (between the two halves); decryption meets
// the same sums in reverse, from 32 x delta down.
void ZELXtea::_init_encryption_context() const {
    if (m_cipherKey.length() != kKeyBytes) return;
    for (std::size_t i = 0; i < 4; ++i) m_keyWords[i] = loadBE32(m_cipherKey.data() + 4 * i);
    std::uint32_t sum = 0;
    for (std::size_t cycle = 0; cycle < kCycles; ++cycle) {
        m_roundKeys[2 * cycle] = firstKeyTerm(m_keyWords, sum);
        sum += kDelta;
        m_roundKeys[2 * cycle + 1] = secondKeyTerm(m_keyWords, sum);
    }
}

void ZELXtea::_init_decryption_context() const {
    _init_encryption_context();
}

void ZELXtea::_encryptBlock(const byte* in, byte* out, bool decrypt) const {
    internal::cryptGroups<internal::OneBlock, 1>(internal::xtea::rounds(m_roundKeys, decrypt), in, out);
}

void ZELXtea::_encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const {
    const std::size_t done = cryptBlocksX86(m_roundKeys, in, out, blocks, decrypt);
    internal::cryptRun<internal::OneBlock, 4>(internal::xtea::rounds(m_roundKeys, decrypt), in + 8 * done,
                                              out + 8 * done, blocks - done);
}

auto ZELXtea::_chainStep() const {
    return oneBlock(m_keyWords);
}

template class internal::WordChainedBlockCipher<ZELXtea, std::uint32_t, 2, loadBE32, storeBE32>;

void ZELXtea::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    std::fill(std::begin(m_roundKeys), std::end(m_roundKeys), 0u);
    std::fill(std::begin(m_keyWords), std::end(m_keyWords), 0u);
}

bool ZELXtea::isImplementationAvailable(Implementation implementation) {
    return internal::isWidthAvailable(implementation);
}

bool ZELXtea::selectImplementation(Implementation implementation) {
    return choice().select(implementation);
}

ZELXtea::Implementation ZELXtea::selectedImplementation() {
    return choice().selected();
}

}  // namespace ZELEncryption
}  // namespace ZEL
