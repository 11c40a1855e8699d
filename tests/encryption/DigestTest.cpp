// The digests: every vector file under data/digest (headers are algorithm names), the long messages
// of FIPS 180-2, the two SHA-256 compression paths, and the object behaviour of the classes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "TestSupport.h"
#include "ZELCoreHashing.h"
#include "digest/ZELHMAC_MD5Encryption.h"
#include "digest/ZELMD5Encryption.h"
#include "digest/ZELSHA_256.h"
#include "digest/ZELSHA_512.h"
#include "digest/ZELTiger.h"
#include "digest/internal/ZELSHA256Compress.h"
#include "digest/internal/ZELSHA512Compress.h"
#include "internal/ZELCpuFeatures.h"

using namespace ZEL;
using namespace ZEL::ZELEncryption;
using namespace zeltest;

namespace {

// The digest of an algorithm name, keyed when the vector has a key.
std::unique_ptr<ZELHashEncryption> makeDigest(const std::string& name, const Bytes& key) {
    if (name == "MD5") return std::make_unique<ZELMD5Encryption>();
    if (name == "HMAC-MD5") return std::make_unique<ZELHMAC_MD5Encryption>(rawData(key));
    if (name == "SHA-256") return std::make_unique<ZELSHA_256>();
    if (name == "SHA-512") return std::make_unique<ZELSHA_512>();
    if (name == "TIGER") return std::make_unique<ZELTiger>();
    return nullptr;
}

Bytes digestOf(ZELHashEncryption& digest, const Bytes& data) {
    return bytesOf(digest.encrypt(rawData(data)));
}

TEST(Digest_Vectors, EveryFileUnderDataDigest) {
    std::size_t files = 0, checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataPath("digest"))) {
        if (entry.path().extension() != ".vec") continue;
        ++files;
        for (const auto& section : readVectorFile("digest/" + entry.path().filename().string())) {
            for (const auto& vector : section.vectors) {
                const Bytes key = vector.count("Key") ? fromHex(vector.at("Key")) : Bytes{};
                auto digest = makeDigest(section.name, key);
                ASSERT_NE(digest, nullptr) << "no digest named " << section.name;
                EXPECT_STREQ(digest->algorithmName(), section.name.c_str());
                EXPECT_EQ(toHex(digestOf(*digest, fromHex(vector.at("In")))), vector.at("Out"))
                    << section.name << " In = " << vector.at("In");
                ++checked;
            }
        }
    }
    EXPECT_EQ(files, 5u);
    EXPECT_GE(checked, 30u);
}

// FIPS 180-2, appendices B.3 and C.3: one million times "a".
TEST(Digest_Vectors, OneMillionA) {
    const Bytes million(1000000, 'a');
    ZELSHA_256 sha256;
    EXPECT_EQ(toHex(digestOf(sha256, million)),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    ZELSHA_512 sha512;
    EXPECT_EQ(toHex(digestOf(sha512, million)),
              "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973eb"
              "de0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b");
}

TEST(Digest_Sha256, ShaExtensionsGiveThePortableState) {
    if (!x86Features().sha) GTEST_SKIP() << "no SHA extensions on this processor";
    std::mt19937_64 rng(256);
    for (std::size_t blocks : {1u, 2u, 3u, 17u, 1024u}) {
        const Bytes data = randomBytes(rng, 64 * blocks);
        std::uint32_t portable[8], accelerated[8];
        for (int i = 0; i < 8; ++i) portable[i] = accelerated[i] = static_cast<std::uint32_t>(rng());
        internal::sha256CompressPortable(portable, data.data(), blocks);
        internal::sha256CompressShaNi(accelerated, data.data(), blocks);
        EXPECT_TRUE(std::equal(portable, portable + 8, accelerated)) << blocks << " blocks";
    }
}

// Every vector form on the block counts that fill and leave part of its groups (two blocks a group
// with AVX2, four with AVX-512). The forms are built for x86-64 only.
#if defined(__x86_64__)
TEST(Digest_Sha512, VectorFormsGiveThePortableState) {
    const X86Features& cpu = x86Features();
    struct Form {
        const char* name;
        bool available;
        void (*compress)(std::uint64_t*, const std::uint8_t*, std::size_t);
    };
    const Form forms[] = {
        {"AVX2", cpu.avx2 && cpu.bmi2, internal::sha512CompressAvx2},
        {"AVX-512", cpu.avx512bw && cpu.avx512vl && cpu.bmi2, internal::sha512CompressAvx512},
    };
    std::mt19937_64 rng(512);
    int tested = 0;
    for (const Form& form : forms) {
        if (!form.available) continue;
        ++tested;
        for (std::size_t blocks : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 17u, 256u}) {
            const Bytes data = randomBytes(rng, 128 * blocks);
            std::uint64_t portable[8], accelerated[8];
            for (int i = 0; i < 8; ++i) portable[i] = accelerated[i] = rng();
            internal::sha512CompressPortable(portable, data.data(), blocks);
            form.compress(accelerated, data.data(), blocks);
            EXPECT_TRUE(std::equal(portable, portable + 8, accelerated))
                << form.name << ", " << blocks << " blocks";
        }
    }
    if (tested == 0) GTEST_SKIP() << "no vector form of SHA-512 on this processor";
}
#endif

// ---- behaviour ------------------------------------------------------------------------------------

TEST(Digest_Object, NamesLengthsAndValidity) {
    struct Case {
        std::unique_ptr<ZELHashEncryption> digest;
        const char* className;
        std::size_t length;
    };
    Case cases[] = {
        {std::make_unique<ZELMD5Encryption>(), "ZELMD5Encryption", 16},
        {std::make_unique<ZELSHA_256>(), "ZELSHA_256", 32},
        {std::make_unique<ZELSHA_512>(), "ZELSHA_512", 64},
        {std::make_unique<ZELTiger>(), "ZELTiger", 24},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.className);
        EXPECT_STREQ(c.digest->className(), c.className);
        EXPECT_TRUE(c.digest->isA("ZELHashEncryption"));
        EXPECT_TRUE(c.digest->isA(c.className));
        EXPECT_FALSE(c.digest->isA("ZELObject"));
        EXPECT_TRUE(c.digest->isValid());
        EXPECT_EQ(bytesOf(c.digest->encrypt(ZELRawData())).size(), c.length);
        // No readable fields, no clone, never equal to another object.
        EXPECT_EQ(c.digest->clone(), nullptr);
        EXPECT_FALSE(c.digest->equal(*makeDigest(c.digest->algorithmName(), {})));
        EXPECT_TRUE(c.digest->equal(*c.digest));
    }
}

TEST(Digest_Object, DefaultStatusZeroesTheDigestBuffer) {
    ZELMD5Encryption md5;
    EXPECT_EQ(toHex(md5.encrypt(rawData({}))), "d41d8cd98f00b204e9800998ecf8427e");
    md5.defaultStatus();
    EXPECT_TRUE(md5.isValid());
    // The digest buffer is read without a new run through a second reference.
    const ZELRawData& buffer = md5.encrypt(rawData({'a'}));
    md5.defaultStatus();
    EXPECT_EQ(bytesOf(buffer), Bytes(16, 0));
}

TEST(Digest_Object, OneObjectServesManyMessagesInTurn) {
    std::mt19937_64 rng(1);
    const Bytes a = randomBytes(rng, 1000), b = randomBytes(rng, 77);
    ZELSHA_512 reused, fresh;
    const Bytes first = digestOf(reused, a);
    digestOf(reused, b);
    EXPECT_EQ(digestOf(reused, a), first);
    EXPECT_EQ(digestOf(fresh, a), first);
}

TEST(Digest_Object, AnUnreadableBufferIsRefused) {
    ZELTiger tiger;
    const Bytes before = bytesOf(tiger.encrypt(rawData({})));
    ZELRawData broken;
    broken.wrapData(nullptr, 10, false);  // claims ten bytes with no address
    EXPECT_EQ(bytesOf(tiger.encrypt(broken)), before);
    EXPECT_EQ(tiger.error(), invalidSourceErr);
    tiger.encrypt(rawData({}));
    EXPECT_EQ(tiger.error(), noErr);
}

TEST(Digest_Tiger, PassesAndDefaultStatus) {
    ZELTiger tiger;
    EXPECT_EQ(tiger.passes(), 3);
    EXPECT_FALSE(tiger.enhancedSecurity());
    const Bytes three = digestOf(tiger, {'a', 'b', 'c'});
    tiger.enhancedSecurity(true);
    EXPECT_EQ(tiger.passes(), 4);
    EXPECT_TRUE(tiger.enhancedSecurity());
    EXPECT_NE(digestOf(tiger, {'a', 'b', 'c'}), three);
    tiger.defaultStatus();
    EXPECT_EQ(tiger.passes(), 3);
    EXPECT_EQ(digestOf(tiger, {'a', 'b', 'c'}), three);
    // The first digest byte is the lowest byte of a.
    EXPECT_EQ(toHex(three).substr(0, 16), "2aab1484e8c158f2");
}

TEST(Digest_Md5, KeyPaddingIsHashedBeforeTheData) {
    ZELMD5Encryption md5, plain;
    const Bytes pad = {'a', 'b'}, data = {'c'};
    EXPECT_EQ(bytesOf(md5.encryptWithKeyPadding(rawData(data), rawData(pad))),
              digestOf(plain, {'a', 'b', 'c'}));
    EXPECT_EQ(bytesOf(md5.encryptWithKeyPadding(rawData({}), rawData(pad))), digestOf(plain, pad));
}

// ---- hashing in pieces ------------------------------------------------------------------------------

// The five digests, HMAC-MD5 with a key of one block or less and with a longer one.
std::vector<std::unique_ptr<ZELHashEncryption>> everyDigest() {
    std::vector<std::unique_ptr<ZELHashEncryption>> all;
    for (const char* name : {"MD5", "SHA-256", "SHA-512", "TIGER"}) all.push_back(makeDigest(name, {}));
    all.push_back(makeDigest("HMAC-MD5", Bytes(5, 'k')));
    all.push_back(makeDigest("HMAC-MD5", Bytes(70, 'k')));
    auto fourPasses = std::make_unique<ZELTiger>();
    fourPasses->enhancedSecurity(true);
    all.push_back(std::move(fourPasses));
    return all;
}

// Pieces cut at random places (empty ones included) give the digest of the whole, on both sides of
// every block and padding boundary.
TEST(Digest_Pieces, AnyCuttingGivesTheWholeBuffersDigest) {
    std::mt19937_64 rng(2);
    for (auto& digest : everyDigest()) {
        SCOPED_TRACE(digest->algorithmName());
        for (std::size_t length :
             {0u, 1u, 55u, 56u, 63u, 64u, 65u, 111u, 112u, 127u, 128u, 129u, 1000u, 70000u}) {
            SCOPED_TRACE(length);
            const Bytes data = randomBytes(rng, length);
            const Bytes whole = digestOf(*digest, data);
            for (int cutting = 0; cutting < 4; ++cutting) {
                digest->start();
                EXPECT_TRUE(digest->isHashing());
                for (std::size_t at = 0; at < length;) {
                    const std::size_t piece =
                        cutting == 0 ? 1 : std::min<std::size_t>(length - at, rng() % (cutting * 150));
                    digest->feed(data.data() + at, piece);
                    at += piece;
                }
                EXPECT_EQ(bytesOf(digest->finish()), whole);
                EXPECT_EQ(digest->error(), noErr);
                EXPECT_FALSE(digest->isHashing());
            }
        }
    }
}

// Feeding or finishing outside a message changes nothing and says so; an unreadable piece spoils the
// message, whose finish keeps the last digest; a reset ends the message.
TEST(Digest_Pieces, OutsideAMessageNothingIsHashed) {
    struct Step {
        const char* name;
        std::function<void(ZELHashEncryption&)> run;
        ZELStatus status;
        enum { lastDigest, digestOfAbc, zeros } buffer;  // what the digest buffer holds afterwards
    };
    const Bytes abc = {'a', 'b', 'c'};
    const Step steps[] = {
        {"feed without start", [&](ZELHashEncryption& d) { d.feed(abc.data(), 3); },
         unsuitableObjectStatusErr, Step::lastDigest},
        {"finish without start", [](ZELHashEncryption& d) { d.finish(); }, unsuitableObjectStatusErr,
         Step::lastDigest},
        {"finish twice",
         [&](ZELHashEncryption& d) {
             d.start();
             d.feed(abc.data(), 3);
             d.finish();
             d.finish();
         },
         unsuitableObjectStatusErr, Step::digestOfAbc},
        {"unreadable piece",
         [&](ZELHashEncryption& d) {
             d.start();
             d.feed(abc.data(), 3);
             d.feed(nullptr, 4);
             d.feed(abc.data(), 3);
             d.finish();
         },
         invalidSourceErr, Step::lastDigest},
        {"reset in the middle",
         [&](ZELHashEncryption& d) {
             d.start();
             d.feed(abc.data(), 3);
             d.defaultStatus();
             d.finish();
         },
         unsuitableObjectStatusErr, Step::zeros},
    };
    for (auto& digest : everyDigest()) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(digest->algorithmName()) + ", " + step.name);
            const Bytes ofAbc = digestOf(*digest, abc);
            const Bytes before = digestOf(*digest, {'x'});
            step.run(*digest);
            EXPECT_EQ(digest->error(), step.status);
            EXPECT_FALSE(digest->isHashing());
            const Bytes expected = step.buffer == Step::zeros         ? Bytes(before.size(), 0)
                                   : step.buffer == Step::digestOfAbc ? ofAbc
                                                                      : before;
            EXPECT_EQ(bytesOf(digest->finish()), expected);
        }
    }
}

TEST(Digest_Pieces, HmacWithoutKeyBeginsNoMessage) {
    ZELHMAC_MD5Encryption hmac;
    hmac.start();
    EXPECT_FALSE(hmac.isHashing());
    hmac.feed(rawData({'x'}));
    EXPECT_EQ(hmac.error(), unsuitableObjectStatusErr);
    EXPECT_TRUE(hmac.finish().isEmpty());
    // A key emptied after a digest leaves no digest to answer.
    hmac.key(rawData({'k'}));
    EXPECT_EQ(bytesOf(hmac.encrypt(rawData({'x'}))).size(), 16u);
    hmac.key(ZELRawData());
    hmac.start();
    EXPECT_TRUE(hmac.finish().isEmpty());
}

// ---- HMAC-MD5 -------------------------------------------------------------------------------------

// Without a key there is no digest, also where one was computed before: neither the last digest
// nor the zeros of a reset is answered for new data.
TEST(Digest_HmacMd5, WithoutAKeyThereIsNoDigest) {
    ZELHMAC_MD5Encryption hmac;
    EXPECT_FALSE(hmac.isValid());
    EXPECT_TRUE(hmac.encrypt(rawData({'x'})).isEmpty());
    EXPECT_EQ(hmac.clone(), nullptr);

    const std::function<void(ZELHMAC_MD5Encryption&)> keyRemovals[] = {
        [](ZELHMAC_MD5Encryption& h) { h.defaultStatus(); },
        [](ZELHMAC_MD5Encryption& h) { h.key(ZELRawData()); },
    };
    for (const auto& removeKey : keyRemovals) {
        ZELHMAC_MD5Encryption keyed(rawData({'k'}));
        EXPECT_EQ(bytesOf(keyed.encrypt(rawData({'x'}))).size(), 16u);
        removeKey(keyed);
        EXPECT_FALSE(keyed.isValid());
        EXPECT_TRUE(keyed.encrypt(rawData({'y'})).isEmpty());
        EXPECT_EQ(keyed.error(), noErr);
    }
}

TEST(Digest_HmacMd5, KeysOfOneBlockAreUsedAsTheyAreLongerOnesHashedFirst) {
    std::mt19937_64 rng(64);
    const Bytes message = randomBytes(rng, 100);
    const Bytes block = randomBytes(rng, 64);
    ZELMD5Encryption md5;
    ZELHMAC_MD5Encryption withBlock(rawData(block)), withDigestOfBlock(rawData(digestOf(md5, block)));
    EXPECT_NE(digestOf(withBlock, message), digestOf(withDigestOfBlock, message));

    const Bytes longKey = randomBytes(rng, 65);
    ZELHMAC_MD5Encryption withLong(rawData(longKey)), withDigestOfLong(rawData(digestOf(md5, longKey)));
    EXPECT_EQ(digestOf(withLong, message), digestOf(withDigestOfLong, message));
}

TEST(Digest_HmacMd5, CloneCopyEqualAndDescriptionConcernTheKey) {
    ZELHMAC_MD5Encryption hmac(rawData({'k', 'e', 'y'}));
    const Bytes digest = digestOf(hmac, {'m'});
    std::unique_ptr<ZELObject> clone(hmac.clone());
    auto* copy = dynamic_cast<ZELHMAC_MD5Encryption*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->equal(hmac));
    EXPECT_TRUE(bytesOf(copy->key()) == Bytes({'k', 'e', 'y'}));
    EXPECT_EQ(digestOf(*copy, {'m'}), digest);

    ZELHMAC_MD5Encryption other(rawData({'o'}));
    EXPECT_FALSE(other.equal(hmac));
    other.copy(hmac);
    EXPECT_TRUE(other.equal(hmac));
    EXPECT_EQ(digestOf(other, {'m'}), digest);
    other.copy(ZELMD5Encryption());  // another class: refused
    EXPECT_TRUE(other.equal(hmac));

    std::ostringstream text;
    hmac.readableDescription(text);
    EXPECT_NE(text.str().find("<key><Object\tclass=ZELRawData"), std::string::npos);
    EXPECT_NE(text.str().find("<length>3</length>\n</Object>\n</key>\n"), std::string::npos);
}

TEST(Digest_HmacMd5, TheKeyIsHeldAsAnOwnedCopy) {
    Bytes key = {'s', 'e', 'c', 'r', 'e', 't'};
    ZELHMAC_MD5Encryption hmac(ZELRawData(ZELExtent(reinterpret_cast<std::intptr_t>(key.data()), 6), false));
    const Bytes digest = digestOf(hmac, {'m'});
    key.assign(6, 0);
    EXPECT_EQ(digestOf(hmac, {'m'}), digest);
    EXPECT_TRUE(hmac.key().dataOwner());

    // A new key replaces it; an empty one leaves the object without a key.
    hmac.key(rawData({'k'}));
    EXPECT_EQ(digestOf(hmac, {'m'}), digestOf(*makeDigest("HMAC-MD5", {'k'}), {'m'}));
    hmac.key(ZELRawData());
    EXPECT_FALSE(hmac.isValid());
}

}  // namespace
