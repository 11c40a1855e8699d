// The encryption plugin through the stand-in host, with the base plugin beside it: every class in
// every declared form, results equal to the native engine's, the checksum module, and objects that
// cross the two plugins.
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "PluginFixture.h"
#include "TestSupport.h"
#include "ZELCRC.h"
#include "block/ZELAdvancedEncryptionStandard.h"
#include "block/ZELBlowfish.h"
#include "block/ZELCamellia.h"
#include "block/ZELCast256.h"
#include "block/ZELDataEncryptionStandard.h"
#include "block/ZELE2.h"
#include "block/ZELFrog.h"
#include "block/ZELLucifer.h"
#include "block/ZELMagenta.h"
#include "block/ZELMars.h"
#include "block/ZELRC5.h"
#include "block/ZELSaferPlus.h"
#include "block/ZELSerpent.h"
#include "block/ZELTripleDataEncryptionStandard.h"
#include "block/ZELTwofish.h"
#include "block/ZELXtea.h"
#include "digest/ZELHMAC_MD5Encryption.h"
#include "digest/ZELMD5Encryption.h"
#include "digest/ZELSHA_256.h"
#include "digest/ZELSHA_512.h"
#include "digest/ZELTiger.h"
#include "stream/ZELGrain128.h"
#include "stream/ZELGrainV1.h"
#include "stream/ZELHC128.h"
#include "stream/ZELMickey.h"
#include "stream/ZELRC4.h"
#include "stream/ZELRabbit.h"
#include "stream/ZELSalsa20.h"
#include "stream/ZELSeal.h"
#include "stream/ZELSosemanuk.h"
#include "stream/ZELTrivium.h"

using namespace zeltest;
using namespace ZEL::ZELEncryption;

namespace {

class EncryptionPlugin : public PluginTest {
protected:
    std::vector<std::string> plugins() const override { return {ZEL_FOUNDATION_PLUGIN, ZEL_CIPHERKIT_PLUGIN}; }
};

// One host class and the native engine behind it: made with a key, or without one (nil key).
struct CipherCase {
    const char* hostClass;
    bool block;
    std::function<ZELBaseEncryptor*(const ZEL::ZELRawData*)> native;
};

template <typename T>
std::function<ZELBaseEncryptor*(const ZEL::ZELRawData*)> make() {
    return [](const ZEL::ZELRawData* key) -> ZELBaseEncryptor* { return key ? new T(*key) : new T(); };
}

const std::vector<CipherCase>& cipherCases() {
    static const std::vector<CipherCase> cases = {
        {"ZELPlgRC4", false, make<ZELRC4>()},
        {"ZELPlgHC128", false, make<ZELHC128>()},
        {"ZELPlgSalsa20", false, make<ZELSalsa20>()},
        {"ZELPlgRabbit", false, make<ZELRabbit>()},
        {"ZELPlgSosemanuk", false, make<ZELSosemanuk>()},
        {"ZELPlgGrainV1", false, make<ZELGrainV1>()},
        {"ZELPlgGrain128", false, make<ZELGrain128>()},
        {"ZELPlgMickey", false, make<ZELMickey>()},
        {"ZELPlgTrivium", false, make<ZELTrivium>()},
        {"ZELPlgSeal", false, make<ZELSeal>()},
        {"ZELPlgBlowfish", true, make<ZELBlowfish>()},
        {"ZELPlgTwofish", true, make<ZELTwofish>()},
        {"ZELPlgCamellia", true, make<ZELCamellia>()},
        {"ZELPlgXTEA", true, make<ZELXtea>()},
        {"ZELPlgDES", true, make<ZELDataEncryptionStandard>()},
        {"ZELPlgTripleDES", true, make<ZELTripleDataEncryptionStandard>()},
        {"ZELPlgAES", true, make<ZELAdvancedEncryptionStandard>()},
        {"ZELPlgRC5", true, make<ZELRC5>()},
        {"ZELPlgSerpent", true, make<ZELSerpent>()},
        {"ZELPlgSaferPlus", true, make<ZELSaferPlus>()},
        {"ZELPlgCast", true, make<ZELCast256>()},
        {"ZELPlgFrog", true, make<ZELFrog>()},
        {"ZELPlgE2", true, make<ZELE2>()},
        {"ZELPlgMagenta", true, make<ZELMagenta>()},
        {"ZELPlgMars", true, make<ZELMars>()},
        {"ZELPlgLucifer", true, make<ZELLucifer>()},
    };
    return cases;
}

Bytes keyOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace

TEST_F(EncryptionPlugin, RegistersEverythingInOrder) {
    const auto order = host().registrationOrder();
    const std::vector<std::string> expected = {
        "__ZELPlgEncryptionStubObject", "ZELPlgHashingAgent", "ZELPlgCipherAgent", "ZELPlgStreamCipher",
        "ZELPlgBlockCipher", "ZELPlgMD5", "ZELPlgHMACMD5", "ZELPlgSHA256", "ZELPlgSHA512", "ZELPlgTiger",
        "ZELPlgRC4", "ZELPlgHC128", "ZELPlgSalsa20", "ZELPlgRabbit", "ZELPlgSosemanuk", "ZELPlgGrainV1",
        "ZELPlgGrain128", "ZELPlgMickey", "ZELPlgTrivium", "ZELPlgSeal", "ZELPlgBlowfish", "ZELPlgTwofish",
        "ZELPlgCamellia", "ZELPlgXTEA", "ZELPlgDES", "ZELPlgTripleDES", "ZELPlgAES", "ZELPlgRC5", "ZELPlgSerpent",
        "ZELPlgSaferPlus", "ZELPlgCast", "ZELPlgFrog", "ZELPlgE2", "ZELPlgMagenta", "ZELPlgMars", "ZELPlgLucifer",
        "ZELPlgEncryption"};
    auto start = std::find(order.begin(), order.end(), expected.front());
    ASSERT_NE(start, order.end());
    EXPECT_EQ(std::vector<std::string>(start, order.end()), expected);
    const std::string api = host().apiJson();
    for (const char* declaration :
         {"crc(extends data as memoryblock,crcType as integer) as UInt64", "Constructor(other as ZELPlgAES)",
          "encrypt(fIn as folderitem,fOut as folderitem) as boolean", "encryptInPlace(data as ZELPlgBuffer)"})
        EXPECT_NE(api.find(declaration), std::string::npos) << declaration;
    EXPECT_EQ(host().constant("ZELPlgBlockCipher", "mode_CFB").asInt(), 3);
    EXPECT_EQ(host().constant("ZELPlgEncryption", "crc_adler_32").asInt(), 15);
    EXPECT_EQ(host().constant("ZELPlgEncryption", "pluginVersion").asInt(), 100);
}

// Every cipher, made in each declared form, gives the bytes of a native engine made the same way,
// in memory-block and file forms, in every mode.
TEST_F(EncryptionPlugin, EveryCipherMatchesTheEngine) {
    std::mt19937_64 rng(11);
    TempFolder folder;
    for (const auto& c : cipherCases()) {
        SCOPED_TRACE(c.hostClass);
        const std::string keyText = "key of " + std::string(c.hostClass);
        const ZEL::ZELRawData keyBuffer = rawData(keyOf(keyText));
        const Bytes data = randomBytes(rng, 1000 + rng() % 100);

        // With the key at construction, and without a key then given one (the key size may differ).
        std::unique_ptr<ZELBaseEncryptor> keyedNative(c.native(&keyBuffer));
        std::unique_ptr<ZELBaseEncryptor> laterNative(c.native(nullptr));
        laterNative->key(keyBuffer);
        Value keyed = host().create(c.hostClass, {keyText});
        Value later = host().create(c.hostClass);
        later.set("key", keyText);
        Value copied = host().create(c.hostClass, {keyed});
        EXPECT_EQ(keyed.get("key").asString(), keyText);
        EXPECT_EQ(keyed.get("algorithmName").asString(), keyedNative->algorithmName());
        EXPECT_EQ(keyed.get("maxKeyBitsLen").asInt(), static_cast<std::int64_t>(keyedNative->maxKeyBitsSize()));
        EXPECT_EQ(keyed.get("useInitializationVectors").asBool(), keyedNative->useInitializationVectors());
        const std::pair<Value*, ZELBaseEncryptor*> forms[] = {
            {&keyed, keyedNative.get()}, {&later, laterNative.get()}, {&copied, keyedNative.get()}};

        for (int mode : c.block ? std::vector<int>{1, 2, 3} : std::vector<int>{0}) {
            SCOPED_TRACE(mode);
            for (const auto& [instance, native] : forms) {
                if (c.block) {
                    instance->set("mode", mode);
                    static_cast<ZELBlockCipher&>(*native).mode(mode);
                }
                const Bytes expected = encryptBuffer(*native, data);
                Value out = instance->call("encrypt", {host().memoryBlock(data)});
                ASSERT_FALSE(out.isNil());
                EXPECT_EQ(out.bytes(), expected);
                EXPECT_EQ(instance->call("decrypt", {out}).bytes(), decryptBuffer(*native, expected));
            }
            folder.write("plain", data);
            ASSERT_TRUE(keyed.call("encrypt", {host().folderItem(folder.path("plain")),
                                               host().folderItem(folder.path("cipher"))})
                            .asBool());
            EXPECT_EQ(folder.read("cipher"), encryptStream(*keyedNative, data));
            ASSERT_TRUE(keyed.call("decrypt", {host().folderItem(folder.path("cipher")),
                                               host().folderItem(folder.path("back"))})
                            .asBool());
            Bytes back = folder.read("back");
            ASSERT_GE(back.size(), data.size());
            EXPECT_EQ(Bytes(back.begin(), back.begin() + static_cast<std::ptrdiff_t>(data.size())), data);
        }
    }
}

TEST_F(EncryptionPlugin, StreamCiphersWorkInPlaceOnBasePluginBuffers) {
    const Bytes data(777, 0x5C);
    for (const auto& c : cipherCases()) {
        if (c.block) continue;
        SCOPED_TRACE(c.hostClass);
        const ZEL::ZELRawData key = rawData(keyOf("in place"));
        std::unique_ptr<ZELBaseEncryptor> native(c.native(&key));
        Value cipher = host().create(c.hostClass, {"in place"});
        Value buffer = host().create("ZELPlgBuffer", {host().memoryBlock(data), true});  // made by the base plugin
        cipher.call("encryptInPlace", {buffer});
        EXPECT_EQ(buffer.convert("MemoryBlock").bytes(), encryptBuffer(*native, data));
        cipher.call("decryptInPlace", {buffer});
        EXPECT_EQ(buffer.convert("MemoryBlock").bytes(), data);
        cipher.call("encryptInPlace", {Value()});  // nothing for nil
        buffer = Value();                          // released by the base plugin
    }
}

TEST_F(EncryptionPlugin, DigestsMatchTheEngine) {
    const Bytes data = keyOf("The quick brown fox jumps over the lazy dog");
    struct {
        const char* hostClass;
        std::function<ZELHashEncryption*()> native;
    } cases[] = {
        {"ZELPlgMD5", [] { return new ZELMD5Encryption(); }},
        {"ZELPlgSHA256", [] { return new ZELSHA_256(); }},
        {"ZELPlgSHA512", [] { return new ZELSHA_512(); }},
        {"ZELPlgTiger", [] { return new ZELTiger(); }},
        {"ZELPlgHMACMD5", [] { return new ZELHMAC_MD5Encryption(rawData(keyOf("key"))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hostClass);
        std::unique_ptr<ZELHashEncryption> native(c.native());
        Value digest = std::string(c.hostClass) == "ZELPlgHMACMD5" ? host().create(c.hostClass, {"key"})
                                                                 : host().create(c.hostClass);
        EXPECT_EQ(digest.call("encrypt", {host().memoryBlock(data)}).bytes(), bytesOf(native->encrypt(rawData(data))));
        EXPECT_EQ(digest.get("algorithmName").asString(), native->algorithmName());
        EXPECT_EQ(digest.call("encrypt", {host().memoryBlock(Bytes{})}).bytes(),
                  bytesOf(native->encrypt(ZEL::ZELRawData())));  // the empty message has its digest
        EXPECT_TRUE(digest.callExact("encrypt(data as memoryblock) as memoryblock", {Value()}).isNil());
    }
    EXPECT_EQ(toHex(host().create("ZELPlgMD5").call("encrypt", {host().memoryBlock(Bytes{})}).bytes()),
              "d41d8cd98f00b204e9800998ecf8427e");
    // RFC 2104's second case.
    Value hmac = host().create("ZELPlgHMACMD5", {"Jefe"});
    EXPECT_EQ(hmac.get("key").asString(), "Jefe");
    EXPECT_EQ(toHex(hmac.call("encrypt", {host().memoryBlock(keyOf("what do ya want for nothing?"))}).bytes()),
              "750c783e6ab0b503eaa86e310a5db738");
    hmac.set("key", "other");
    EXPECT_NE(toHex(hmac.call("encrypt", {host().memoryBlock(keyOf("what do ya want for nothing?"))}).bytes()),
              "750c783e6ab0b503eaa86e310a5db738");
    EXPECT_TRUE(host().create("ZELPlgHMACMD5").call("encrypt", {host().memoryBlock(data)}).isNil());
    // A key taken away leaves no digest: neither the last one nor the zeros of a reset.
    for (const char* removal : {"emptied key", "defaultStatus"}) {
        SCOPED_TRACE(removal);
        Value keyed = host().create("ZELPlgHMACMD5", {"Jefe"});
        EXPECT_FALSE(keyed.call("encrypt", {host().memoryBlock(data)}).isNil());
        if (std::string(removal) == "emptied key")
            keyed.set("key", "");
        else
            keyed.call("defaultStatus");
        EXPECT_TRUE(keyed.call("encrypt", {host().memoryBlock(data)}).isNil());
    }

    Value tiger = host().create("ZELPlgTiger");
    EXPECT_FALSE(tiger.get("enhancedSecurity").asBool());
    const Bytes three = tiger.call("encrypt", {host().memoryBlock(data)}).bytes();
    tiger.set("enhancedSecurity", true);
    EXPECT_TRUE(tiger.get("enhancedSecurity").asBool());
    EXPECT_NE(tiger.call("encrypt", {host().memoryBlock(data)}).bytes(), three);
}

// The file form of every digest gives the memory-block form's digest of the file's bytes, whether
// they fill no chunk, part of one or several (the form reads 1 MiB at a time), and pipes too; nil
// where no whole file was read, and for HMAC-MD5 without key.
TEST_F(EncryptionPlugin, DigestsOfFilesEqualDigestsOfTheirBytes) {
    const char* const fileForm = "encrypt(f as folderitem) as memoryblock";
    EXPECT_NE(host().apiJson().find(fileForm), std::string::npos);
    TempFolder folder;
    std::filesystem::create_directory(folder.path("folder"));
    std::mt19937_64 rng(31);
    for (const char* hostClass : {"ZELPlgMD5", "ZELPlgHMACMD5", "ZELPlgSHA256", "ZELPlgSHA512", "ZELPlgTiger"}) {
        SCOPED_TRACE(hostClass);
        const bool keyed = std::string(hostClass) == "ZELPlgHMACMD5";
        Value digest = keyed ? host().create(hostClass, {"key"}) : host().create(hostClass);
        for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{1} << 20, (std::size_t{5} << 20) / 2 + 7}) {
            SCOPED_TRACE(length);
            const Bytes data = randomBytes(rng, length);
            folder.write("data", data);
            EXPECT_EQ(digest.callExact(fileForm, {host().folderItem(folder.path("data"))}).bytes(),
                      digest.call("encrypt", {host().memoryBlock(data)}).bytes());
        }
        for (const std::string& refused : {folder.path("missing"), folder.path("folder"), std::string()})
            EXPECT_TRUE(digest.callExact(fileForm, {host().folderItem(refused)}).isNil()) << refused;
        EXPECT_TRUE(digest.callExact(fileForm, {Value()}).isNil());
    }
    EXPECT_TRUE(host().create("ZELPlgHMACMD5").callExact(fileForm, {host().folderItem(folder.path("data"))}).isNil());
    EXPECT_TRUE(host().newInstance("ZELPlgSHA256").callExact(fileForm, {host().folderItem(folder.path("data"))}).isNil());
    // The 1 MiB chunks and the whole digest of a pipe.
    const Bytes piped = randomBytes(rng, (std::size_t{3} << 20) + 1);
    folder.write("piped", piped);
    ASSERT_EQ(::mkfifo(folder.path("fifo").c_str(), 0600), 0);
    std::thread writer([&] {
        std::ofstream fifo(folder.path("fifo"), std::ios::binary);
        fifo.write(reinterpret_cast<const char*>(piped.data()), static_cast<std::streamsize>(piped.size()));
    });
    Value sha = host().create("ZELPlgSHA256");
    const Bytes fromPipe = sha.callExact(fileForm, {host().folderItem(folder.path("fifo"))}).bytes();
    writer.join();
    EXPECT_EQ(fromPipe, sha.call("encrypt", {host().memoryBlock(piped)}).bytes());
}

TEST_F(EncryptionPlugin, ChecksumModuleOnMemoryBlocksBuffersAndFiles) {
    const Bytes data = keyOf("123456789");
    TempFolder folder;
    folder.write("check", data);
    folder.write("empty", {});
    for (std::int32_t type = 0; type <= 16; ++type) {
        SCOPED_TRACE(type);
        std::unique_ptr<ZEL::ZELObject> checksum(makeChecksum(type));
        const std::uint64_t expected = checksum ? checksumValue(*checksum, rawData(data)) : 0;
        EXPECT_EQ(host().callModule("ZELPlgEncryption", "crc", {host().memoryBlock(data), type}).asUInt(), expected);
        EXPECT_EQ(host().memoryBlock(data).call("crc", {type}).asUInt(), expected);  // the extends form
        Value buffer = host().create("ZELPlgBuffer", {host().memoryBlock(data), false});
        EXPECT_EQ(host().callModule("ZELPlgEncryption", "crc", {buffer, type}).asUInt(), expected);
        EXPECT_EQ(host().folderItem(folder.path("check")).call("crc", {type}).asUInt(), expected);
        if (checksum) {
            EXPECT_EQ(expected, checksumCheckValue(*checksum));
        }

        EXPECT_EQ(host().callModule("ZELPlgEncryption", "crc", {host().memoryBlock(Bytes{}), type}).asUInt(), 0u);
        std::istringstream emptyStream("");
        const std::uint64_t emptyFile = checksum ? checksumValue(*checksum, emptyStream) : 0;
        EXPECT_EQ(host().folderItem(folder.path("empty")).call("crc", {type}).asUInt(), emptyFile);
        EXPECT_EQ(host().folderItem(folder.path("missing")).call("crc", {type}).asUInt(), 0u);
        EXPECT_EQ(host().callModule("ZELPlgEncryption", "crc", {host().newInstance("ZELPlgBuffer"), type}).asUInt(), 0u);
    }
}

TEST_F(EncryptionPlugin, AgentEdgeCases) {
    Value aes = host().create("ZELPlgAES", {""});  // an empty key string: as Constructor(), AES-128 without key
    EXPECT_EQ(aes.get("keyBitsLen").asInt(), 128);
    EXPECT_EQ(aes.get("key").asString(), "");
    EXPECT_TRUE(aes.call("encrypt", {host().memoryBlock(Bytes(5, 1))}).isNil());
    aes.set("key", "0123456789abcdef");
    EXPECT_EQ(aes.get("keyBitsLen").asInt(), 128);
    EXPECT_EQ(aes.get("blockBitsLen").asInt(), 128);
    EXPECT_TRUE(aes.callExact("encrypt(data as memoryblock) as memoryblock", {Value()}).isNil());
    EXPECT_TRUE(aes.call("encrypt", {host().memoryBlock(Bytes{})}).isNil());
    EXPECT_TRUE(aes.call("decrypt", {host().memoryBlock(Bytes(17, 0))}).isNil());  // not whole blocks

    const std::int64_t mode = aes.get("mode").asInt();
    aes.set("mode", 4);
    EXPECT_EQ(aes.get("mode").asInt(), mode);
    aes.set("mode", host().constant("ZELPlgBlockCipher", "mode_CBC"));
    EXPECT_EQ(aes.get("mode").asInt(), 2);
    aes.set("keyBitsLen", -1);
    EXPECT_EQ(aes.get("keyBitsLen").asInt(), 128);
    aes.set("keyBitsLen", 256);
    EXPECT_EQ(aes.get("keyBitsLen").asInt(), 256);

    EXPECT_EQ(host().create("ZELPlgTwofish", {"k"}).get("keyBitsLen").asInt(), 1280);
    EXPECT_EQ(host().create("ZELPlgGrain128").get("algorithmName").asString(), "GRAIN-128");
    EXPECT_EQ(host().create("ZELPlgGrainV1").get("algorithmName").asString(), "GRAIN-V1");

    Value rc5 = host().create("ZELPlgRC5", {"key"});
    rc5.set("rounds", 20);
    EXPECT_EQ(rc5.get("rounds").asInt(), 20);
    rc5.set("rounds", 256);
    rc5.set("rounds", -1);
    EXPECT_EQ(rc5.get("rounds").asInt(), 20);

    Value agent = host().newInstance("ZELPlgAES");  // no native object: neutral answers
    EXPECT_EQ(agent.get("algorithmName").asString(), "");
    EXPECT_EQ(agent.get("keyBitsLen").asInt(), 0);
    EXPECT_TRUE(agent.call("encrypt", {host().memoryBlock(Bytes(4, 1))}).isNil());
    agent.set("key", "ignored");
    EXPECT_EQ(host().lastException(), "");
}

TEST_F(EncryptionPlugin, FileFormsRefuseWhatWouldLoseData) {
    TempFolder folder;
    const Bytes data(100, 0x33);
    folder.write("in", data);
    Value keyless = host().create("ZELPlgAES");
    EXPECT_FALSE(keyless.call("encrypt", {host().folderItem(folder.path("in")), host().folderItem(folder.path("out"))})
                     .asBool());
    EXPECT_FALSE(std::filesystem::exists(folder.path("out")));  // a failed job leaves nothing behind

    Value aes = host().create("ZELPlgAES", {"key"});
    Value same = host().folderItem(folder.path("in"));
    EXPECT_FALSE(aes.call("encrypt", {same, same}).asBool());
    EXPECT_FALSE(aes.call("encrypt", {host().folderItem(folder.path("in")),
                                      host().folderItem(folder.path("./in"))}).asBool());
    EXPECT_EQ(folder.read("in"), data);  // the input is never destroyed
    EXPECT_FALSE(aes.callExact("encrypt(fIn as folderitem,fOut as folderitem) as boolean",
                               {Value(), host().folderItem(folder.path("x"))}).asBool());
    EXPECT_FALSE(aes.call("encrypt", {host().folderItem(folder.path("missing")),
                                      host().folderItem(folder.path("out2"))}).asBool());
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(aes.call("encrypt", {host().folderItem(folder.path("in")), host().folderItem("/dev/full")}).asBool());
    }
    folder.write("odd", Bytes(17, 1));
    EXPECT_FALSE(aes.call("decrypt", {host().folderItem(folder.path("odd")), host().folderItem(folder.path("o"))})
                     .asBool());
}

// Every file member of every cipher and digest says which side failed: invalidSourceErr for an
// input that is missing, empty-named or a folder, invalidDestErr for an output in a missing or
// unwritable folder, or one that is a folder; and nothing is left behind.
TEST_F(EncryptionPlugin, FileFormsReportWhichSideFailed) {
    TempFolder folder;
    folder.write("in", Bytes(64, 0x5a));
    std::filesystem::create_directory(folder.path("folder"));
    const std::string in = folder.path("in"), out = folder.path("out");
    const struct {
        const char* what;
        std::string input, output;
        std::int64_t status;
    } cases[] = {
        {"missing input", folder.path("missing"), out, 1000},
        {"input is a folder", folder.path("folder"), out, 1000},
        {"input without a path", "", out, 1000},
        {"output in a missing folder", in, folder.path("nowhere/out"), 1001},
        {"output is a folder", in, folder.path("folder"), 1001},
        {"output in an unwritable folder", in, "/proc/zel-out", 1001},
        {"output without a path", in, "", 1001},
    };
    for (const CipherCase& cipher : cipherCases()) {
        Value agent = host().create(cipher.hostClass, {"secret key"});
        for (const char* member : {"encrypt", "decrypt"}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(cipher.hostClass) + "." + member + ": " + c.what);
                const std::string declaration =
                    std::string(member) + "(fIn as folderitem,fOut as folderitem) as boolean";
                EXPECT_FALSE(agent.callExact(declaration, {host().folderItem(c.input), host().folderItem(c.output)})
                                 .asBool());
                EXPECT_EQ(agent.call("error").asInt(), c.status);
            }
        }
        EXPECT_FALSE(agent.callExact("encrypt(fIn as folderitem,fOut as folderitem) as boolean",
                                     {Value(), host().folderItem(out)}).asBool());
        EXPECT_EQ(agent.call("error").asInt(), 1000) << cipher.hostClass;
        EXPECT_FALSE(agent.callExact("encrypt(fIn as folderitem,fOut as folderitem) as boolean",
                                     {host().folderItem(in), Value()}).asBool());
        EXPECT_EQ(agent.call("error").asInt(), 1001) << cipher.hostClass;
        EXPECT_TRUE(agent.call("encrypt", {host().folderItem(in), host().folderItem(out)}).asBool());
        EXPECT_EQ(agent.call("error").asInt(), 0) << cipher.hostClass;
    }
    const char* const fileForm = "encrypt(f as folderitem) as memoryblock";
    for (const char* hostClass : {"ZELPlgMD5", "ZELPlgHMACMD5", "ZELPlgSHA256", "ZELPlgSHA512", "ZELPlgTiger"}) {
        Value digest = std::string(hostClass) == "ZELPlgHMACMD5" ? host().create(hostClass, {"key"})
                                                                 : host().create(hostClass);
        for (const auto& c : cases) {
            if (c.status != 1000) continue;
            SCOPED_TRACE(std::string(hostClass) + ": " + c.what);
            EXPECT_TRUE(digest.callExact(fileForm, {host().folderItem(c.input)}).isNil());
            EXPECT_EQ(digest.call("error").asInt(), 1000);
        }
        EXPECT_TRUE(digest.callExact(fileForm, {Value()}).isNil());
        EXPECT_EQ(digest.call("error").asInt(), 1000) << hostClass;
        EXPECT_FALSE(digest.callExact(fileForm, {host().folderItem(in)}).isNil());
        EXPECT_EQ(digest.call("error").asInt(), 0) << hostClass;
    }
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(in).parent_path()))
        EXPECT_TRUE(entry.path().filename() == "in" || entry.path().filename() == "folder" ||
                    entry.path().filename() == "out")
            << entry.path();
}
