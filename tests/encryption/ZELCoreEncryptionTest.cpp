// The framework around toy primitives: modes, padding, file layout, key installation and the
// failure paths, checked against the reference model of the conventions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "TestSupport.h"
#include "ZELCoreEncryption.h"
#include "ZELFiles.h"

using namespace ZEL;
using namespace ZEL::ZELEncryption;
using namespace zeltest;

namespace {

// A keyed byte permutation of one block: out[i] = (in[i+1 mod bl] xor k[i]) + i. Weak, but
// invertible and position-dependent, which is all the chaining tests need.
void toyForward(const Bytes& key, std::size_t bl, const std::uint8_t* in, std::uint8_t* out) {
    std::uint8_t tmp[16];
    for (std::size_t i = 0; i < bl; ++i)
        tmp[i] = static_cast<std::uint8_t>((in[(i + 1) % bl] ^ key[i % key.size()]) + i);
    std::memcpy(out, tmp, bl);
}
void toyBackward(const Bytes& key, std::size_t bl, const std::uint8_t* in, std::uint8_t* out) {
    std::uint8_t tmp[16];
    for (std::size_t i = 0; i < bl; ++i)
        tmp[(i + 1) % bl] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(in[i] - i) ^ key[i % key.size()]);
    std::memcpy(out, tmp, bl);
}

template <std::size_t BL>
class ToyBlockCipher final : public ZELBlockCipher {
public:
    ToyBlockCipher() = default;
    explicit ToyBlockCipher(const Bytes& key) { this->key(rawData(key)); }
    const char* algorithmName() const override { return "Toy"; }
    std::uint64_t _blockLength() const override { return BL; }
    void _initKey(const ZELRawData& k) override { _stdAESProgInitKey(*this, k); }
    void _init_encryption_context() const override { m_schedule = bytesOf(m_cipherKey); }
    void _init_decryption_context() const override { m_schedule = bytesOf(m_cipherKey); }
    void _encryptBlock(const byte* in, byte* out, bool decrypt) const override {
        (decrypt ? toyBackward : toyForward)(m_schedule, BL, in, out);
    }
    ReferenceBlockCipher reference() const {
        const Bytes k = bytesOf(m_cipherKey);
        return {BL, [k](const std::uint8_t* in, std::uint8_t* out) { toyForward(k, BL, in, out); },
                [k](const std::uint8_t* in, std::uint8_t* out) { toyBackward(k, BL, in, out); }};
    }

protected:
    ZELObject* _clone() const override { return new ToyBlockCipher(*this); }

private:
    mutable Bytes m_schedule;
};

// Keystream: a byte counter from the first cipher-key byte, restarted by every operation.
class ToyStreamCipher final : public ZELStreamCipher {
public:
    const char* algorithmName() const override { return "ToyStream"; }
    std::uint32_t maxKeyBitsSize() const override { return 64; }
    void _init_encryption_context() const override { m_next = m_cipherKey.data()[0]; }
    void _encrypt(const byte* in, byte* out, std::uint64_t count) const override {
        for (std::uint64_t i = 0; i < count; ++i) out[i] = in[i] ^ m_next++;
    }

private:
    mutable std::uint8_t m_next = 0;
};

template <typename Cipher>
void checkAgainstReference(std::size_t blockLength) {
    std::mt19937_64 rng(42);
    const std::size_t lengths[] = {0, 1, blockLength - 1, blockLength, blockLength + 1, 1000, 65536, 65536 + 3 * blockLength, 200001};
    for (int mode = 1; mode <= 3; ++mode) {
        for (std::size_t length : lengths) {
            Cipher cipher(randomBytes(rng, 1 + rng() % 40));
            cipher.mode(mode);
            const auto reference = cipher.reference();
            const Bytes data = randomBytes(rng, length);
            SCOPED_TRACE(testing::Message() << "mode " << mode << " length " << length);

            const Bytes buffer = encryptBuffer(cipher, data);
            EXPECT_EQ(buffer, referenceEncrypt(reference, mode, data, Form::buffer));
            EXPECT_EQ(decryptBuffer(cipher, buffer), referenceDecrypt(reference, mode, buffer));
            Bytes padded = data;
            padded.resize(buffer.size(), 0);
            EXPECT_EQ(decryptBuffer(cipher, buffer), padded);

            bool ok = false;
            const Bytes file = encryptStream(cipher, data, &ok);
            EXPECT_TRUE(ok);
            EXPECT_EQ(file, referenceEncrypt(reference, mode, data, Form::file));
            const Bytes plain = decryptStream(cipher, file, &ok);
            EXPECT_TRUE(ok);
            padded.resize(file.size(), 0);
            EXPECT_EQ(plain, padded);
        }
    }
}

}  // namespace

TEST(ZELBlockCipher_Modes, SixteenByteBlocksMatchTheConventions) { checkAgainstReference<ToyBlockCipher<16>>(16); }

TEST(ZELBlockCipher_Modes, EightByteBlocksMatchTheConventions) { checkAgainstReference<ToyBlockCipher<8>>(8); }

// The single-block chaining hooks keep their byte-wise definitions.
TEST(ZELBlockCipher_Modes, SingleBlockHooksMatchTheBatchedPaths) {
    ToyBlockCipher<16> cipher(fromHex("00112233445566778899aabbccddeeff"));
    cipher._init_encryption_context();
    std::mt19937_64 rng(7);
    const Bytes data = randomBytes(rng, 64);
    for (int mode : {2, 3}) {
        cipher.mode(mode);
        Bytes out(data.size());
        byte iv[16];
        std::memcpy(iv, iv_16, 16);
        std::uint32_t offset = 0;
        for (std::size_t i = 0; i < data.size(); i += 16) {
            if (mode == 2)
                cipher._encryptBlockCBC(data.data() + i, out.data() + i, iv, false);
            else
                cipher._encryptBlockCFB(data.data() + i, out.data() + i, iv, offset, false);
        }
        EXPECT_EQ(out, encryptBuffer(cipher, data)) << "mode " << mode;
        Bytes inPlace = out;  // decryption in place through the hooks
        std::memcpy(iv, iv_16, 16);
        offset = 0;
        cipher._init_decryption_context();
        for (std::size_t i = 0; i < inPlace.size(); i += 16) {
            if (mode == 2)
                cipher._encryptBlockCBC(inPlace.data() + i, inPlace.data() + i, iv, true);
            else
                cipher._encryptBlockCFB(inPlace.data() + i, inPlace.data() + i, iv, offset, true);
        }
        EXPECT_EQ(inPlace, data);
    }
}

TEST(ZELBlockCipher_Layout, EdgeCasesOfBufferAndFileForms) {
    ToyBlockCipher<16> cipher(Bytes(16, 0x5A));
    EXPECT_EQ(encryptBuffer(cipher, Bytes(1, 0x42)).size(), 16u);
    Bytes one = decryptBuffer(cipher, encryptBuffer(cipher, Bytes(1, 0x42)));
    Bytes expected(16, 0);
    expected[0] = 0x42;
    EXPECT_EQ(one, expected);

    EXPECT_EQ(encryptBuffer(cipher, Bytes(16, 1)).size(), 16u);
    EXPECT_EQ(encryptStream(cipher, Bytes(16, 1)).size(), 32u);
    EXPECT_TRUE(encryptBuffer(cipher, {}).empty());
    EXPECT_TRUE(decryptBuffer(cipher, {}).empty());
    EXPECT_EQ(encryptStream(cipher, {}).size(), 16u);
    bool ok = false;
    EXPECT_TRUE(decryptStream(cipher, {}, &ok).empty());
    EXPECT_TRUE(ok);

    cipher.defaultStatus();
    cipher.key(rawData(Bytes(16, 0x5A)));
    EXPECT_TRUE(decryptStream(cipher, Bytes(17, 0), &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(cipher.error(), invalidSourceErr);

    const Bytes same = encryptBuffer(cipher, Bytes(33, 7));
    EXPECT_EQ(encryptBuffer(cipher, Bytes(33, 7)), same);  // nothing carries over between calls
    const ZELStatus before = cipher.error();
    EXPECT_TRUE(decryptBuffer(cipher, Bytes(17, 0)).empty());
    EXPECT_EQ(cipher.error(), before);
}

TEST(ZELBlockCipher_Layout, StreamStateChecks) {
    ToyBlockCipher<8> cipher(Bytes(8, 1));
    std::istringstream in("data");
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(cipher.encrypt(in, out));
    EXPECT_EQ(cipher.error(), invalidDestErr);
    std::istringstream ended("");
    ended.get();  // sets end-of-file
    std::ostringstream fine;
    EXPECT_FALSE(cipher.encrypt(ended, fine));
    EXPECT_EQ(cipher.error(), invalidSourceErr);
    EXPECT_TRUE(fine.str().empty());
}

TEST(ZELBlockCipher_Modes, UnsupportedModeAndInvalidCipher) {
    ToyBlockCipher<16> cipher(Bytes(16, 3));
    cipher.mode(4);
    EXPECT_FALSE(cipher._isModeAvailable(4));
    EXPECT_TRUE(cipher._isModeAvailable(3));
    std::unique_ptr<ZELRawData> out(cipher.encrypt(rawData(Bytes(5, 1))));
    EXPECT_EQ(cipher.error(), featureUnsupportedErr);
    EXPECT_TRUE(out->isEmpty());
    std::unique_ptr<ZELRawData> back(cipher.decrypt(rawData(Bytes(16, 1))));
    EXPECT_TRUE(back->isEmpty());
    bool ok = true;
    EXPECT_TRUE(encryptStream(cipher, Bytes(5, 1), &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(cipher.error(), featureUnsupportedErr);

    ToyBlockCipher<16> keyless;
    EXPECT_FALSE(keyless.isValid());
    EXPECT_TRUE(encryptBuffer(keyless, Bytes(5, 1)).empty());
    EXPECT_TRUE(encryptStream(keyless, Bytes(5, 1), &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(keyless.error(), noErr);
}

TEST(ZELBlockCipher_Keys, StandardInstallationChoosesAndFitsTheKeySize) {
    struct Case {
        std::size_t keyLength;
        std::uint64_t bits;
    } cases[] = {{1, 128}, {16, 128}, {17, 192}, {24, 192}, {25, 256}, {40, 256}};
    for (const auto& c : cases) {
        Bytes key(c.keyLength);
        for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i + 1);
        ToyBlockCipher<16> cipher(key);
        EXPECT_EQ(cipher.keySize(), c.bits) << c.keyLength;
        EXPECT_EQ(bytesOf(cipher.cipherKey()), fitKey(key, c.bits / 8)) << c.keyLength;
        EXPECT_EQ(bytesOf(cipher.key()), key);
    }

    ToyBlockCipher<16> cipher;
    cipher.keySize(256);
    cipher.key(rawData({1, 2, 3}));
    EXPECT_EQ(bytesOf(cipher.cipherKey()), fitKey({1, 2, 3}, 32));
    cipher.keySize(100);  // unavailable: ignored
    EXPECT_EQ(cipher.keySize(), 256u);
    cipher.keySize(128);
    EXPECT_EQ(bytesOf(cipher.cipherKey()), fitKey({1, 2, 3}, 16));
    cipher.keySize(192);  // growing appends zeros; the key is not read again
    EXPECT_EQ(bytesOf(cipher.cipherKey()), fitKey({1, 2, 3}, 24));

    const Bytes before = bytesOf(cipher.cipherKey());
    cipher.key(ZELRawData());  // an empty key changes nothing
    EXPECT_EQ(bytesOf(cipher.cipherKey()), before);
    EXPECT_EQ(bytesOf(cipher.key()), Bytes({1, 2, 3}));
}

TEST(ZELBlockCipher_Object, CompareCopyCloneDescription) {
    ToyBlockCipher<16> a(Bytes(16, 9)), b(Bytes(16, 9));
    EXPECT_TRUE(a.equal(b));
    b.mode(2);
    EXPECT_FALSE(a.equal(b));
    a.copy(b);
    EXPECT_TRUE(a.equal(b));
    std::unique_ptr<ZELObject> clone(a.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->equal(a));
    EXPECT_TRUE(clone->isA("ZELBlockCipher"));
    EXPECT_TRUE(clone->isA("ZELBaseEncryptor"));

    std::ostringstream text;
    a.readableDescription(text);
    const std::string description = text.str();
    EXPECT_NE(description.find("<name>Toy</name>\n<maxkeybits>256</maxkeybits>\n<blockLength>16</blockLength>\n<key>"),
              std::string::npos);
    EXPECT_NE(description.find("<cipherkey>16 bytes ********</cipherkey>\n<keyLength>128</keyLength>\n"
                               "<mode>Cipher Block Chaining</mode>\n"),
              std::string::npos);
    EXPECT_EQ(description.find("0909"), std::string::npos);  // no key bytes anywhere
    a.mode(9);
    std::ostringstream unknown;
    a.readableDescription(unknown);
    EXPECT_NE(unknown.str().find("<mode>Unknown modality (9)</mode>"), std::string::npos);

    a.defaultStatus();
    EXPECT_FALSE(a.isValid());
    EXPECT_TRUE(a.key().isEmpty());
    EXPECT_TRUE(a.cipherKey().isEmpty());
}

TEST(ZELStreamCipher_Forms, BufferInPlaceAndFileAgree) {
    ToyStreamCipher cipher;
    cipher.key(rawData({0x10, 0x20}));
    EXPECT_EQ(bytesOf(cipher.cipherKey()), Bytes({0x10, 0x20, 0, 0, 0, 0, 0, 0}));
    std::mt19937_64 rng(3);
    for (std::size_t length : {std::size_t{1}, std::size_t{100}, std::size_t{70000}}) {
        const Bytes data = randomBytes(rng, length);
        const Bytes buffer = encryptBuffer(cipher, data);
        EXPECT_EQ(buffer.size(), data.size());
        EXPECT_EQ(encryptStream(cipher, data), buffer);
        ZELRawData inPlace = rawData(data);
        cipher.encryptBuffer(inPlace);
        EXPECT_EQ(bytesOf(inPlace), buffer);
        cipher.decryptBuffer(inPlace);
        EXPECT_EQ(bytesOf(inPlace), data);
        EXPECT_EQ(decryptBuffer(cipher, buffer), data);
        EXPECT_EQ(decryptStream(cipher, buffer), data);
    }
    EXPECT_TRUE(encryptBuffer(cipher, {}).empty());
    EXPECT_TRUE(encryptStream(cipher, {}).empty());

    std::ostringstream text;
    cipher.readableDescription(text);
    EXPECT_NE(text.str().find("<symmetric>YES</symmetric>\n</Object>\n"), std::string::npos);
    EXPECT_TRUE(cipher.isA("ZELStreamCipher"));

    ToyStreamCipher keyless;
    EXPECT_TRUE(encryptBuffer(keyless, Bytes(4, 1)).empty());
    ZELRawData untouched = rawData({1, 2, 3});
    keyless.encryptBuffer(untouched);
    EXPECT_EQ(bytesOf(untouched), Bytes({1, 2, 3}));
}

// Files whose bytes are lent from mapped windows give the bytes that the same input gives as a
// stream that is read: across window ends, with a tail, and from a position inside a block.
TEST(ZELBaseEncryptor_Files, LentFilesGiveTheBytesOfReadStreams) {
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / ("zel-lent-" + std::to_string(::getpid()));
    const auto write = [&path](const Bytes& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const auto throughFile = [&](const ZELBaseEncryptor& cipher, bool decrypt, std::streamsize skip) {
        ZELInputFile input(path.u8string().c_str());
        input.stream().ignore(skip);
        std::ostringstream out;
        EXPECT_TRUE(decrypt ? cipher.decrypt(input.stream(), out) : cipher.encrypt(input.stream(), out));
        EXPECT_TRUE(input.readAsOpened());
        const std::string bytes = out.str();
        return Bytes(bytes.begin(), bytes.end());
    };
    std::mt19937_64 rng(5);
    const std::size_t window = ZELDescriptorBuffer::kWindowSize;
    ToyBlockCipher<16> wide(randomBytes(rng, 16));
    ToyBlockCipher<8> narrow(randomBytes(rng, 8));
    const Bytes data = randomBytes(rng, window + 3 * 16 + 5);
    const std::pair<ZELBlockCipher*, int> uses[] = {{&wide, 1}, {&wide, 2}, {&wide, 3}, {&narrow, 2}};
    for (const auto& [cipher, mode] : uses) {
        SCOPED_TRACE(testing::Message() << "block " << cipher->_blockLength() << ", mode " << mode);
        cipher->mode(mode);
        write(data);
        const Bytes encrypted = throughFile(*cipher, false, 0);
        EXPECT_TRUE(encrypted == encryptStream(*cipher, data));
        write(encrypted);
        EXPECT_TRUE(throughFile(*cipher, true, 0) == decryptStream(*cipher, encrypted));
        write(Bytes(encrypted.begin(), encrypted.end() - 11));  // whole blocks from byte 5 on
        const Bytes rest(encrypted.begin() + 5, encrypted.end() - 11);
        EXPECT_TRUE(throughFile(*cipher, true, 5) == decryptStream(*cipher, rest));
    }
    ToyStreamCipher stream;
    stream.key(rawData({0x33}));
    write(data);
    EXPECT_TRUE(throughFile(stream, false, 3) == encryptStream(stream, Bytes(data.begin() + 3, data.end())));
    fs::remove(path);
}

// The forms into a caller's buffer give the whole-buffer forms' bytes, and take only an output of
// exactly the result's length.
TEST(ZELBaseEncryptor_Into, WriteTheWholeBufferResultIntoTheCallersBuffer) {
    ToyBlockCipher<16> block(Bytes{1, 2, 3});
    block.mode(ZELBlockCipher::kModeCBC);
    ToyStreamCipher stream;
    stream.key(rawData({9}));
    std::mt19937_64 rng(21);
    const Bytes data = randomBytes(rng, 40);
    for (const ZELBaseEncryptor* cipher : {static_cast<const ZELBaseEncryptor*>(&block),
                                           static_cast<const ZELBaseEncryptor*>(&stream)}) {
        for (const bool decrypt : {false, true}) {
            SCOPED_TRACE(std::string(cipher->algorithmName()) + (decrypt ? " decrypt" : " encrypt"));
            const Bytes input = decrypt ? encryptBuffer(*cipher, data) : data;
            const Bytes expected = decrypt ? decryptBuffer(*cipher, input) : encryptBuffer(*cipher, input);
            const std::uint64_t length = cipher->resultLength(rawData(input), decrypt);
            ASSERT_EQ(length, expected.size());
            ZELRawData output(length);
            EXPECT_TRUE(cipher->encryptInto(rawData(input), output, decrypt));
            EXPECT_EQ(bytesOf(output), expected);
            for (const std::uint64_t wrong : {length - 1, length + 1}) {
                ZELRawData other(wrong);
                EXPECT_FALSE(cipher->encryptInto(rawData(input), other, decrypt));
            }
        }
    }
    EXPECT_EQ(block.resultLength(rawData(Bytes(17, 0)), true), 0u);  // no whole blocks to decrypt
    EXPECT_EQ(ToyStreamCipher().resultLength(rawData(data), false), 0u);  // no key
}
