// Every block cipher of BlockCipherTable.h, in each implementation it can select: its identity, the
// published vectors of its file under tests/data/block, round trips against a model built on its own
// single-block path in every key size, mode and form (fixed IVs, zero padding), runs of blocks
// against single blocks, copies and clones, and the differential comparison with every library that
// has the cipher.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BlockCipherPeers.h"
#include "BlockCipherTable.h"
#include "TestSupport.h"

using namespace ZEL;
using namespace ZEL::ZELEncryption;
using namespace zeltest;

namespace {

// A cipher of the table in one of its implementations (none: the cipher has only one).
struct CipherUnderTest {
    const BlockCipherRow* row;
    const CipherPath* path;
};

void PrintTo(const CipherUnderTest& cipher, std::ostream* out) {
    *out << cipher.row->id << (cipher.path != nullptr ? " " + cipher.path->name : std::string());
}

std::vector<CipherUnderTest> everyCipherAndPath(bool withPeersOnly) {
    std::vector<CipherUnderTest> cases;
    for (const BlockCipherRow& row : blockCipherRows()) {
        if (withPeersOnly && row.peers.empty()) continue;
        if (row.paths.empty()) cases.push_back({&row, nullptr});
        for (const CipherPath& path : row.paths) cases.push_back({&row, &path});
    }
    return cases;
}

std::string testName(const ::testing::TestParamInfo<CipherUnderTest>& info) {
    return info.param.row->id + (info.param.path != nullptr ? "_" + info.param.path->name : std::string());
}

class BlockCipherTest : public ::testing::TestWithParam<CipherUnderTest> {
  protected:
    static void SetUpTestSuite() { loadOpenSSLLegacyProvider(); }
    void SetUp() override {
        const CipherPath* path = GetParam().path;
        if (path != nullptr && !path->select()) GTEST_SKIP() << "the processor lacks this implementation";
    }
    void TearDown() override {
        if (GetParam().path != nullptr) GetParam().path->restore();
    }
    const BlockCipherRow& row() const { return *GetParam().row; }
};

class BlockCipherDifferential : public BlockCipherTest {};

std::string describe(const ZELObject& object) {
    std::ostringstream text;
    object.readableDescription(text);
    return text.str();
}

// One block through the cipher's own single-block hook, with contexts built once for each direction.
ReferenceBlockCipher singleBlocksOf(const ZELBlockCipher& prototype) {
    auto contextFor = [&prototype](bool decrypt) {
        std::shared_ptr<ZELBlockCipher> cipher(dynamic_cast<ZELBlockCipher*>(prototype.clone()));
        cipher->mode(ZELBlockCipher::kModeECB);
        if (decrypt)
            cipher->_init_decryption_context();
        else
            cipher->_init_encryption_context();
        return [cipher, decrypt](const std::uint8_t* in, std::uint8_t* out) {
            cipher->_encryptBlock(in, out, decrypt);
        };
    };
    return {static_cast<std::size_t>(prototype._blockLength()), contextFor(false), contextFor(true)};
}

// ---- identity ------------------------------------------------------------------------------------

TEST_P(BlockCipherTest, NamesSizesAndTheCipherMadeWithoutKey) {
    const BlockCipherPtr cipher = row().make();
    EXPECT_STREQ(cipher->className(), row().className);
    EXPECT_TRUE(cipher->isA(row().className));
    EXPECT_TRUE(cipher->isA("ZELBlockCipher"));
    EXPECT_TRUE(cipher->isA("ZELBaseEncryptor"));
    EXPECT_FALSE(cipher->isA("ZELObject"));
    EXPECT_STREQ(cipher->algorithmName(), row().nameWithoutKey);
    EXPECT_EQ(cipher->blockSize(), row().blockBits);
    EXPECT_EQ(cipher->maxKeyBitsSize(), row().maxKeyBits);
    EXPECT_EQ(cipher->keySize(), row().keyBitsWithoutKey);
    EXPECT_NE(describe(*cipher).find("<keyLength>" + std::to_string(row().keyBitsWithoutKey) + "</keyLength>"),
              std::string::npos);
    EXPECT_EQ(cipher->mode(), ZELBlockCipher::kModeECB);
    EXPECT_FALSE(cipher->isValid());  // no key yet
    EXPECT_TRUE(encryptBuffer(*cipher, Bytes(16, 1)).empty());
}

// ---- known answers -------------------------------------------------------------------------------

TEST_P(BlockCipherTest, ReproducesThePublishedVectors) {
    EXPECT_GT(checkKnownAnswers("block/" + row().vectorFile, row().makeForVectors), 0u);
}

// ---- round trips, modes and runs of blocks -------------------------------------------------------

// Every key size, mode and form: decryption restores the input (plus the zero padding), and the
// whole-buffer and file forms agree block for block with the reference model built on the cipher's
// single-block path, so multi-block fast paths are checked against one block at a time.
TEST_P(BlockCipherTest, RoundTripsInEveryKeySizeModeAndForm) {
    std::mt19937_64 rng(0x5eed);
    const std::size_t lengths[] = {0, 1, 15, 16, 17, 64, 255, 1000, 70000};
    for (const KeyLength& keyLength : row().keyLengths) {
        const BlockCipherPtr cipher = row().makeForVectors(rawData(randomBytes(rng, keyLength.bytes)));
        ASSERT_EQ(cipher->keySize(), keyLength.bits);
        const std::size_t bl = static_cast<std::size_t>(cipher->_blockLength());
        for (int mode = 1; mode <= 3; ++mode) {
            cipher->mode(mode);
            const ReferenceBlockCipher reference = singleBlocksOf(*cipher);
            for (std::size_t length : lengths) {
                SCOPED_TRACE("key bytes " + std::to_string(keyLength.bytes) + " mode " + std::to_string(mode) +
                             " length " + std::to_string(length));
                const Bytes plain = randomBytes(rng, length);
                Bytes padded = plain;
                padded.resize((length + bl - 1) / bl * bl, 0);

                const Bytes sealed = encryptBuffer(*cipher, plain);
                ASSERT_EQ(toHex(sealed), toHex(referenceEncrypt(reference, mode, plain, Form::buffer)));
                EXPECT_EQ(toHex(decryptBuffer(*cipher, sealed)), toHex(padded));
                if (!sealed.empty()) {
                    EXPECT_EQ(toHex(decryptBuffer(*cipher, sealed)), toHex(referenceDecrypt(reference, mode, sealed)));
                }

                bool ok = false;
                const Bytes file = encryptStream(*cipher, plain, &ok);
                ASSERT_TRUE(ok);
                ASSERT_EQ(toHex(file), toHex(referenceEncrypt(reference, mode, plain, Form::file)));
                Bytes filePlain = plain;
                filePlain.resize(length / bl * bl + bl, 0);
                EXPECT_EQ(toHex(decryptStream(*cipher, file, &ok)), toHex(filePlain));
                EXPECT_TRUE(ok);
            }
        }
    }
}

// The multi-block entry point against one block at a time, for every run length up to past the
// widest batch of any implementation (so every tail is taken), both directions, in and out of place.
TEST_P(BlockCipherTest, BlockRunsMatchSingleBlocks) {
    std::mt19937_64 rng(0xB10C5);
    for (const KeyLength& keyLength : row().keyLengths) {
        SCOPED_TRACE(std::to_string(keyLength.bytes) + "-byte key");
        const BlockCipherPtr cipher = row().makeForVectors(rawData(randomBytes(rng, keyLength.bytes)));
        checkBlockRunsMatchSingleBlocks(*cipher, row().mostRunBlocks, rng);
    }
}

// Repeated operations start afresh; clones and copies carry key, size and mode.
TEST_P(BlockCipherTest, OperationsRepeatAndCopiesAgree) {
    std::mt19937_64 rng(7);
    const BlockCipherPtr cipher = row().makeForVectors(rawData(randomBytes(rng, row().keyLengths.back().bytes)));
    const Bytes plain = randomBytes(rng, 333);
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        cipher->mode(mode);
        const Bytes first = encryptBuffer(*cipher, plain);
        EXPECT_EQ(toHex(encryptBuffer(*cipher, plain)), toHex(first));

        std::unique_ptr<ZELObject> cloned(cipher->clone());
        ASSERT_NE(cloned, nullptr);
        const auto* clone = dynamic_cast<const ZELBlockCipher*>(cloned.get());
        ASSERT_NE(clone, nullptr);
        EXPECT_STREQ(clone->className(), row().className);
        EXPECT_TRUE(clone->equal(*cipher));
        EXPECT_EQ(toHex(encryptBuffer(*clone, plain)), toHex(first));

        const BlockCipherPtr copy = row().make();
        copy->copy(*cipher);
        EXPECT_EQ(copy->keySize(), cipher->keySize());
        EXPECT_EQ(copy->mode(), mode);
        EXPECT_EQ(toHex(encryptBuffer(*copy, plain)), toHex(first));
    }
}

INSTANTIATE_TEST_SUITE_P(Ciphers, BlockCipherTest, ::testing::ValuesIn(everyCipherAndPath(false)), testName);

// ---- differential --------------------------------------------------------------------------------

// Random keys of each key case made into our cipher; the key that our key rules let reach the block
// primitive given to the library; every mode, whole-buffer and file form, against the reference model
// around the library's primitive.
TEST_P(BlockCipherDifferential, MatchesEveryLibraryInEveryModeAndForm) {
    std::mt19937_64 rng(0xB10C5EED);
    for (const PeerLibrary& library : row().peers) {
        SCOPED_TRACE(library.name);
        std::size_t compared = 0;
        for (const KeyCase& keyCase : row().keyCases) {
            for (std::size_t keyLength : keyCase.keyLengths) {
                SCOPED_TRACE(keyCase.label + ", key of " + std::to_string(keyLength) + " bytes");
                const Bytes key = randomBytes(rng, keyLength);
                const ReferenceBlockCipher reference = library.make(keyCase.fitted(key), keyCase.rounds);
                if (!reference.encryptBlock) continue;  // a key length this library does not take
                const BlockCipherPtr cipher = keyCase.make(key);
                checkAgainstReference(*cipher, reference, rng);
                ++compared;
            }
        }
        EXPECT_GT(compared, 0u) << "no key case reached " << library.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Ciphers, BlockCipherDifferential, ::testing::ValuesIn(everyCipherAndPath(true)),
                         testName);

}  // namespace
