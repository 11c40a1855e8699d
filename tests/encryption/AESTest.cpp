// AES beyond the checks every block cipher gets (BlockCipherSuite.cpp): chained runs of every
// implementation against the portable one, which implementations can be selected, and the key-size,
// round and naming rules.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "block/ZELAdvancedEncryptionStandard.h"

using namespace ZEL;
using namespace ZEL::ZELEncryption;
using namespace zeltest;

namespace {

using AES = ZELAdvancedEncryptionStandard;
using Implementation = AES::Implementation;

// Turns an implementation into the label used in the parameterised test names. "unknown" is
// reached only by a value outside the listed enumerators.
std::string implementationName(Implementation implementation) {
    switch (implementation) {
        case Implementation::portable:
            return "portable";
        case Implementation::aesni:
            return "aesni";
        case Implementation::vaes:
            return "vaes";
        case Implementation::vaes512:
            return "vaes512";
        case Implementation::armv8:
            return "armv8";
    }
    return "unknown";
}

// Runs a test with one implementation selected, restoring the previous choice afterwards.
class AESImplementation : public ::testing::TestWithParam<Implementation> {
  protected:
    // selectImplementation answers false when the processor cannot run the choice. The test is
    // then skipped rather than run on whatever was selected before.
    void SetUp() override {
        if (!AES::selectImplementation(GetParam())) GTEST_SKIP() << "the processor lacks this implementation";
    }
    // The selection is process-wide, so it must be put back or later tests would inherit it.
    void TearDown() override { AES::selectImplementation(m_previous); }

  private:
    // Initialised when the fixture is constructed, before SetUp changes the selection, so this
    // holds the choice that TearDown restores.
    Implementation m_previous = AES::selectedImplementation();
};

// CBC and CFB runs of every length up to past three of the widest decryption steps (32 blocks), so
// each split between whole steps and the rest is taken, against the portable tables.
TEST_P(AESImplementation, ChainedRunsMatchThePortablePath) {
    // A fixed seed makes every run use the same keys and data, so a failure can be reproduced.
    std::mt19937_64 rng(0xC8A1);
    for (std::size_t keyLength : {16, 24, 32}) {
        // One cipher per key length is reused for both modes and all lengths. Only the mode and
        // the selected implementation change between runs.
        AES cipher(rawData(randomBytes(rng, keyLength)));
        for (int mode : {AES::kModeCBC, AES::kModeCFB}) {
            cipher.mode(mode);
            for (std::size_t blocks = 1; blocks <= 100; ++blocks) {
                SCOPED_TRACE(std::to_string(keyLength) + "-byte key, mode " + std::to_string(mode) + ", " +
                             std::to_string(blocks) + " blocks");
                const Bytes data = randomBytes(rng, 16 * blocks);
                // Because the selection is global, the reference results are produced by switching
                // to portable and then back to the parameter on the same cipher object.
                AES::selectImplementation(Implementation::portable);
                const Bytes encrypted = encryptBuffer(cipher, data);
                // Random data is decrypted as if it were ciphertext. The test only compares the
                // two implementations, so it does not need to be valid output.
                const Bytes decrypted = decryptBuffer(cipher, data);
                AES::selectImplementation(GetParam());
                // ASSERT stops at the first mismatching length rather than reporting every one of
                // the hundred.
                ASSERT_EQ(toHex(encryptBuffer(cipher, data)), toHex(encrypted));
                ASSERT_EQ(toHex(decryptBuffer(cipher, data)), toHex(decrypted));
            }
        }
    }
}

// armv8 is not among the values, so it is never a parameter here. x86 implementations the
// processor lacks are skipped in SetUp.
INSTANTIATE_TEST_SUITE_P(AES, AESImplementation,
                         ::testing::Values(Implementation::portable, Implementation::aesni,
                                           Implementation::vaes, Implementation::vaes512),
                         [](const auto& info) { return implementationName(info.param); });

TEST(AES_Implementations, OnlyAvailableOnesCanBeSelected) {
    const Implementation previous = AES::selectedImplementation();
    EXPECT_TRUE(AES::isImplementationAvailable(Implementation::portable));
    for (Implementation implementation :
         {Implementation::portable, Implementation::aesni, Implementation::vaes, Implementation::vaes512}) {
        const bool available = AES::isImplementationAvailable(implementation);
        // Selection must succeed exactly when availability says so; portable is expected to be
        // available always.
        EXPECT_EQ(AES::selectImplementation(implementation), available);
        if (available) {
            EXPECT_EQ(AES::selectedImplementation(), implementation);
        }
    }
    // VAES is used only beside AES-NI, and on 512-bit registers only beside the 256-bit ones.
    if (AES::isImplementationAvailable(Implementation::vaes)) {
        EXPECT_TRUE(AES::isImplementationAvailable(Implementation::aesni));
    }
    if (AES::isImplementationAvailable(Implementation::vaes512)) {
        EXPECT_TRUE(AES::isImplementationAvailable(Implementation::vaes));
    }
    // The choice is restored because the selection outlives this test.
    AES::selectImplementation(previous);
}

// ---- key sizes, rounds and names ----------------------------------------------------------------

struct KeySizeCase {
    std::size_t keyLength;
    std::uint64_t bits;
    std::int32_t rounds;
    const char* name;
};

TEST(AES_KeySize, ConstructorWithKeyChoosesTheSizeFromTheKeyLength) {
    // Key lengths of 0 to 16 bytes give 128 bits and 10 rounds, 17 to 24 give 192 and 12, and
    // anything longer gives 256 and 14. For example, a 40-byte key leaves a cipher key fitted to
    // 32 bytes.
    const KeySizeCase cases[] = {{0, 128, 10, "AES-128"},  {1, 128, 10, "AES-128"},  {16, 128, 10, "AES-128"},
                                 {17, 192, 12, "AES-192"}, {24, 192, 12, "AES-192"}, {25, 256, 14, "AES-256"},
                                 {32, 256, 14, "AES-256"}, {40, 256, 14, "AES-256"}};
    std::mt19937_64 rng(7);
    for (const KeySizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.keyLength) + "-byte key");
        const Bytes key = randomBytes(rng, c.keyLength);
        const AES cipher(rawData(key));
        EXPECT_EQ(cipher.keySize(), c.bits);
        EXPECT_EQ(cipher.rounds(), c.rounds);
        EXPECT_STREQ(cipher.algorithmName(), c.name);
        EXPECT_EQ(toHex(cipher.cipherKey()), toHex(fitKey(key, c.bits / 8)));
        // A zero-length key still yields AES-128 with 10 rounds, but the cipher reports itself not
        // valid.
        EXPECT_EQ(cipher.isValid(), c.keyLength > 0);
    }
}

TEST(AES_KeySize, CipherMadeWithoutKeyIsAES128AndNotValid) {
    const AES cipher;
    EXPECT_EQ(cipher.keySize(), 128u);
    EXPECT_EQ(cipher.rounds(), 10);
    EXPECT_STREQ(cipher.algorithmName(), "AES-128");
    EXPECT_EQ(cipher.mode(), ZELBlockCipher::kModeECB);
    EXPECT_FALSE(cipher.isValid());
    // Without a key, buffer encryption yields nothing and the stream form reports failure, yet
    // error() stays noErr, so the refusal is not recorded as an error.
    EXPECT_TRUE(encryptBuffer(cipher, Bytes(16, 1)).empty());
    bool ok = true;
    EXPECT_TRUE(encryptStream(cipher, Bytes(16, 1), &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(cipher.error(), noErr);
}

// A 20-byte key makes AES-192 through the constructor, but a cipher made without key stays AES-128
// and uses the first 16 bytes.
TEST(AES_KeySize, WhichConstructorMadeTheCipherDecidesTheSize) {
    std::mt19937_64 rng(20);
    const Bytes key = randomBytes(rng, 20);
    const AES withKey(rawData(key));
    AES keyedLater;
    keyedLater.key(rawData(key));
    EXPECT_STREQ(withKey.algorithmName(), "AES-192");
    EXPECT_STREQ(keyedLater.algorithmName(), "AES-128");
    const Bytes data = randomBytes(rng, 48);
    // keyedLater encrypts like a cipher built from the key's first 16 bytes. withKey uses the 20
    // bytes fitted to 24, so their outputs differ.
    EXPECT_EQ(toHex(encryptBuffer(keyedLater, data)),
              toHex(encryptBuffer(AES(rawData(fitKey(key, 16))), data)));
    EXPECT_NE(toHex(encryptBuffer(withKey, data)), toHex(encryptBuffer(keyedLater, data)));
}

// Changing the size keeps the cipher key's leading bytes and zero-fills; unavailable sizes are
// ignored; the key is not read again until a different key is installed.
TEST(AES_KeySize, ChangesResizeTheCipherKeyAndSetTheRounds) {
    std::mt19937_64 rng(30);
    const Bytes key = randomBytes(rng, 32);
    // The cipher starts as AES-128 from the first 16 of 32 random bytes. The full 32 are used
    // later as a different key.
    AES cipher(rawData(Bytes(key.begin(), key.begin() + 16)));
    const Bytes data = randomBytes(rng, 40);

    const Bytes firstHalf(key.begin(), key.begin() + 16);
    cipher.keySize(192);
    EXPECT_EQ(cipher.rounds(), 12);
    EXPECT_STREQ(cipher.algorithmName(), "AES-192");
    EXPECT_EQ(toHex(cipher.cipherKey()), toHex(fitKey(firstHalf, 24)));
    // Output equal to a fresh AES-192 made from the fitted 24-byte key shows the schedule is
    // rebuilt at the new size, not just the name changed.
    EXPECT_EQ(toHex(encryptBuffer(cipher, data)),
              toHex(encryptBuffer(AES(rawData(fitKey(firstHalf, 24))), data)));

    // None of these is an AES size. Each is ignored, leaving 192 bits and 12 rounds.
    for (std::uint64_t unavailable : {0, 64, 100, 160, 512}) {
        cipher.keySize(unavailable);
        EXPECT_EQ(cipher.keySize(), 192u);
        EXPECT_EQ(cipher.rounds(), 12);
    }

    cipher.keySize(256);
    EXPECT_EQ(cipher.rounds(), 14);
    cipher.key(rawData(firstHalf));  // the same key again: nothing happens
    EXPECT_EQ(toHex(cipher.cipherKey()), toHex(fitKey(firstHalf, 32)));
    // A key that differs is read in full at the current 256-bit size, so all 32 bytes become the
    // cipher key.
    cipher.key(rawData(key));
    EXPECT_EQ(toHex(cipher.cipherKey()), toHex(key));

    cipher.keySize(128);
    EXPECT_EQ(cipher.rounds(), 10);
    // Shrinking to 128 bits keeps the first 16 bytes of the 32-byte key, so the output matches AES
    // built from those 16.
    EXPECT_EQ(toHex(encryptBuffer(cipher, data)), toHex(encryptBuffer(AES(rawData(fitKey(key, 16))), data)));
}

TEST(AES_KeySize, DefaultStatusForgetsSizeAndKey) {
    std::mt19937_64 rng(40);
    AES cipher(rawData(randomBytes(rng, 32)));
    cipher.mode(ZELBlockCipher::kModeCBC);
    // Afterwards the name has no size suffix, size and rounds are 0, and encryption yields nothing
    // until a key is given.
    cipher.defaultStatus();
    EXPECT_STREQ(cipher.algorithmName(), "AES");
    EXPECT_EQ(cipher.keySize(), 0u);
    EXPECT_EQ(cipher.rounds(), 0);
    EXPECT_FALSE(cipher.isValid());
    EXPECT_TRUE(encryptBuffer(cipher, Bytes(5, 1)).empty());

    // The next key chooses the size again, as the constructor with key does.
    cipher.key(rawData(randomBytes(rng, 20)));
    EXPECT_STREQ(cipher.algorithmName(), "AES-192");
    EXPECT_EQ(cipher.rounds(), 12);
    EXPECT_TRUE(cipher.isValid());
}

// ---- the object hooks ---------------------------------------------------------------------------

TEST(AES_Object, CloneAndCopyCarryKeySizeRoundsAndMode) {
    std::mt19937_64 rng(50);
    AES original(rawData(randomBytes(rng, 32)));
    original.mode(ZELBlockCipher::kModeCFB);
    const Bytes data = randomBytes(rng, 100);

    // clone returns a new ZELObject owned here. The unique_ptr frees it, and the dynamic_cast
    // checks its concrete type.
    std::unique_ptr<ZELObject> cloned(original.clone());
    ASSERT_NE(cloned, nullptr);
    const auto* clone = dynamic_cast<const AES*>(cloned.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->rounds(), 14);
    EXPECT_TRUE(clone->equal(original));
    // The original is in CFB, so equal output also shows the mode was carried into the clone.
    EXPECT_EQ(toHex(encryptBuffer(*clone, data)), toHex(encryptBuffer(original, data)));

    AES copy;
    // The target starts as a keyless AES-128 in ECB, so every checked property must come from the
    // original.
    copy.copy(original);
    EXPECT_STREQ(copy.algorithmName(), "AES-256");
    EXPECT_EQ(copy.rounds(), 14);
    EXPECT_EQ(copy.mode(), ZELBlockCipher::kModeCFB);
    EXPECT_EQ(toHex(encryptBuffer(copy, data)), toHex(encryptBuffer(original, data)));
}

TEST(AES_Object, NamesAndDescriptionWithoutKeyBytes) {
    const Bytes key = fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const AES cipher(rawData(key));
    EXPECT_STREQ(cipher.className(), "ZELAdvancedEncryptionStandard");
    EXPECT_STREQ(AES::objectName(), "ZELAdvancedEncryptionStandard");
    EXPECT_TRUE(cipher.isA("ZELAdvancedEncryptionStandard"));
    EXPECT_TRUE(cipher.isA("ZELBlockCipher"));
    EXPECT_TRUE(cipher.isA("ZELBaseEncryptor"));
    EXPECT_FALSE(cipher.isA("ZELCamellia"));
    EXPECT_EQ(cipher.maxKeyBitsSize(), 256u);
    // Block size is in bits and is 128 for every AES key size.
    EXPECT_EQ(cipher.blockSize(), 128u);

    std::ostringstream description;
    cipher.readableDescription(description);
    const std::string text = description.str();
    EXPECT_NE(text.find("<name>AES-256</name>"), std::string::npos);
    EXPECT_NE(text.find("<keyLength>256</keyLength>"), std::string::npos);
    // These are key bytes 1 to 8 in hex. The description must carry the size but never the key
    // itself.
    EXPECT_EQ(text.find("0102030405060708"), std::string::npos) << text;
}

// Every mode gives the same output for the same input on every call; a mode outside 1 to 3 is
// refused with featureUnsupportedErr.
TEST(AES_Modes, RepeatableAndUnsupportedModes) {
    std::mt19937_64 rng(60);
    AES cipher(rawData(randomBytes(rng, 16)));
    const Bytes data = randomBytes(rng, 33);
    for (int mode = 1; mode <= 3; ++mode) {
        cipher.mode(mode);
        const Bytes first = encryptBuffer(cipher, data);
        // 33 bytes need three 16-byte blocks: 32 is one byte short, so the output is 48 bytes.
        EXPECT_EQ(first.size(), 48u);
        // A second call on the same data gives the same bytes, so no chaining state carries over
        // from one call to the next.
        EXPECT_EQ(toHex(encryptBuffer(cipher, data)), toHex(first));
    }
    // mode() accepts 0, 4 and -1, but encryption then fails with featureUnsupportedErr in both the
    // buffer and the stream form.
    for (int mode : {0, 4, -1}) {
        cipher.mode(mode);
        encryptBuffer(cipher, data);
        EXPECT_EQ(cipher.error(), featureUnsupportedErr);
        bool ok = true;
        EXPECT_TRUE(encryptStream(cipher, data, &ok).empty());
        EXPECT_FALSE(ok);
        EXPECT_EQ(cipher.error(), featureUnsupportedErr);
    }
}

}  // namespace
