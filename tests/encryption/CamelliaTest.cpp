// Camellia: the RFC 3713 and NTT/NESSIE known answers, differential tests against OpenSSL, Botan
// and nettle, the multi-block path against single blocks, and the key-size and naming rules.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "BlockCipherChecks.h"
#include "TestSupport.h"
#include "block/ZELCamellia.h"

using namespace ZEL;
using namespace ZEL::ZELEncryption;
using namespace zeltest;

namespace {

TEST(Camellia_Vectors, ReproducesThePublishedVectors) {
    const std::size_t checked = checkKnownAnswers(
        "block/camellia.vec", [](const ZELRawData& key) { return std::make_unique<ZELCamellia>(key); });
    EXPECT_EQ(checked, 11u);
}

#if ZEL_TEST_PEERS
std::vector<Peer> camelliaPeers() {
    return {{"OpenSSL",
             [](const Bytes& key) {
                 return opensslBlockCipher("CAMELLIA-" + std::to_string(key.size() * 8) + "-ECB", key);
             }},
            {"Botan",
             [](const Bytes& key) {
                 return botanBlockCipher("Camellia-" + std::to_string(key.size() * 8), key);
             }},
            {"nettle", [](const Bytes& key) {
                 return nettleBlockCipher("camellia" + std::to_string(key.size() * 8), key);
             }}};
}

TEST(Camellia_Differential, MatchesTheLibrariesInEveryModeAndForm) {
    std::mt19937_64 rng(0xCA3E11A);
    checkStandardKeyInstallations<ZELCamellia>(camelliaPeers(), 192, rng);
}
#endif

TEST(Camellia_Blocks, BlockRunsMatchSingleBlocks) {
    std::mt19937_64 rng(0xB10C);
    for (std::size_t keyLength : {16, 24, 32}) {
        SCOPED_TRACE(std::to_string(keyLength) + "-byte key");
        checkBlockRunsMatchSingleBlocks(ZELCamellia(rawData(randomBytes(rng, keyLength))), 140, rng);
    }
}

struct KeySizeCase {
    std::size_t keyLength;
    std::uint64_t bits;
    std::int32_t groups;
    const char* name;
};

TEST(Camellia_KeySize, ConstructorWithKeyChoosesTheSizeFromTheKeyLength) {
    const KeySizeCase cases[] = {{0, 128, 3, "CAMELLIA-128"},  {1, 128, 3, "CAMELLIA-128"},
                                 {16, 128, 3, "CAMELLIA-128"}, {17, 192, 4, "CAMELLIA-192"},
                                 {24, 192, 4, "CAMELLIA-192"}, {25, 256, 4, "CAMELLIA-256"},
                                 {40, 256, 4, "CAMELLIA-256"}};
    std::mt19937_64 rng(8);
    for (const KeySizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.keyLength) + "-byte key");
        const Bytes key = randomBytes(rng, c.keyLength);
        const ZELCamellia cipher(rawData(key));
        EXPECT_EQ(cipher.keySize(), c.bits);
        EXPECT_EQ(cipher.groups(), c.groups);
        EXPECT_STREQ(cipher.algorithmName(), c.name);
        EXPECT_EQ(toHex(cipher.cipherKey()), toHex(fitKey(key, c.bits / 8)));
        EXPECT_EQ(cipher.isValid(), c.keyLength > 0);
    }
}

TEST(Camellia_KeySize, SizeChangesSetTheGroupCount) {
    std::mt19937_64 rng(9);
    const Bytes key = randomBytes(rng, 16);
    ZELCamellia cipher;
    EXPECT_EQ(cipher.groups(), 3);
    EXPECT_FALSE(cipher.isValid());
    cipher.key(rawData(key));
    EXPECT_TRUE(cipher.isValid());

    cipher.keySize(256);
    EXPECT_EQ(cipher.groups(), 4);
    EXPECT_STREQ(cipher.algorithmName(), "CAMELLIA-256");
    EXPECT_EQ(toHex(cipher.cipherKey()), toHex(fitKey(key, 32)));
    const Bytes data = randomBytes(rng, 50);
    EXPECT_EQ(toHex(encryptBuffer(cipher, data)),
              toHex(encryptBuffer(ZELCamellia(rawData(fitKey(key, 32))), data)));

    cipher.keySize(100);
    EXPECT_EQ(cipher.keySize(), 256u);
    EXPECT_EQ(cipher.groups(), 4);

    cipher.defaultStatus();
    EXPECT_STREQ(cipher.algorithmName(), "CAMELLIA");
    EXPECT_EQ(cipher.groups(), 0);
    EXPECT_FALSE(cipher.isValid());
    EXPECT_TRUE(encryptBuffer(cipher, data).empty());
    cipher.key(rawData(randomBytes(rng, 24)));
    EXPECT_STREQ(cipher.algorithmName(), "CAMELLIA-192");
    EXPECT_EQ(cipher.groups(), 4);
}

TEST(Camellia_Object, CloneCopyNamesAndDescription) {
    const Bytes key = fromHex("0123456789abcdeffedcba98765432100011223344556677");
    ZELCamellia original(rawData(key));
    original.mode(ZELBlockCipher::kModeCBC);
    EXPECT_STREQ(original.className(), "ZELCamellia");
    EXPECT_TRUE(original.isA("ZELBlockCipher"));
    EXPECT_FALSE(original.isA("ZELAdvancedEncryptionStandard"));

    std::unique_ptr<ZELObject> clone(original.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->equal(original));
    ZELCamellia copy;
    copy.copy(original);
    EXPECT_EQ(copy.groups(), 4);
    EXPECT_EQ(copy.mode(), ZELBlockCipher::kModeCBC);
    const Bytes data(70, 0x42);
    EXPECT_EQ(toHex(encryptBuffer(copy, data)), toHex(encryptBuffer(original, data)));
    EXPECT_EQ(toHex(encryptBuffer(*dynamic_cast<ZELCamellia*>(clone.get()), data)),
              toHex(encryptBuffer(original, data)));

    std::ostringstream description;
    original.readableDescription(description);
    EXPECT_NE(description.str().find("<name>CAMELLIA-192</name>"), std::string::npos);
    EXPECT_EQ(description.str().find("0123456789"), std::string::npos);
}

}  // namespace
