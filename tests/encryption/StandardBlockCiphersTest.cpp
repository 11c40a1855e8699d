// The rules of DES, Triple DES, Blowfish, Twofish, XTEA and RC5 around their block functions beyond
// the checks every block cipher gets (BlockCipherSuite.cpp): the key size chosen by the constructor, how keys are fitted, unavailable key sizes,
// RC5's rounds, resets, and what clones and copies carry.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "block/ZELBlowfish.h"
#include "block/ZELDataEncryptionStandard.h"
#include "block/ZELRC5.h"
#include "block/ZELTripleDataEncryptionStandard.h"
#include "block/ZELTwofish.h"
#include "block/ZELXtea.h"

#if ZEL_TEST_PEERS
// Last: libtomcrypt defines a function-like macro named byte.
#include <tomcrypt.h>
#undef byte
#endif

using namespace ZEL;
using namespace ZEL::ZELEncryption;
using namespace zeltest;

namespace {

Bytes sequence(std::size_t length, std::uint8_t first = 1) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

Bytes cipherKeyOf(const ZELBaseEncryptor& cipher) {
    return bytesOf(cipher.cipherKey());
}

std::string describe(const ZELObject& object) {
    std::ostringstream text;
    object.readableDescription(text);
    return text.str();
}

// ---- defaults ----------------------------------------------------------------------------------

TEST(ZELRC5, MadeWithoutKeyHasTwelveRounds) {
    EXPECT_EQ(ZELRC5().rounds(), 12u);
}

// A cipher made with an empty key buffer is the one made without key, except for Triple DES and
// RC5, which then have no key size yet.
template <typename Cipher>
void expectEmptyKeyMakesAPlainCipher() {
    const Cipher withEmptyKey{ZELRawData()};
    const Cipher withoutKey;
    EXPECT_TRUE(withEmptyKey.equal(withoutKey)) << Cipher::objectName();
    EXPECT_EQ(withEmptyKey.keySize(), withoutKey.keySize()) << Cipher::objectName();
}

TEST(StandardBlockCiphers, AnEmptyKeyInstallsNothing) {
    expectEmptyKeyMakesAPlainCipher<ZELDataEncryptionStandard>();
    expectEmptyKeyMakesAPlainCipher<ZELBlowfish>();
    expectEmptyKeyMakesAPlainCipher<ZELTwofish>();
    expectEmptyKeyMakesAPlainCipher<ZELXtea>();
    EXPECT_EQ(ZELTripleDataEncryptionStandard(ZELRawData()).keySize(), 0u);
    EXPECT_EQ(ZELRC5(ZELRawData()).keySize(), 0u);
}

// ---- key sizes ---------------------------------------------------------------------------------

template <typename Cipher>
std::uint64_t keySizeAfterSetting(std::uint64_t bits) {
    Cipher cipher;
    cipher.keySize(bits);
    return cipher.keySize();
}

struct KeySizeCase {
    const char* cipher;
    std::uint64_t (*keySizeAfter)(std::uint64_t bits);
    std::uint64_t requested;
    std::uint64_t expected;
};

TEST(StandardBlockCiphers, KeySizesTheyHaveAreTakenOthersIgnored) {
    const KeySizeCase cases[] = {
        {"DES", keySizeAfterSetting<ZELDataEncryptionStandard>, 64, 56},
        {"DES", keySizeAfterSetting<ZELDataEncryptionStandard>, 128, 56},
        {"3-DES", keySizeAfterSetting<ZELTripleDataEncryptionStandard>, 168, 168},
        {"3-DES", keySizeAfterSetting<ZELTripleDataEncryptionStandard>, 128, 112},
        {"3-DES", keySizeAfterSetting<ZELTripleDataEncryptionStandard>, 56, 112},
        {"Blowfish", keySizeAfterSetting<ZELBlowfish>, 31, 0},
        {"Blowfish", keySizeAfterSetting<ZELBlowfish>, 32, 32},
        {"Blowfish", keySizeAfterSetting<ZELBlowfish>, 33, 32},  // whole bytes: 4
        {"Blowfish", keySizeAfterSetting<ZELBlowfish>, 448, 448},
        {"Blowfish", keySizeAfterSetting<ZELBlowfish>, 449, 0},
        {"Twofish", keySizeAfterSetting<ZELTwofish>, 128, 1280},
        {"XTEA", keySizeAfterSetting<ZELXtea>, 256, 128},
        {"RC5", keySizeAfterSetting<ZELRC5>, 12, 8},
        {"RC5", keySizeAfterSetting<ZELRC5>, 2040, 2040},
        {"RC5", keySizeAfterSetting<ZELRC5>, 2048, 128},
        {"RC5", keySizeAfterSetting<ZELRC5>, 0, 0},
    };
    for (const KeySizeCase& c : cases)
        EXPECT_EQ(c.keySizeAfter(c.requested), c.expected)
            << c.cipher << " asked for " << c.requested << " bits";
}

TEST(StandardBlockCiphers, RaisingTheKeySizeKeepsTheCipherKeyAndAddsZeros) {
    ZELTripleDataEncryptionStandard tripleDES;
    tripleDES.key(rawData(sequence(16)));
    tripleDES.keySize(168);
    EXPECT_EQ(toHex(cipherKeyOf(tripleDES)), toHex(fitKey(sequence(16), 24)));
    EXPECT_STREQ(tripleDES.algorithmName(), "3-DES-168");

    ZELRC5 rc5;
    rc5.key(rawData(sequence(16)));
    rc5.keySize(0);
    EXPECT_FALSE(rc5.isValid());  // no cipher key left
    rc5.keySize(40);
    EXPECT_EQ(toHex(cipherKeyOf(rc5)), toHex(Bytes(5, 0)));
}

// ---- DES ---------------------------------------------------------------------------------------

TEST(ZELDataEncryptionStandard, UsesOnlyTheFirstSevenKeyBytes) {
    Bytes key = sequence(8, 0x31);
    const ZELDataEncryptionStandard first(rawData(key));
    key[7] ^= 0xFE;
    const ZELDataEncryptionStandard second(rawData(key));
    EXPECT_EQ(toHex(cipherKeyOf(first)), toHex(fitKey(sequence(7, 0x31), 8)));
    const Bytes data = sequence(24);
    EXPECT_EQ(toHex(encryptBuffer(first, data)), toHex(encryptBuffer(second, data)));

    const ZELDataEncryptionStandard longKey(rawData(sequence(12, 0x31)));
    EXPECT_EQ(toHex(cipherKeyOf(longKey)), toHex(cipherKeyOf(first)));
}

// After the framework's reset DES and XTEA have no cipher key, so a key needs the size set again.
template <typename Cipher>
void expectResetNeedsTheKeySizeAgain(std::uint64_t bits) {
    SCOPED_TRACE(Cipher::objectName());
    const Bytes key = sequence(16);
    const Bytes data = sequence(40);
    Cipher cipher(rawData(key));
    const Bytes expected = encryptBuffer(cipher, data);
    cipher.defaultStatus();
    EXPECT_EQ(cipher.keySize(), 0u);
    EXPECT_FALSE(cipher.isValid());
    cipher.key(rawData(key));
    EXPECT_EQ(cipher.error(), invalidSourceErr);
    EXPECT_FALSE(cipher.isValid());
    cipher.keySize(bits);
    cipher.key(rawData(key));
    EXPECT_TRUE(cipher.isValid());
    EXPECT_EQ(toHex(encryptBuffer(cipher, data)), toHex(expected));
}

TEST(StandardBlockCiphers, AfterAResetDESAndXTEANeedTheirKeySizeAgain) {
    expectResetNeedsTheKeySizeAgain<ZELDataEncryptionStandard>(56);
    expectResetNeedsTheKeySizeAgain<ZELXtea>(128);
}

// ---- Triple DES --------------------------------------------------------------------------------

// The constructor with key chooses 168 bits from 15 bytes on (21 bytes taken), else 112 (14 taken).
TEST(ZELTripleDataEncryptionStandard, TheFirstKeyChoosesTheSize) {
    const struct {
        std::size_t keyLength;
        const char* name;
        std::size_t taken;
        std::size_t cipherKeyLength;
    } cases[] = {
        {8, "3-DES-112", 8, 16},   {14, "3-DES-112", 14, 16}, {15, "3-DES-168", 15, 24},
        {16, "3-DES-168", 16, 24}, {24, "3-DES-168", 21, 24}, {30, "3-DES-168", 21, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.keyLength) + "-byte key");
        const ZELTripleDataEncryptionStandard cipher(rawData(sequence(c.keyLength)));
        EXPECT_STREQ(cipher.algorithmName(), c.name);
        EXPECT_EQ(toHex(cipherKeyOf(cipher)), toHex(fitKey(sequence(c.taken), c.cipherKeyLength)));
    }
}

TEST(ZELTripleDataEncryptionStandard, MadeWithAnEmptyKeyTheNextKeyChoosesTheSize) {
    ZELTripleDataEncryptionStandard cipher{ZELRawData()};
    EXPECT_EQ(cipher.keySize(), 0u);
    EXPECT_STREQ(cipher.algorithmName(), "3-DES");
    EXPECT_FALSE(cipher.isValid());
    cipher.key(rawData(sequence(20)));
    EXPECT_STREQ(cipher.algorithmName(), "3-DES-168");
    EXPECT_EQ(toHex(cipherKeyOf(cipher)), toHex(fitKey(sequence(20), 24)));
    EXPECT_TRUE(cipher.isValid());
}

// A cipher with a key size takes as many key bytes as its cipher key has: keying option 2 from a
// 16-byte key is E(K1, D(K2, E(K1, x))), the same as option 1 with K3 = K1.
TEST(ZELTripleDataEncryptionStandard, TwoKeysAreThreeKeysWithTheFirstRepeated) {
    const Bytes key = sequence(16, 0x40);
    ZELTripleDataEncryptionStandard twoKeys;
    twoKeys.key(rawData(key));
    Bytes repeated = key;
    repeated.insert(repeated.end(), key.begin(), key.begin() + 8);
    ZELTripleDataEncryptionStandard threeKeys;
    threeKeys.keySize(168);
    threeKeys.key(rawData(repeated));
    const Bytes data = sequence(33);
    for (int mode = 1; mode <= 3; ++mode) {
        twoKeys.mode(mode);
        threeKeys.mode(mode);
        EXPECT_EQ(toHex(encryptBuffer(twoKeys, data)), toHex(encryptBuffer(threeKeys, data)))
            << "mode " << mode;
    }
}

// ---- Blowfish ----------------------------------------------------------------------------------

// Below 5 bytes 32 bits, below 56 bytes the length rounded up to 8 bytes, from there 448 bits.
TEST(ZELBlowfish, TheFirstKeyChoosesTheSize) {
    const struct {
        std::size_t keyLength;
        std::uint64_t bits;
    } cases[] = {{1, 32}, {4, 32}, {5, 64}, {8, 64}, {9, 128}, {55, 448}, {56, 448}, {60, 448}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.keyLength) + "-byte key");
        const ZELBlowfish cipher(rawData(sequence(c.keyLength)));
        EXPECT_EQ(cipher.keySize(), c.bits);
        EXPECT_EQ(toHex(cipherKeyOf(cipher)), toHex(fitKey(sequence(c.keyLength), c.bits / 8)));
    }
}

// The schedule runs over the whole cipher key: a 5-byte key acts as those bytes and three zeros.
TEST(ZELBlowfish, ShortKeysRunWithTheirZeroPadding) {
    const Bytes data = sequence(16);
    const ZELBlowfish fiveBytes(rawData(sequence(5)));
    ZELBlowfish fiveAtTheirLength;
    fiveAtTheirLength.keySize(40);
    fiveAtTheirLength.key(rawData(sequence(5)));
    const ZELBlowfish padded(rawData(fitKey(sequence(5), 8)));
    EXPECT_EQ(toHex(encryptBuffer(fiveBytes, data)), toHex(encryptBuffer(padded, data)));
    EXPECT_NE(toHex(encryptBuffer(fiveBytes, data)), toHex(encryptBuffer(fiveAtTheirLength, data)));
}

// ---- Twofish -----------------------------------------------------------------------------------

#if ZEL_TEST_PEERS
// The cipher key is the subkey table: 1280 bits whatever the key, equal to libtomcrypt's subkeys
// for the same (zero-padded) key.
TEST(ZELTwofish, TheCipherKeyHoldsTheFortySubkeys) {
    for (std::size_t keyLength : {1, 16, 20, 32, 40}) {
        SCOPED_TRACE(std::to_string(keyLength) + "-byte key");
        const Bytes key = sequence(keyLength, 0x11);
        const ZELTwofish cipher(rawData(key));
        EXPECT_EQ(cipher.keySize(), 1280u);
        const Bytes padded = fitKey(key, standardKeyBytes(keyLength));
        symmetric_key reference;
        ASSERT_EQ(twofish_setup(padded.data(), static_cast<int>(padded.size()), 0, &reference), CRYPT_OK);
        Bytes expected(160);
        for (std::size_t i = 0; i < 40; ++i)
            for (std::size_t b = 0; b < 4; ++b)
                expected[4 * i + b] = static_cast<std::uint8_t>(reference.twofish.K[i] >> (8 * b));
        EXPECT_EQ(toHex(cipherKeyOf(cipher)), toHex(expected));
        EXPECT_NE(describe(cipher).find("<keyLength>1280</keyLength>"), std::string::npos);
    }
}
#endif

// The context is built with the key, so clones and copies must carry it.
TEST(ZELTwofish, ClonesAndCopiesCarryTheKeyedTables) {
    const Bytes data = sequence(100);
    ZELTwofish original(rawData(sequence(24)));
    original.mode(ZELBlockCipher::kModeCBC);
    const Bytes expected = encryptBuffer(original, data);

    std::unique_ptr<ZELObject> clone(original.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->equal(original));
    EXPECT_EQ(toHex(encryptBuffer(dynamic_cast<ZELTwofish&>(*clone), data)), toHex(expected));

    ZELTwofish copy(rawData(sequence(16, 0x80)));
    copy.copy(original);
    EXPECT_TRUE(copy.equal(original));
    EXPECT_EQ(toHex(encryptBuffer(copy, data)), toHex(expected));
}

TEST(ZELTwofish, AResetRemovesTheSubkeysUntilTheNextKey) {
    ZELTwofish cipher(rawData(sequence(16)));
    const Bytes expected = encryptBuffer(cipher, sequence(16));
    cipher.defaultStatus();
    EXPECT_EQ(cipher.keySize(), 0u);
    EXPECT_FALSE(cipher.isValid());
    EXPECT_TRUE(encryptBuffer(cipher, sequence(16)).empty());
    cipher.key(rawData(sequence(16)));
    EXPECT_EQ(cipher.keySize(), 1280u);
    EXPECT_EQ(toHex(encryptBuffer(cipher, sequence(16))), toHex(expected));
}

// ---- RC5 ---------------------------------------------------------------------------------------

TEST(ZELRC5, MadeWithAKeyTakesItsLength) {
    const ZELRC5 threeBytes(rawData(sequence(3)));
    EXPECT_EQ(threeBytes.keySize(), 24u);
    EXPECT_EQ(threeBytes.rounds(), 12u);
    // One key word either way: the 3 bytes and a zero byte.
    const ZELRC5 fourBytes(rawData(fitKey(sequence(3), 4)));
    EXPECT_EQ(toHex(encryptBuffer(threeBytes, sequence(16))), toHex(encryptBuffer(fourBytes, sequence(16))));

    ZELRC5 tooLong(rawData(sequence(256)));
    EXPECT_EQ(tooLong.error(), invalidSourceErr);
    EXPECT_EQ(tooLong.keySize(), 0u);
    EXPECT_FALSE(tooLong.isValid());
    EXPECT_EQ(ZELRC5(rawData(sequence(255))).keySize(), 2040u);

    ZELRC5 emptyFirst{ZELRawData()};
    emptyFirst.key(rawData(sequence(5)));
    EXPECT_EQ(emptyFirst.keySize(), 40u);
}

TEST(ZELRC5, RoundsUpTo255AreTaken) {
    ZELRC5 cipher(rawData(sequence(16)));
    cipher.rounds(256);
    EXPECT_EQ(cipher.rounds(), 12u);
    cipher.rounds(255);
    EXPECT_EQ(cipher.rounds(), 255u);
    EXPECT_NE(describe(cipher).find("<rounds>255</rounds>"), std::string::npos);
    const Bytes data = sequence(48);
    EXPECT_EQ(toHex(decryptBuffer(cipher, encryptBuffer(cipher, data))), toHex(data));
}

// With no rounds only the two key additions are left: each output word is its input word plus a
// fixed key word, so E(x) - E(0) = x word by word.
TEST(ZELRC5, ZeroRoundsLeaveTheKeyAdditions) {
    ZELRC5 cipher(rawData(sequence(16)));
    cipher.rounds(0);
    EXPECT_EQ(cipher.rounds(), 0u);
    Bytes data(16, 0);
    const Bytes x = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE, 0xFD, 0xFC};
    std::copy(x.begin(), x.end(), data.begin() + 8);
    const Bytes out = encryptBuffer(cipher, data);
    ASSERT_EQ(out.size(), 16u);
    for (std::size_t word = 0; word < 2; ++word) {
        const std::uint32_t ofZero = loadLE32(out.data() + 4 * word);
        const std::uint32_t ofX = loadLE32(out.data() + 8 + 4 * word);
        EXPECT_EQ(ofX - ofZero, loadLE32(x.data() + 4 * word));
    }
    EXPECT_EQ(toHex(decryptBuffer(cipher, out)), toHex(data));
}

TEST(ZELRC5, CopiesCarryTheRoundsAndResetsRestoreTheDefaults) {
    ZELRC5 original(rawData(sequence(10)));
    original.rounds(16);
    ZELRC5 copy;
    copy.copy(original);
    EXPECT_EQ(copy.rounds(), 16u);
    EXPECT_EQ(copy.keySize(), 80u);
    EXPECT_EQ(toHex(encryptBuffer(copy, sequence(24))), toHex(encryptBuffer(original, sequence(24))));

    std::unique_ptr<ZELObject> clone(original.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(dynamic_cast<ZELRC5&>(*clone).rounds(), 16u);

    original.defaultStatus();
    EXPECT_EQ(original.keySize(), 128u);
    EXPECT_EQ(original.rounds(), 12u);
    EXPECT_FALSE(original.isValid());
}

// ---- every cipher ------------------------------------------------------------------------------

// Copying is refused across classes: the cipher keeps its key.
TEST(StandardBlockCiphers, CopiesStayWithinTheClass) {
    ZELXtea xtea(rawData(sequence(16, 0x77)));
    const Bytes before = cipherKeyOf(xtea);
    xtea.copy(ZELRC5(rawData(sequence(16, 0x21))));
    EXPECT_EQ(toHex(cipherKeyOf(xtea)), toHex(before));
}

}  // namespace
