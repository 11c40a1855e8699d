// AES as FIPS-197 defines it, in forms giving the same bytes: 32-bit lookup tables (any processor),
// the x86 AES instructions (internal/ZELAESNI.cpp, and internal/ZELAESVAES.cpp and ZELAESVAES512.cpp
// for runs of blocks) and the ARMv8 ones (internal/ZELAESARMv8.cpp), chosen at run time. The state is
// held as four little-endian column words (byte 0 of a column in the low byte), so one key schedule
// serves every form: read as bytes, it is what the AES instructions take.
#include "ZELAdvancedEncryptionStandard.h"

#include <array>
#include <cstring>
#include <utility>

#include "ZELUtils.h"
#include "internal/ZELGF256.h"
#include "internal/ZELCpuFeatures.h"
#include "internal/ZELImplementationChoice.h"

#if defined(ZEL_X86_PATHS)
#include "internal/ZELAESNI.h"
#elif defined(ZEL_ARM_PATHS)
#include "internal/ZELAESARMv8.h"
#include "internal/ZELArmFeatures.h"
#endif

namespace ZEL {
namespace ZELEncryption {

namespace {

using ByteTable = std::array<std::uint8_t, 256>;
using WordTable = std::array<std::uint32_t, 256>;

// ---- tables, derived from the definitions of FIPS-197 --------------------------------------------

// SubBytes (FIPS-197 Fig. 7): the inverse followed by the affine transformation of equation 5.1.
constexpr ByteTable makeSBox() {
    ByteTable box{};
    for (unsigned x = 0; x < 256; ++x) {
        const std::uint8_t b = gfInverse(static_cast<std::uint8_t>(x));
        box[x] = static_cast<std::uint8_t>(b ^ rotl8(b, 1) ^ rotl8(b, 2) ^ rotl8(b, 3) ^ rotl8(b, 4) ^ 0x63);
    }
    return box;
}

constexpr ByteTable invert(const ByteTable& box) {
    ByteTable inverse{};
    for (unsigned x = 0; x < 256; ++x) inverse[box[x]] = static_cast<std::uint8_t>(x);
    return inverse;
}

constexpr ByteTable kSBox = makeSBox();
constexpr ByteTable kInverseSBox = invert(kSBox);
static_assert(kSBox[0x00] == 0x63 && kSBox[0x53] == 0xED && kSBox[0xFF] == 0x16, "FIPS-197 Fig. 7");
static_assert(kInverseSBox[0x00] == 0x52 && kInverseSBox[0xFF] == 0x7D, "FIPS-197 Fig. 14");

constexpr std::uint32_t column(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return std::uint32_t{b0} | std::uint32_t{b1} << 8 | std::uint32_t{b2} << 16 | std::uint32_t{b3} << 24;
}

constexpr std::uint8_t byteOf(std::uint32_t word, unsigned n) {
    return static_cast<std::uint8_t>(word >> (8 * n));
}

// One full round as table lookups: tables[r][x] is the mixed column that byte x of row r
// contributes after substitution (MixColumns coefficients 2 1 1 3 of FIPS-197 5.1.3 for the cipher,
// InvMixColumns 14 9 13 11 of 5.3.3 for the inverse cipher), rotated by r bytes for row r;
// `last` is the substitution alone, for the final round.
struct RoundTables {
    std::array<WordTable, 4> tables;
    ByteTable last;
};

constexpr RoundTables makeRoundTables(const ByteTable& box, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2,
                                      std::uint8_t m3) {
    RoundTables round{};
    for (unsigned x = 0; x < 256; ++x) {
        const std::uint8_t s = box[x];
        const std::uint32_t mixed =
            column(gfMultiply(s, m0), gfMultiply(s, m1), gfMultiply(s, m2), gfMultiply(s, m3));
        for (unsigned row = 0; row < 4; ++row) round.tables[row][x] = rotl32(mixed, 8 * row);
    }
    round.last = box;
    return round;
}

constexpr RoundTables kCipherRound = makeRoundTables(kSBox, 2, 1, 1, 3);
constexpr RoundTables kInverseRound = makeRoundTables(kInverseSBox, 14, 9, 13, 11);

// ---- key schedule -----------------------------------------------------------------------------

std::uint32_t subWord(std::uint32_t w) {
    return column(kSBox[byteOf(w, 0)], kSBox[byteOf(w, 1)], kSBox[byteOf(w, 2)], kSBox[byteOf(w, 3)]);
}

// KeyExpansion (FIPS-197 5.2). RotWord is a rotation by one byte towards byte 0; Rcon is x^(i-1).
void expandKey(const byte* key, int keyWords, int rounds, std::uint32_t* w) {
    const int total = 4 * (rounds + 1);
    for (int i = 0; i < keyWords; ++i) w[i] = loadLE32(key + 4 * i);
    std::uint8_t rcon = 1;
    for (int i = keyWords; i < total; ++i) {
        std::uint32_t t = w[i - 1];
        if (i % keyWords == 0) {
            t = subWord(rotr32(t, 8)) ^ rcon;
            rcon = xtime(rcon);
        } else if (keyWords > 6 && i % keyWords == 4) {
            t = subWord(t);
        }
        w[i] = w[i - keyWords] ^ t;
    }
}

// InvMixColumns of one column: the inverse-cipher tables undo the substitution they include.
std::uint32_t invMixColumn(std::uint32_t w) {
    const auto& t = kInverseRound.tables;
    return t[0][kSBox[byteOf(w, 0)]] ^ t[1][kSBox[byteOf(w, 1)]] ^ t[2][kSBox[byteOf(w, 2)]] ^
           t[3][kSBox[byteOf(w, 3)]];
}

// The schedule of the equivalent inverse cipher (FIPS-197 5.3.5), in place: round keys in reverse
// order, InvMixColumns applied to all but the first and the last.
void invertSchedule(std::uint32_t* w, int rounds) {
    for (int i = 0, j = rounds; i < j; ++i, --j)
        for (int c = 0; c < 4; ++c) std::swap(w[4 * i + c], w[4 * j + c]);
    for (int i = 4; i < 4 * rounds; ++i) w[i] = invMixColumn(w[i]);
}

// ---- the table implementation ----------------------------------------------------------------

// Step is the column distance of ShiftRows: row r of column c comes from column c + r (cipher,
// Step 1) or c - r (inverse cipher, Step 3, modulo 4).
template <unsigned Step>
void cryptBlock(const RoundTables& round, const std::uint32_t* keys, int rounds, const byte* in, byte* out) {
    std::uint32_t s[4];
    for (unsigned c = 0; c < 4; ++c) s[c] = loadLE32(in + 4 * c) ^ keys[c];
    const auto& t = round.tables;
    for (int r = 1; r < rounds; ++r) {
        keys += 4;
        std::uint32_t next[4];
        for (unsigned c = 0; c < 4; ++c)
            next[c] = t[0][byteOf(s[c], 0)] ^ t[1][byteOf(s[(c + Step) & 3], 1)] ^
                      t[2][byteOf(s[(c + 2 * Step) & 3], 2)] ^ t[3][byteOf(s[(c + 3 * Step) & 3], 3)] ^
                      keys[c];
        std::memcpy(s, next, sizeof s);
    }
    keys += 4;
    const auto& last = round.last;
    for (unsigned c = 0; c < 4; ++c)
        storeLE32(out + 4 * c,
                  column(last[byteOf(s[c], 0)], last[byteOf(s[(c + Step) & 3], 1)],
                         last[byteOf(s[(c + 2 * Step) & 3], 2)], last[byteOf(s[(c + 3 * Step) & 3], 3)]) ^
                      keys[c]);
}

void cryptBlockPortable(const std::uint32_t* keys, int rounds, const byte* in, byte* out, bool decrypt) {
    if (decrypt)
        cryptBlock<3>(kInverseRound, keys, rounds, in, out);
    else
        cryptBlock<1>(kCipherRound, keys, rounds, in, out);
}

// ---- choice of implementation ------------------------------------------------------------------

using Implementation = ZELAdvancedEncryptionStandard::Implementation;

using Choice = internal::ImplementationChoice<Implementation>;

Choice& choice() {
    static Choice instance(ZELAdvancedEncryptionStandard::isImplementationAvailable,
                           {Implementation::vaes512, Implementation::vaes, Implementation::aesni,
                            Implementation::armv8});
    return instance;
}

#if defined(ZEL_X86_PATHS)
// The VAES runs of a wide implementation, null for the others.
const aesni::WideRuns* wideRuns(Implementation implementation) {
    switch (implementation) {
        case Implementation::vaes512:
            return &aesni::vaes512Runs();
        case Implementation::vaes:
            return &aesni::vaes256Runs();
        case Implementation::aesni:
        case Implementation::portable:
        case Implementation::armv8:
            break;
    }
    return nullptr;
}
#endif

}  // namespace

// ---- ZELAdvancedEncryptionStandard -------------------------------------------------------------

ZELAdvancedEncryptionStandard::ZELAdvancedEncryptionStandard() {
    keySize(128);
}

ZELAdvancedEncryptionStandard::ZELAdvancedEncryptionStandard(const ZELRawData& newKey) {
    _initKey(newKey);
    if (m_cipherKey.isEmpty()) keySize(128);
}

ZELAdvancedEncryptionStandard::ZELAdvancedEncryptionStandard(const ZELAdvancedEncryptionStandard& other)
    : ZELBlockCipher(other), m_rounds(other.m_rounds) {}

const char* ZELAdvancedEncryptionStandard::algorithmName() const {
    switch (keySize()) {
        case 128:
            return "AES-128";
        case 192:
            return "AES-192";
        case 256:
            return "AES-256";
        default:
            return "AES";
    }
}

void ZELAdvancedEncryptionStandard::keySize(std::uint64_t bits) {
    ZELBlockCipher::keySize(bits);
    switch (keySize()) {
        case 128:
            m_rounds = 10;
            break;
        case 192:
            m_rounds = 12;
            break;
        case 256:
            m_rounds = 14;
            break;
        default:
            m_rounds = 0;
            break;
    }
}

void ZELAdvancedEncryptionStandard::_init_encryption_context() const {
    clearContext();
    m_implementation = selectedImplementation();
    const int keyWords = static_cast<int>(m_cipherKey.length() / 4);
    if (m_rounds == 0 || keyWords != m_rounds - 6) return;
    expandKey(m_cipherKey.data(), keyWords, m_rounds, m_roundKeys);
}

void ZELAdvancedEncryptionStandard::_init_decryption_context() const {
    _init_encryption_context();
    if (m_mode != kModeCFB) invertSchedule(m_roundKeys, m_rounds);
}

void ZELAdvancedEncryptionStandard::_encryptBlock(const byte* in, byte* out, bool decrypt) const {
#if defined(ZEL_X86_PATHS)
    if (m_implementation != Implementation::portable) {
        if (decrypt)
            aesni::decryptBlock(m_roundKeys, m_rounds, in, out);
        else
            aesni::encryptBlock(m_roundKeys, m_rounds, in, out);
        return;
    }
#elif defined(ZEL_ARM_PATHS)
    if (m_implementation == Implementation::armv8) {
        (decrypt ? armv8::decryptBlock : armv8::encryptBlock)(m_roundKeys, m_rounds, in, out);
        return;
    }
#endif
    cryptBlockPortable(m_roundKeys, m_rounds, in, out, decrypt);
}

void ZELAdvancedEncryptionStandard::_encryptBlocks(const byte* in, byte* out, std::size_t blocks,
                                                   bool decrypt) const {
#if defined(ZEL_X86_PATHS)
    if (const aesni::WideRuns* wide = wideRuns(m_implementation)) {
        (decrypt ? wide->decryptBlocks : wide->encryptBlocks)(m_roundKeys, m_rounds, in, out, blocks);
        return;
    }
    if (m_implementation == Implementation::aesni) {
        (decrypt ? aesni::decryptBlocks : aesni::encryptBlocks)(m_roundKeys, m_rounds, in, out, blocks);
        return;
    }
#elif defined(ZEL_ARM_PATHS)
    if (m_implementation == Implementation::armv8) {
        (decrypt ? armv8::decryptBlocks : armv8::encryptBlocks)(m_roundKeys, m_rounds, in, out, blocks);
        return;
    }
#endif
    for (std::size_t i = 0; i < blocks; ++i, in += kBlockBytes, out += kBlockBytes)
        cryptBlockPortable(m_roundKeys, m_rounds, in, out, decrypt);
}

// CBC encryption is serial: with the AES instructions the whole step stays in one register.
void ZELAdvancedEncryptionStandard::_encryptBlocksCBC(const byte* in, byte* out, std::size_t blocks, byte* iv,
                                                      bool decrypt) const {
#if defined(ZEL_X86_PATHS)
    if (m_implementation != Implementation::portable) {
        const aesni::WideRuns* wide = wideRuns(m_implementation);
        const auto run = !decrypt ? aesni::encryptBlocksCBC
                         : wide   ? wide->decryptBlocksCBC
                                  : aesni::decryptBlocksCBC;
        run(m_roundKeys, m_rounds, in, out, blocks, iv);
        return;
    }
#elif defined(ZEL_ARM_PATHS)
    if (m_implementation == Implementation::armv8) {
        (decrypt ? armv8::decryptBlocksCBC : armv8::encryptBlocksCBC)(m_roundKeys, m_rounds, in, out, blocks, iv);
        return;
    }
#endif
    ZELBlockCipher::_encryptBlocksCBC(in, out, blocks, iv, decrypt);
}

void ZELAdvancedEncryptionStandard::_encryptBlocksCFB(const byte* in, byte* out, std::size_t blocks, byte* iv,
                                                      bool decrypt) const {
#if defined(ZEL_X86_PATHS)
    if (m_implementation != Implementation::portable) {
        const aesni::WideRuns* wide = wideRuns(m_implementation);
        const auto run = !decrypt ? aesni::encryptBlocksCFB
                         : wide   ? wide->decryptBlocksCFB
                                  : aesni::decryptBlocksCFB;
        run(m_roundKeys, m_rounds, in, out, blocks, iv);
        return;
    }
#elif defined(ZEL_ARM_PATHS)
    if (m_implementation == Implementation::armv8) {
        (decrypt ? armv8::decryptBlocksCFB : armv8::encryptBlocksCFB)(m_roundKeys, m_rounds, in, out, blocks, iv);
        return;
    }
#endif
    ZELBlockCipher::_encryptBlocksCFB(in, out, blocks, iv, decrypt);
}

void ZELAdvancedEncryptionStandard::_encryptBlockCBC(const byte* in, byte* out, byte* iv,
                                                     bool decrypt) const {
#if defined(ZEL_X86_PATHS)
    if (!decrypt && m_implementation != Implementation::portable) {
        aesni::encryptBlockCBC(m_roundKeys, m_rounds, in, out, iv);
        return;
    }
#elif defined(ZEL_ARM_PATHS)
    if (!decrypt && m_implementation == Implementation::armv8) {
        armv8::encryptBlockCBC(m_roundKeys, m_rounds, in, out, iv);
        return;
    }
#endif
    ZELBlockCipher::_encryptBlockCBC(in, out, iv, decrypt);
}

void ZELAdvancedEncryptionStandard::defaultStatus() {
    ZELBlockCipher::defaultStatus();
    m_rounds = 0;
    clearContext();
}

bool ZELAdvancedEncryptionStandard::isImplementationAvailable(Implementation implementation) {
    switch (implementation) {
        case Implementation::portable:
            return true;
        case Implementation::aesni:
            return internal::kX86PathsBuilt && x86Features().aesni;
        case Implementation::vaes:
            return internal::kX86PathsBuilt && x86Features().vaes;
        case Implementation::vaes512:
            return internal::kX86PathsBuilt && x86Features().vaes && x86Features().avx512bw;
        case Implementation::armv8:
#if defined(ZEL_ARM_PATHS)
            return armFeatures().aes;
#else
            return false;
#endif
    }
    return false;
}

bool ZELAdvancedEncryptionStandard::selectImplementation(Implementation implementation) {
    return choice().select(implementation);
}

ZELAdvancedEncryptionStandard::Implementation ZELAdvancedEncryptionStandard::selectedImplementation() {
    return choice().selected();
}

void ZELAdvancedEncryptionStandard::_copy(const ZELObject& other) {
    ZELBlockCipher::_copy(other);
    m_rounds = dynamic_cast<const ZELAdvancedEncryptionStandard&>(other).m_rounds;
}

void ZELAdvancedEncryptionStandard::clearContext() const {
    std::memset(m_roundKeys, 0, sizeof m_roundKeys);
    m_implementation = Implementation::portable;
}

}  // namespace ZELEncryption
}  // namespace ZEL
