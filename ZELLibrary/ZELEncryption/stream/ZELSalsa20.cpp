#include "ZELSalsa20.h"

#include "ZELUtils.h"
#include "internal/ZELCpuFeatures.h"
#include "internal/ZELImplementationChoice.h"
#include "internal/ZELKeystream.h"
#include "internal/ZELSalsa20Core.h"

namespace ZEL {
namespace ZELEncryption {

namespace {

// "expand 32-byte k" read as four little-endian words (Bernstein, "Salsa20 specification").
constexpr std::uint32_t kSigma[4] = {0x61707865, 0x3320646E, 0x79622D32, 0x6B206574};

using Choice = internal::ImplementationChoice<ZELSalsa20::Implementation>;

Choice& choice() {
    static Choice instance(ZELSalsa20::isImplementationAvailable,
                           {ZELSalsa20::Implementation::avx2, ZELSalsa20::Implementation::sse2});
    return instance;
}

inline void quarterRound(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d) {
    b ^= rotl32(a + d, 7);
    c ^= rotl32(b + a, 9);
    d ^= rotl32(c + b, 13);
    a ^= rotl32(d + c, 18);
}

}  // namespace

void salsa20::coreBlock(const std::uint32_t input[16], std::uint32_t output[16]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = input[i];
    for (int round = 0; round < 10; ++round) {
        quarterRound(x[0], x[4], x[8], x[12]);
        quarterRound(x[5], x[9], x[13], x[1]);
        quarterRound(x[10], x[14], x[2], x[6]);
        quarterRound(x[15], x[3], x[7], x[11]);
        quarterRound(x[0], x[1], x[2], x[3]);
        quarterRound(x[5], x[6], x[7], x[4]);
        quarterRound(x[10], x[11], x[8], x[9]);
        quarterRound(x[15], x[12], x[13], x[14]);
    }
    for (int i = 0; i < 16; ++i) output[i] = x[i] + input[i];
}

ZELSalsa20::ZELSalsa20(const ZELRawData& newKey) {
    _initKey(newKey);
}

// A copy starts with a cleared keystream state: every operation rebuilds it from the cipher key.
ZELSalsa20::ZELSalsa20(const ZELSalsa20& other) : ZELStreamCipher(other) {}

ZELSalsa20::~ZELSalsa20() {
    for (auto& word : m_input) word = 0;
}

void ZELSalsa20::_init_encryption_context() const {
    _initContext(ivVectors(8));
}

void ZELSalsa20::_initContext(const byte* nonce) const {
    const byte* key = m_cipherKey.data();
    m_input[0] = kSigma[0];
    m_input[5] = kSigma[1];
    m_input[10] = kSigma[2];
    m_input[15] = kSigma[3];
    for (int i = 0; i < 4; ++i) {
        m_input[1 + i] = loadLE32(key + 4 * i);
        m_input[11 + i] = loadLE32(key + 16 + 4 * i);
    }
    m_input[6] = loadLE32(nonce);
    m_input[7] = loadLE32(nonce + 4);
    m_input[8] = 0;
    m_input[9] = 0;
}

// Runs of blocks go to the vector code chosen; the blocks left over, and a final partial block,
// to the portable core.
void ZELSalsa20::_encrypt(const byte* in, byte* out, std::uint64_t count) const {
    const Implementation implementation = selectedImplementation();
    auto vectorRun = [&](std::size_t lanes, void (*run)(std::uint32_t*, const byte*, byte*, std::size_t)) {
        const std::uint64_t blocks = count / 64 / lanes * lanes;
        if (blocks == 0) return;
        run(m_input, in, out, static_cast<std::size_t>(blocks));
        in += blocks * 64;
        out += blocks * 64;
        count -= blocks * 64;
    };
#if defined(ZEL_X86_PATHS)
    if (implementation == Implementation::avx2) vectorRun(8, salsa20::xorBlocksAVX2);
    if (implementation != Implementation::portable) vectorRun(4, salsa20::xorBlocksSSE2);
#else
    (void)implementation;
    (void)vectorRun;
#endif
    keystream::UnitKeystream<std::uint32_t, 16>::apply(in, out, count, [this](std::uint32_t* words) {
        salsa20::coreBlock(m_input, words);
        if (++m_input[8] == 0) ++m_input[9];
    });
}

void ZELSalsa20::defaultStatus() {
    ZELStreamCipher::defaultStatus();
    for (auto& word : m_input) word = 0;
}

bool ZELSalsa20::isImplementationAvailable(Implementation implementation) {
    switch (implementation) {
        case Implementation::portable:
            return true;
        case Implementation::sse2:
            return internal::kX86PathsBuilt;
        case Implementation::avx2:
            return internal::kX86PathsBuilt && x86Features().avx2;
    }
    return false;
}

bool ZELSalsa20::selectImplementation(Implementation implementation) {
    return choice().select(implementation);
}

ZELSalsa20::Implementation ZELSalsa20::selectedImplementation() {
    return choice().selected();
}

}  // namespace ZELEncryption
}  // namespace ZEL
