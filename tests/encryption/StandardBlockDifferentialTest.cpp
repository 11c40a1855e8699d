// DES, Triple DES, Blowfish, Twofish, XTEA and RC5 against every installed library that has them:
// random keys of several lengths under a fixed seed, made into our cipher the ways the host can make
// it, and the key that our key rules let reach the block primitive given to the library; then every
// mode, whole-buffer and file form, against the reference model around the library's primitive.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BlockCipherChecks.h"
#include "StandardBlockPeers.h"
#include "TestSupport.h"
#include "block/ZELBlowfish.h"
#include "block/ZELDataEncryptionStandard.h"
#include "block/ZELRC5.h"
#include "block/ZELTripleDataEncryptionStandard.h"
#include "block/ZELTwofish.h"
#include "block/ZELXtea.h"

using namespace ZEL;
using namespace ZEL::ZELEncryption;
using namespace zeltest;

namespace {

// A library's primitive for a fitted key and a round count (read by RC5 only); an empty primitive
// when the library does not take that key.
struct Library {
    std::string name;
    std::function<ReferenceBlockCipher(const Bytes& key, int rounds)> make;
};

// One way of keying our cipher, and the key (and rounds) that then reach the block primitive.
struct KeyCase {
    std::string label;
    std::vector<std::size_t> keyLengths;
    std::function<BlockCipherPtr(const Bytes& key)> make;
    std::function<Bytes(const Bytes& key)> fitted;
    int rounds = 0;
};

struct Differential {
    const char* cipher;
    std::vector<KeyCase> keyCases;
    std::vector<Library> libraries;
};

template <typename Cipher>
BlockCipherPtr madeWith(const Bytes& key) {
    return std::make_unique<Cipher>(rawData(key));
}

template <typename Cipher>
BlockCipherPtr keyedLater(const Bytes& key) {
    auto cipher = std::make_unique<Cipher>();
    cipher->key(rawData(key));
    return cipher;
}

template <typename Cipher>
std::function<BlockCipherPtr(const Bytes&)> sizedThenKeyed(std::uint64_t bits) {
    return [bits](const Bytes& key) -> BlockCipherPtr {
        auto cipher = std::make_unique<Cipher>();
        cipher->keySize(bits);
        cipher->key(rawData(key));
        return cipher;
    };
}

// The first `taken` key bytes in a cipher key of `size` bytes.
std::function<Bytes(const Bytes&)> takes(std::size_t taken, std::size_t size) {
    return [taken, size](const Bytes& key) { return fitKey(fitKey(key, std::min(taken, key.size())), size); };
}

// Keying option 2 written out as option 1 for libraries that take 24-byte keys only.
Bytes asThreeKeys(const Bytes& key) {
    if (key.size() != 16) return key;
    Bytes expanded = key;
    expanded.insert(expanded.end(), key.begin(), key.begin() + 8);
    return expanded;
}

ReferenceBlockCipher none() {
    return {};
}

// ---- the six ciphers ---------------------------------------------------------------------------

Differential des() {
    return {"DES",
            {{"made with the key", {3, 8, 12}, madeWith<ZELDataEncryptionStandard>, takes(7, 8)}},
            {{"OpenSSL", [](const Bytes& k, int) { return opensslBlockCipher("DES-ECB", k); }},
             {"Crypto++", [](const Bytes& k, int) { return cryptoppBlockCipher("DES", k); }},
             {"Botan", [](const Bytes& k, int) { return botanBlockCipher("DES", k); }},
             {"libtomcrypt", [](const Bytes& k, int) { return tomcryptBlockCipher("des", k); }},
             {"nettle", [](const Bytes& k, int) { return nettleDirectBlockCipher("des", k); }},
             {"libgcrypt", [](const Bytes& k, int) { return gcryptBlockCipher("DES", k); }}}};
}

// The constructor with key takes 14 bytes into a 112-bit key below 15 bytes and 21 bytes into a
// 168-bit key from 15 bytes on; a cipher with a key size takes as many bytes as its cipher key has.
Differential tripleDES() {
    using TDES = ZELTripleDataEncryptionStandard;
    auto madeWithFit = [](const Bytes& key) {
        return key.size() >= 15 ? takes(21, 24)(key) : takes(14, 16)(key);
    };
    return {
        "3-DES",
        {{"made with the key", {9, 16, 30}, madeWith<TDES>, madeWithFit},
         {"made without key (112 bits)", {16, 20}, keyedLater<TDES>, takes(16, 16)},
         {"sized to 168 bits", {24, 40}, sizedThenKeyed<TDES>(168), takes(24, 24)}},
        {{"OpenSSL",
          [](const Bytes& k, int) {
              return opensslBlockCipher(k.size() == 16 ? "DES-EDE-ECB" : "DES-EDE3-ECB", k);
          }},
         {"Crypto++", [](const Bytes& k,
                         int) { return cryptoppBlockCipher(k.size() == 16 ? "DES-EDE2" : "DES-EDE3", k); }},
         {"Botan", [](const Bytes& k, int) { return botanBlockCipher("TripleDES", k); }},
         {"libtomcrypt", [](const Bytes& k, int) { return tomcryptBlockCipher("3des", k); }},
         {"nettle", [](const Bytes& k, int) { return nettleDirectBlockCipher("des3", asThreeKeys(k)); }},
         {"libgcrypt", [](const Bytes& k, int) { return gcryptBlockCipher("3DES", asThreeKeys(k)); }}}};
}

// The constructor with key chooses 4 bytes below 5, the length rounded up to 8 bytes below 56, else 56.
Differential blowfish() {
    auto madeWithFit = [](const Bytes& key) {
        const std::size_t n = key.size();
        return fitKey(key, n < 5 ? 4 : n < 56 ? (n + 7) / 8 * 8 : 56);
    };
    return {"BLOWFISH",
            {{"made with the key", {3, 5, 13, 56, 60}, madeWith<ZELBlowfish>, madeWithFit},
             {"sized to 72 bits", {4, 20}, sizedThenKeyed<ZELBlowfish>(72), takes(9, 9)},
             {"sized to 448 bits", {56}, sizedThenKeyed<ZELBlowfish>(448), takes(56, 56)}},
            {{"OpenSSL", [](const Bytes& k, int) { return opensslBlowfish(k); }},
             {"Crypto++", [](const Bytes& k, int) { return cryptoppBlockCipher("Blowfish", k); }},
             {"Botan", [](const Bytes& k, int) { return botanBlockCipher("Blowfish", k); }},
             {"libtomcrypt", [](const Bytes& k, int) { return tomcryptBlockCipher("blowfish", k); }},
             {"nettle", [](const Bytes& k, int) { return nettleDirectBlockCipher("blowfish", k); }},
             {"libgcrypt", [](const Bytes& k, int) { return gcryptBlockCipher("BLOWFISH", k); }}}};
}

// Keys act as 128-, 192- or 256-bit keys padded with zeros; beyond 32 bytes they are cut.
Differential twofish() {
    auto fit = [](const Bytes& key) { return fitKey(key, standardKeyBytes(key.size())); };
    return {"TWOFISH",
            {{"made with the key", {1, 16, 17, 24, 25, 32, 40}, madeWith<ZELTwofish>, fit},
             {"keyed later", {20}, keyedLater<ZELTwofish>, fit}},
            {{"Crypto++", [](const Bytes& k, int) { return cryptoppBlockCipher("Twofish", k); }},
             {"Botan", [](const Bytes& k, int) { return botanBlockCipher("Twofish", k); }},
             {"libtomcrypt", [](const Bytes& k, int) { return tomcryptBlockCipher("twofish", k); }},
             {"nettle", [](const Bytes& k,
                           int) { return nettleBlockCipher("twofish" + std::to_string(8 * k.size()), k); }},
             {"libgcrypt", [](const Bytes& k, int) {
                  return k.size() == 24 ? none()
                                        : gcryptBlockCipher(k.size() == 16 ? "TWOFISH128" : "TWOFISH", k);
              }}}};
}

Differential xtea() {
    return {"XTEA",
            {{"made with the key", {5, 16, 20}, madeWith<ZELXtea>, takes(16, 16)}},
            {{"Crypto++", [](const Bytes& k, int) { return cryptoppBlockCipher("XTEA", k); }},
             {"Botan", [](const Bytes& k, int) { return botanBlockCipher("XTEA", k); }},
             {"libtomcrypt", [](const Bytes& k, int) { return tomcryptBlockCipher("xtea", k); }}}};
}

// A cipher made with a key takes the key at its own length; one made without has 128 bits.
Differential rc5() {
    auto withRounds = [](std::uint32_t rounds) {
        return [rounds](const Bytes& key) -> BlockCipherPtr {
            auto cipher = std::make_unique<ZELRC5>(rawData(key));
            cipher->rounds(rounds);
            return cipher;
        };
    };
    auto same = [](const Bytes& key) { return key; };
    return {
        "RC5",
        {{"made with the key", {3, 16, 40}, madeWith<ZELRC5>, same, 12},
         {"made without key (128 bits)", {10, 20}, keyedLater<ZELRC5>, takes(16, 16), 12},
         {"20 rounds", {16}, withRounds(20), same, 20},
         {"1 round", {8}, withRounds(1), same, 1}},
        {{"Crypto++", [](const Bytes& k, int rounds) { return cryptoppBlockCipher("RC5", k, rounds); }},
         {"libtomcrypt", [](const Bytes& k, int rounds) { return tomcryptBlockCipher("rc5", k, rounds); }}}};
}

void checkDifferential(const Differential& differential) {
    std::mt19937_64 rng(0xB10C5EED);
    for (const Library& library : differential.libraries) {
        SCOPED_TRACE(library.name);
        std::size_t compared = 0;
        for (const KeyCase& keyCase : differential.keyCases) {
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

class StandardBlockDifferential : public ::testing::TestWithParam<Differential> {
  protected:
    static void SetUpTestSuite() { loadOpenSSLLegacyProvider(); }
};

TEST_P(StandardBlockDifferential, MatchesEveryLibraryInEveryModeAndForm) {
    checkDifferential(GetParam());
}

// DES, Triple DES, Blowfish, Twofish and XTEA meet the libraries once in each of their
// implementations, below.
INSTANTIATE_TEST_SUITE_P(Ciphers, StandardBlockDifferential, ::testing::Values(rc5()),
                         [](const ::testing::TestParamInfo<Differential>& info) {
                             std::string name = info.param.cipher;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// DES and Triple DES (one choice for both), Blowfish, Twofish and XTEA compute runs of blocks in several ways
// (see their Implementation); each way, selected in turn, must reproduce the published vectors and every
// library, and its runs of blocks of every length must match the portable single blocks.
template <typename Cipher>
class ImplementationTest : public ::testing::TestWithParam<typename Cipher::Implementation> {
  protected:
    static void SetUpTestSuite() { loadOpenSSLLegacyProvider(); }
    void SetUp() override {
        if (!Cipher::selectImplementation(this->GetParam()))
            GTEST_SKIP() << "the processor lacks this implementation";
    }
    void TearDown() override { Cipher::selectImplementation(m_previous); }

    // Runs of every length up to `maxBlocks` (past the widest interleaved batch and a batch more,
    // so every tail is taken), under keys of each length.
    static void checkRunsMatchSingleBlocks(std::initializer_list<std::size_t> keyLengths,
                                           std::size_t maxBlocks) {
        std::mt19937_64 rng(0x5EB1);
        for (std::size_t keyLength : keyLengths) {
            SCOPED_TRACE(std::to_string(keyLength) + "-byte key");
            checkBlockRunsMatchSingleBlocks(Cipher(rawData(randomBytes(rng, keyLength))), maxBlocks, rng);
        }
    }

  private:
    typename Cipher::Implementation m_previous = Cipher::selectedImplementation();
};

// The test name of an implementation among portable, avx2 and avx512.
template <typename Implementation>
std::string widthName(const ::testing::TestParamInfo<Implementation>& info) {
    switch (info.param) {
        case Implementation::avx2:
            return "avx2";
        case Implementation::avx512:
            return "avx512";
        default:
            return "portable";
    }
}

using DesImplementation = ImplementationTest<ZELDataEncryptionStandard>;
using BlowfishImplementation = ImplementationTest<ZELBlowfish>;
using TwofishImplementation = ImplementationTest<ZELTwofish>;
using XteaImplementation = ImplementationTest<ZELXtea>;

TEST_P(DesImplementation, ReproducesEveryLibraryAndSingleBlocksInDESAndTripleDES) {
    checkDifferential(des());
    checkDifferential(tripleDES());
    // Runs from below the bitsliced path's least run through a whole batch of 512 blocks and on
    // into tails of either path.
    std::mt19937_64 rng(0xDE5);
    checkBlockRunsMatchSingleBlocks(ZELDataEncryptionStandard(rawData(randomBytes(rng, 8))), 600, rng);
    for (std::size_t keyLength : {16, 24}) {
        SCOPED_TRACE(std::to_string(keyLength) + "-byte Triple DES key");
        checkBlockRunsMatchSingleBlocks(ZELTripleDataEncryptionStandard(rawData(randomBytes(rng, keyLength))),
                                        600, rng);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, DesImplementation,
                         ::testing::Values(ZELDataEncryptionStandard::Implementation::portable,
                                           ZELDataEncryptionStandard::Implementation::avx512),
                         [](const ::testing::TestParamInfo<ZELDataEncryptionStandard::Implementation>& info) {
                             return info.param == ZELDataEncryptionStandard::Implementation::avx512
                                        ? "avx512"
                                        : "portable";
                         });

TEST_P(BlowfishImplementation, ReproducesTheVectorsEveryLibraryAndSingleBlocks) {
    EXPECT_EQ(checkKnownAnswers("block/blowfish.vec",
                                [](const ZELRawData& key) -> BlockCipherPtr {
                                    auto cipher = std::make_unique<ZELBlowfish>();
                                    cipher->keySize(8 * key.length());
                                    cipher->key(key);
                                    return cipher;
                                }),
              20u);
    checkDifferential(blowfish());
    checkRunsMatchSingleBlocks({4, 16, 56}, 200);
}

INSTANTIATE_TEST_SUITE_P(Paths, BlowfishImplementation,
                         ::testing::Values(ZELBlowfish::Implementation::portable,
                                           ZELBlowfish::Implementation::avx2,
                                           ZELBlowfish::Implementation::avx512,
                                           ZELBlowfish::Implementation::avx512vbmi),
                         [](const ::testing::TestParamInfo<ZELBlowfish::Implementation>& info) {
                             return info.param == ZELBlowfish::Implementation::avx512vbmi
                                        ? std::string("avx512vbmi")
                                        : widthName<ZELBlowfish::Implementation>(info);
                         });

TEST_P(TwofishImplementation, ReproducesTheVectorsEveryLibraryAndSingleBlocks) {
    EXPECT_EQ(checkKnownAnswers(
                  "block/twofish.vec",
                  [](const ZELRawData& key) -> BlockCipherPtr { return std::make_unique<ZELTwofish>(key); }),
              8u);
    checkDifferential(twofish());
    checkRunsMatchSingleBlocks({16, 24, 32}, 70);
}

INSTANTIATE_TEST_SUITE_P(Paths, TwofishImplementation,
                         ::testing::Values(ZELTwofish::Implementation::portable,
                                           ZELTwofish::Implementation::avx512,
                                           ZELTwofish::Implementation::avx512gfni),
                         [](const ::testing::TestParamInfo<ZELTwofish::Implementation>& info) {
                             switch (info.param) {
                                 case ZELTwofish::Implementation::avx512:
                                     return "avx512";
                                 case ZELTwofish::Implementation::avx512gfni:
                                     return "avx512gfni";
                                 default:
                                     return "portable";
                             }
                         });

TEST_P(XteaImplementation, ReproducesTheVectorsEveryLibraryAndSingleBlocks) {
    EXPECT_EQ(checkKnownAnswers(
                  "block/xtea.vec",
                  [](const ZELRawData& key) -> BlockCipherPtr { return std::make_unique<ZELXtea>(key); }),
              12u);
    checkDifferential(xtea());
    checkRunsMatchSingleBlocks({16}, 70);
}

INSTANTIATE_TEST_SUITE_P(Paths, XteaImplementation,
                         ::testing::Values(ZELXtea::Implementation::portable, ZELXtea::Implementation::avx2,
                                           ZELXtea::Implementation::avx512),
                         widthName<ZELXtea::Implementation>);

}  // namespace
