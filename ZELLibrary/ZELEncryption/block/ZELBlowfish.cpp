#include "ZELBlowfish.h"

#include <algorithm>

#include "ZELUtils.h"
#include "internal/ZELBlockWords.h"
#include "internal/ZELBlowfishRounds.h"
#include "internal/ZELBlowfishTables.h"
#include "internal/ZELCpuFeatures.h"
#include "internal/ZELImplementationChoice.h"
#include "internal/ZELWordPairs.h"

namespace ZEL {
namespace ZELEncryption {

namespace {

constexpr std::size_t kRounds = ZELBlowfish::kRounds;
static_assert(kRounds == internal::blowfish::kRounds, "one round count");
using SBoxes = std::uint32_t[4][256];

// The S-boxes read one word at a time.
class Tables {
  public:
    explicit Tables(const SBoxes& s) : m_s(s) {}
    std::uint32_t operator()(int j, std::uint32_t index) const { return m_s[j][index]; }

  private:
    const SBoxes& m_s;
};

// One block as its words, encrypted in place: the step of the serial CBC and CFB runs.
auto oneBlock(const std::uint32_t* p, const SBoxes& s) {
    return [p, &s](std::uint32_t(&w)[2]) {
        std::uint32_t l[1] = {w[0]};
        std::uint32_t r[1] = {w[1]};
        internal::blowfish::cryptWords<false>(p, Tables(s), l, r);
        w[0] = l[0];
        w[1] = r[0];
    };
}

using Choice = internal::ImplementationChoice<ZELBlowfish::Implementation>;

// The gather paths are the default only where gathers are fast (see X86Features::fastGathers).
bool isPreferred(ZELBlowfish::Implementation implementation) {
    const bool gathers = implementation == ZELBlowfish::Implementation::avx2 ||
                         implementation == ZELBlowfish::Implementation::avx512;
    return ZELBlowfish::isImplementationAvailable(implementation) && (!gathers || x86Features().fastGathers);
}

Choice& choice() {
    static Choice instance(ZELBlowfish::isImplementationAvailable, isPreferred,
                           {ZELBlowfish::Implementation::avx512vbmi, ZELBlowfish::Implementation::avx512,
                            ZELBlowfish::Implementation::avx2, ZELBlowfish::Implementation::portable});
    return instance;
}

// The leading blocks the selected x86 path takes; the portable path does the rest.
std::size_t cryptBlocksX86(const std::uint32_t* p, const SBoxes& s, const std::uint8_t (*sliced)[4][256],
                           const byte* in, byte* out, std::size_t blocks, bool decrypt) {
#if defined(ZEL_X86_PATHS)
    switch (choice().selected()) {
        case ZELBlowfish::Implementation::avx512vbmi:
            return internal::blowfish::cryptBlocksVBMI(p, sliced, in, out, blocks, decrypt);
        case ZELBlowfish::Implementation::avx512:
            return internal::blowfish::cryptBlocksAVX512(p, s, in, out, blocks, decrypt);
        case ZELBlowfish::Implementation::avx2:
            return internal::blowfish::cryptBlocksAVX2(p, s, in, out, blocks, decrypt);
        case ZELBlowfish::Implementation::portable:
            break;
    }
#else
    (void)p, (void)s, (void)sliced, (void)in, (void)out, (void)blocks, (void)decrypt;
#endif
    return 0;
}

// The key length chosen by the first key of a cipher without key size.
std::uint64_t firstKeyBytes(std::uint64_t length) {
    if (length < 5) return 4;
    if (length < 56) return (length + 7) / 8 * 8;
    return 56;
}

}  // namespace

ZELBlowfish::ZELBlowfish(const ZELRawData& newKey) {
    _initKey(newKey);
}

void ZELBlowfish::_initKey(const ZELRawData& newKey) {
    if (newKey.isEmpty()) return;
    m_key = ZELRawData(newKey);
    if (m_cipherKey.isEmpty()) keySize(firstKeyBytes(newKey.length()) * 8);
    if (m_cipherKey.isEmpty()) {
        setError(invalidSourceErr);
        return;
    }
    m_cipherKey.zeroed();
    std::memcpy(m_cipherKey.data(), newKey.data(),
                static_cast<std::size_t>(std::min(newKey.length(), m_cipherKey.length())));
}

// P xor the key cycled as big-endian words, then the all-zero block encrypted again and again,
// each result replacing the next two words of P and then of the S-boxes.
void ZELBlowfish::_init_encryption_context() const {
    const std::size_t keyLength = static_cast<std::size_t>(m_cipherKey.length());
    if (keyLength == 0) return;
    const byte* key = m_cipherKey.data();
    std::size_t next = 0;
    for (std::size_t i = 0; i < kRounds + 2; ++i) {
        std::uint32_t word = 0;
        for (int b = 0; b < 4; ++b, next = (next + 1) % keyLength) word = word << 8 | key[next];
        m_schedule.p[i] = internal::kBlowfishInitialP[i] ^ word;
    }
    std::memcpy(m_schedule.s, internal::kBlowfishInitialS, sizeof m_schedule.s);
    std::uint32_t block[2] = {0, 0};
    const auto encrypt = oneBlock(m_schedule.p, m_schedule.s);
    auto fill = [&](std::uint32_t* words, std::size_t count) {
        for (std::size_t i = 0; i < count; i += 2) {
            encrypt(block);
            words[i] = block[0];
            words[i + 1] = block[1];
        }
    };
    fill(m_schedule.p, kRounds + 2);
    for (auto& box : m_schedule.s) fill(box, 256);
    for (std::size_t j = 0; j < 4; ++j)
        for (std::size_t k = 0; k < 4; ++k)
            for (std::size_t x = 0; x < 256; ++x)
                m_schedule.sliced[j][k][x] = static_cast<std::uint8_t>(m_schedule.s[j][x] >> (8 * k));
}

void ZELBlowfish::_init_decryption_context() const {
    _init_encryption_context();
}

void ZELBlowfish::_encryptBlock(const byte* in, byte* out, bool decrypt) const {
    const Tables tables(m_schedule.s);
    internal::cryptGroups<internal::OneBlock, 1>(internal::blowfish::rounds(m_schedule.p, tables, decrypt),
                                                 in, out);
}

void ZELBlowfish::_encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const {
    const std::size_t done =
        cryptBlocksX86(m_schedule.p, m_schedule.s, m_schedule.sliced, in, out, blocks, decrypt);
    const Tables tables(m_schedule.s);
    internal::cryptRun<internal::OneBlock, 4>(internal::blowfish::rounds(m_schedule.p, tables, decrypt),
                                              in + 8 * done, out + 8 * done, blocks - done);
}

auto ZELBlowfish::_chainStep() const {
    return oneBlock(m_schedule.p, m_schedule.s);
}

template class internal::WordChainedBlockCipher<ZELBlowfish, std::uint32_t, 2, loadBE32, storeBE32>;

void ZELBlowfish::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    m_schedule = Schedule{};
}

bool ZELBlowfish::isImplementationAvailable(Implementation implementation) {
    if (implementation == Implementation::avx512vbmi)
        return internal::kX86PathsBuilt && x86Features().avx512vbmi;
    return internal::isWidthAvailable(implementation);
}

bool ZELBlowfish::selectImplementation(Implementation implementation) {
    return choice().select(implementation);
}

ZELBlowfish::Implementation ZELBlowfish::selectedImplementation() {
    return choice().selected();
}

}  // namespace ZELEncryption
}  // namespace ZEL
