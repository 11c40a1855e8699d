/*
 * Implements the shared block-cipher checks declared in the header. Known answers build a fresh
 * cipher per vector from the section's mode and the vector's key. The reference comparison walks
 * the three modes over every differential length. The block-run check prepares each direction's
 * context once and compares the batch entry point with single blocks. All results are compared as
 * hex strings, so a failure prints readable bytes.
 */
#include "BlockCipherChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace zeltest {

namespace {

// Splits a section name at its first slash and hands the part before it back through algorithm;
// for example, "AES-128/CBC" gives "AES-128" and kModeCBC. No slash means ECB, and an unknown
// suffix throws, so a misspelt section fails instead of silently running in ECB.
int modeOfSection(const std::string& section, std::string& algorithm) {
    const auto slash = section.find('/');
    algorithm = section.substr(0, slash);
    if (slash == std::string::npos) return ZEL::ZELEncryption::ZELBlockCipher::kModeECB;
    const std::string mode = section.substr(slash + 1);
    if (mode == "ECB") return ZEL::ZELEncryption::ZELBlockCipher::kModeECB;
    if (mode == "CBC") return ZEL::ZELEncryption::ZELBlockCipher::kModeCBC;
    if (mode == "CFB") return ZEL::ZELEncryption::ZELBlockCipher::kModeCFB;
    throw std::runtime_error("unknown mode in section " + section);
}

// Takes data by value and pads the copy with zero bytes up to length.
Bytes zeroPadded(Bytes data, std::size_t length) {
    data.resize(length, 0);
    return data;
}

void checkOneKnownAnswer(ZEL::ZELEncryption::ZELBlockCipher& cipher, const Bytes& in, const Bytes& out) {
    const std::size_t bl = static_cast<std::size_t>(cipher._blockLength());
    EXPECT_EQ(toHex(encryptBuffer(cipher, in)), toHex(out));
    // Decryption returns whole blocks, so the expected plaintext is In padded with zeros to the
    // length of Out. For example, a 20-byte In against a 32-byte Out gains 12 zeros.
    EXPECT_EQ(toHex(decryptBuffer(cipher, out)), toHex(zeroPadded(in, out.size())));

    // ok starts false, so the following check proves that encryptStream set it.
    bool ok = false;
    const Bytes file = encryptStream(cipher, in, &ok);
    EXPECT_TRUE(ok);
    // The file form rounds up and always adds a block when In is whole blocks: with 16-byte
    // blocks, 16 bytes give 32 and 20 bytes give 32. Only the leading bytes, up to Out's length,
    // are compared, since the vector holds no extra block.
    EXPECT_EQ(file.size(), (in.size() / bl + 1) * bl);
    EXPECT_EQ(toHex(Bytes(file.begin(),
                          file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), out.size())))),
              toHex(out));
    EXPECT_EQ(toHex(decryptStream(cipher, out, &ok)), toHex(zeroPadded(in, out.size())));
    EXPECT_TRUE(ok);
}

}  // namespace

std::size_t checkKnownAnswers(const std::string& file, const CipherWithKey& make) {
    std::size_t checked = 0;
    for (const VectorSection& section : readVectorFile(file)) {
        std::string algorithm;
        const int mode = modeOfSection(section.name, algorithm);
        for (const auto& v : section.vectors) {
            SCOPED_TRACE(section.name + " Key = " + v.at("Key") + " In = " + v.at("In"));
            // A new cipher is made for each vector and keyed at construction, so the key's length
            // picks the size and the name checked next.
            const BlockCipherPtr cipher = make(rawData(fromHex(v.at("Key"))));
            EXPECT_STREQ(cipher->algorithmName(), algorithm.c_str());
            cipher->mode(mode);
            checkOneKnownAnswer(*cipher, fromHex(v.at("In")), fromHex(v.at("Out")));
            ++checked;
        }
    }
    return checked;
}

const std::vector<std::size_t>& differentialLengths() {
    // A function-local static built on the first call and returned by reference to every caller.
    static const std::vector<std::size_t> lengths = {0, 1, 15, 16, 17, 4099, 70001};
    return lengths;
}

void checkAgainstReference(ZEL::ZELEncryption::ZELBlockCipher& cipher, const ReferenceBlockCipher& reference,
                           std::mt19937_64& rng) {
    for (int mode = 1; mode <= 3; ++mode) {
        cipher.mode(mode);
        for (std::size_t length : differentialLengths()) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(length) + " bytes");
            const Bytes data = randomBytes(rng, length);
            const Bytes expected = referenceEncrypt(reference, mode, data, Form::buffer);
            const Bytes encrypted = encryptBuffer(cipher, data);
            // A failed ASSERT returns from this function, ending the remaining lengths and modes.
            // This keeps one wrong ciphertext from cascading into the decryption checks.
            ASSERT_EQ(toHex(encrypted), toHex(expected));
            // Decryption is compared with the reference's decryption of the same ciphertext rather
            // than with data, because the result includes padding.
            EXPECT_EQ(toHex(decryptBuffer(cipher, encrypted)),
                      toHex(referenceDecrypt(reference, mode, encrypted)));

            const Bytes expectedFile = referenceEncrypt(reference, mode, data, Form::file);
            const Bytes file = encryptStream(cipher, data);
            ASSERT_EQ(toHex(file), toHex(expectedFile));
            EXPECT_EQ(toHex(decryptStream(cipher, file)), toHex(referenceDecrypt(reference, mode, file)));
        }
    }
}

void checkBlockRunsMatchSingleBlocks(const ZEL::ZELEncryption::ZELBlockCipher& cipher, std::size_t maxBlocks,
                                     std::mt19937_64& rng) {
    const std::size_t bl = static_cast<std::size_t>(cipher._blockLength());
    for (bool decrypt : {false, true}) {
        // Each direction's context is set up once and then serves every run length, for both
        // _encryptBlock and _encryptBlocks.
        if (decrypt)
            cipher._init_decryption_context();
        else
            cipher._init_encryption_context();
        // Zero blocks are included, so an empty run is also called and must leave nothing to
        // compare.
        for (std::size_t blocks = 0; blocks <= maxBlocks; ++blocks) {
            SCOPED_TRACE(std::to_string(blocks) + " blocks" + (decrypt ? ", decrypting" : ", encrypting"));
            const Bytes in = randomBytes(rng, bl * blocks);
            Bytes expected(in.size());
            // The expected output is built one block at a time through the single-block primitive.
            for (std::size_t i = 0; i < blocks; ++i) cipher._encryptBlock(&in[bl * i], &expected[bl * i], decrypt);
            Bytes out(in.size());
            cipher._encryptBlocks(in.data(), out.data(), blocks, decrypt);
            ASSERT_EQ(toHex(out), toHex(expected));
            Bytes inPlace = in;
            // Passing the same buffer as input and output requires the batch path to work
            // correctly when the two overlap.
            cipher._encryptBlocks(inPlace.data(), inPlace.data(), blocks, decrypt);
            ASSERT_EQ(toHex(inPlace), toHex(expected));
        }
    }
}

}  // namespace zeltest
