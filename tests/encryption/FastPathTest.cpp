// Every implementation of every algorithm that has several, selected in turn, against the portable
// one: the same bytes in every mode and form, on every run length from 1 to 100 blocks with and
// without a partial last block, so that each batch size and each tail of the fast paths runs (also
// under the sanitizer build, on a processor that has them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "block/ZELAdvancedEncryptionStandard.h"
#include "block/ZELBlowfish.h"
#include "block/ZELCamellia.h"
#include "block/ZELDataEncryptionStandard.h"
#include "block/ZELSaferPlus.h"
#include "block/ZELSerpent.h"
#include "block/ZELTripleDataEncryptionStandard.h"
#include "block/ZELTwofish.h"
#include "block/ZELXtea.h"
#include "digest/ZELSHA_512.h"
#include "stream/ZELSalsa20.h"

using namespace ZEL;
using namespace ZEL::ZELEncryption;
using namespace zeltest;

namespace {

constexpr std::size_t kMostBlocks = 100;

// Everything an algorithm makes of `input` on the implementation selected at the time.
using Compute = std::function<Bytes(const Bytes& input)>;

// The algorithm's implementations, each selected in turn; the one selected before is restored.
template <typename Owner>
void compareEveryImplementation(std::initializer_list<typename Owner::Implementation> fastPaths,
                                const std::vector<Bytes>& inputs, const Compute& compute) {
    using Implementation = typename Owner::Implementation;
    const Implementation previous = Owner::selectedImplementation();
    ASSERT_TRUE(Owner::selectImplementation(Implementation::portable));
    std::vector<Bytes> expected;
    for (const Bytes& input : inputs) expected.push_back(compute(input));
    for (Implementation implementation : fastPaths) {
        if (!Owner::selectImplementation(implementation)) continue;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            SCOPED_TRACE("implementation " + std::to_string(static_cast<int>(implementation)) + ", " +
                         std::to_string(inputs[i].size()) + " bytes");
            ASSERT_EQ(toHex(compute(inputs[i])), toHex(expected[i]));
        }
    }
    Owner::selectImplementation(previous);
}

// Runs of 1 to 100 blocks, whole and with a partial last block.
std::vector<Bytes> runsOfBlocks(std::size_t blockLength, std::mt19937_64& rng) {
    std::vector<Bytes> inputs;
    for (std::size_t blocks = 1; blocks <= kMostBlocks; ++blocks) {
        inputs.push_back(randomBytes(rng, blocks * blockLength));
        inputs.push_back(randomBytes(rng, blocks * blockLength - blockLength / 2));
    }
    return inputs;
}

// ECB, CBC and CFB, buffer and file forms: the ciphertexts, then what decrypting them gives (which
// must be the input followed by the padding).
Compute blockCipherOutputs(const std::shared_ptr<ZELBlockCipher>& cipher) {
    return [cipher](const Bytes& input) {
        Bytes all;
        for (int mode = 1; mode <= 3; ++mode) {
            cipher->mode(mode);
            const Bytes sealed = encryptBuffer(*cipher, input);
            const Bytes opened = decryptBuffer(*cipher, sealed);
            EXPECT_EQ(Bytes(opened.begin(), opened.begin() + static_cast<std::ptrdiff_t>(input.size())),
                      input);
            const Bytes file = encryptStream(*cipher, input);
            for (const Bytes* part : {&sealed, &opened, &file})
                all.insert(all.end(), part->begin(), part->end());
        }
        return all;
    };
}

template <typename Cipher>
void compareBlockCipher(std::initializer_list<typename Cipher::Implementation> fastPaths,
                        std::initializer_list<std::size_t> keyLengths, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    for (std::size_t keyLength : keyLengths) {
        SCOPED_TRACE("key of " + std::to_string(keyLength) + " bytes");
        auto cipher = std::make_shared<Cipher>(rawData(randomBytes(rng, keyLength)));
        compareEveryImplementation<Cipher>(fastPaths, runsOfBlocks(cipher->_blockLength(), rng),
                                           blockCipherOutputs(cipher));
    }
}

TEST(FastPaths, AESMatchesPortable) {
    using I = ZELAdvancedEncryptionStandard::Implementation;
    compareBlockCipher<ZELAdvancedEncryptionStandard>({I::aesni, I::vaes, I::vaes512, I::armv8}, {16, 24, 32}, 1);
}

TEST(FastPaths, CamelliaMatchesPortable) {
    compareBlockCipher<ZELCamellia>({ZELCamellia::Implementation::gfni}, {16, 24, 32}, 2);
}

TEST(FastPaths, SerpentMatchesPortable) {
    using I = ZELSerpent::Implementation;
    compareBlockCipher<ZELSerpent>({I::sse2, I::avx2, I::avx512}, {16, 24, 32}, 3);
}

TEST(FastPaths, SaferPlusMatchesPortable) {
    using I = ZELSaferPlus::Implementation;
    compareBlockCipher<ZELSaferPlus>({I::sse41, I::avx512vbmi}, {16, 24, 32}, 4);
}

TEST(FastPaths, BlowfishMatchesPortable) {
    using I = ZELBlowfish::Implementation;
    compareBlockCipher<ZELBlowfish>({I::avx2, I::avx512, I::avx512vbmi}, {5, 16, 56}, 5);
}

TEST(FastPaths, TwofishMatchesPortable) {
    using I = ZELTwofish::Implementation;
    compareBlockCipher<ZELTwofish>({I::avx512, I::avx512gfni}, {16, 24, 32}, 6);
}

TEST(FastPaths, XteaMatchesPortable) {
    using I = ZELXtea::Implementation;
    compareBlockCipher<ZELXtea>({I::avx2, I::avx512}, {16}, 7);
}

TEST(FastPaths, DESAndTripleDESMatchPortable) {
    using I = ZELDataEncryptionStandard::Implementation;
    compareBlockCipher<ZELDataEncryptionStandard>({I::avx512}, {8}, 8);
    compareBlockCipher<ZELTripleDataEncryptionStandard>({I::avx512}, {14, 21}, 9);
}

// Salsa20 on 1 to 100 blocks of 64 bytes, whole and with half a block more.
TEST(FastPaths, Salsa20MatchesPortable) {
    using I = ZELSalsa20::Implementation;
    std::mt19937_64 rng(10);
    const Bytes key = randomBytes(rng, 32);
    compareEveryImplementation<ZELSalsa20>({I::sse2, I::avx2}, runsOfBlocks(64, rng),
                                           [&key](const Bytes& input) {
                                               ZELSalsa20 cipher(rawData(key));
                                               return encryptBuffer(cipher, input);
                                           });
}

TEST(FastPaths, SHA512MatchesPortable) {
    using I = ZELSHA_512::Implementation;
    std::mt19937_64 rng(11);
    compareEveryImplementation<ZELSHA_512>({I::avx2, I::avx512}, runsOfBlocks(128, rng),
                                           [](const Bytes& input) {
                                               ZELSHA_512 digest;
                                               return bytesOf(digest.encrypt(rawData(input)));
                                           });
}

// With ZEL_PORTABLE_PATHS set (ctest runs this test so too), every algorithm starts on its portable
// path; without it, on one the processor has.
TEST(FastPaths, EnvironmentSwitchStartsEveryAlgorithmPortable) {
    const char* value = std::getenv("ZEL_PORTABLE_PATHS");
    const bool portable = value != nullptr && std::string(value) != "" && std::string(value) != "0";
    auto check = [portable](auto selected, auto available) {
        using Implementation = decltype(selected);
        if (portable)
            EXPECT_EQ(selected, Implementation::portable);
        else
            EXPECT_TRUE(available(selected));
    };
    check(ZELAdvancedEncryptionStandard::selectedImplementation(),
          ZELAdvancedEncryptionStandard::isImplementationAvailable);
    check(ZELCamellia::selectedImplementation(), ZELCamellia::isImplementationAvailable);
    check(ZELSerpent::selectedImplementation(), ZELSerpent::isImplementationAvailable);
    check(ZELSaferPlus::selectedImplementation(), ZELSaferPlus::isImplementationAvailable);
    check(ZELBlowfish::selectedImplementation(), ZELBlowfish::isImplementationAvailable);
    check(ZELTwofish::selectedImplementation(), ZELTwofish::isImplementationAvailable);
    check(ZELXtea::selectedImplementation(), ZELXtea::isImplementationAvailable);
    check(ZELDataEncryptionStandard::selectedImplementation(),
          ZELDataEncryptionStandard::isImplementationAvailable);
    check(ZELSalsa20::selectedImplementation(), ZELSalsa20::isImplementationAvailable);
    check(ZELSHA_512::selectedImplementation(), ZELSHA_512::isImplementationAvailable);
}

}  // namespace
