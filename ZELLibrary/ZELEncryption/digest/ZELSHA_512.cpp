#include "ZELSHA_512.h"

#include "ZELUtils.h"
#include "internal/ZELCpuFeatures.h"
#include "internal/ZELImplementationChoice.h"
#include "internal/ZELSHA512Compress.h"

namespace ZEL {
namespace ZELEncryption {

namespace {

constexpr std::size_t kDigestLength = 64;

// 0x80 followed by 127 zero bytes: the padding of the 128-byte blocks.
constexpr std::uint8_t sha4_padding[128] = {0x80};

// FIPS 180-2, 5.3.4: the initial hash value H(0).
constexpr std::uint64_t kInitialState[8] = {0x6A09E667F3BCC908, 0xBB67AE8584CAA73B, 0x3C6EF372FE94F82B,
                                            0xA54FF53A5F1D36F1, 0x510E527FADE682D1, 0x9B05688C2B3E6C1F,
                                            0x1F83D9ABFB41BD6B, 0x5BE0CD19137E2179};

using Implementation = ZELSHA_512::Implementation;
using Choice = internal::ImplementationChoice<Implementation>;

Choice& choice() {
    static Choice instance(ZELSHA_512::isImplementationAvailable,
                           {Implementation::avx512, Implementation::avx2});
    return instance;
}

void compress(std::uint64_t* state, const std::uint8_t* blocks, std::size_t count) {
#if defined(ZEL_X86_PATHS)
    switch (choice().selected()) {
        case Implementation::avx512:
            return internal::sha512CompressAvx512(state, blocks, count);
        case Implementation::avx2:
            return internal::sha512CompressAvx2(state, blocks, count);
        case Implementation::portable:
            break;
    }
#endif
    internal::sha512CompressPortable(state, blocks, count);
}

}  // namespace

ZELSHA_512::ZELSHA_512() : ZELHashEncryption(kDigestLength) {
    m_context.clear();
}

void ZELSHA_512::defaultStatus() {
    ZELHashEncryption::defaultStatus();
    m_context.clear();
}

void ZELSHA_512::_start() {
    m_context.clear();
    std::copy(std::begin(kInitialState), std::end(kInitialState), m_context.state);
}

void ZELSHA_512::_feed(const std::uint8_t* bytes, std::uint64_t length) {
    m_context.update(bytes, length, compress);
}

// Padding to 112 bytes past a block boundary, then the bit length as 16 big-endian bytes.
void ZELSHA_512::_finish() {
    std::uint8_t length[16];
    storeBE64(length, m_context.bitCountHigh());
    storeBE64(length + 8, m_context.bitCountLow());
    const std::size_t last = m_context.pending();
    _feed(sha4_padding, last < 112 ? 112 - last : 240 - last);
    _feed(length, sizeof length);
    for (int i = 0; i < 8; ++i) storeBE64(m_digest.data() + 8 * i, m_context.state[i]);
}

// The schedule's vector forms use BMI1 and BMI2 in the rounds as well.
bool ZELSHA_512::isImplementationAvailable(Implementation implementation) {
    const X86Features& cpu = x86Features();
    switch (implementation) {
        case Implementation::portable:
            return true;
        case Implementation::avx2:
            return internal::kX86PathsBuilt && cpu.avx2 && cpu.bmi2;
        case Implementation::avx512:
            return internal::kX86PathsBuilt && cpu.avx512bw && cpu.avx512vl && cpu.bmi2;
    }
    return false;
}

bool ZELSHA_512::selectImplementation(Implementation implementation) {
    return choice().select(implementation);
}

ZELSHA_512::Implementation ZELSHA_512::selectedImplementation() {
    return choice().selected();
}

}  // namespace ZELEncryption
}  // namespace ZEL
