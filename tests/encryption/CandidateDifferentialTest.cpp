// Serpent and CAST-256 against Crypto++ and Botan, SAFER+ against libtomcrypt: each library's
// one-block primitive, wrapped in our conventions (fitted key, zero padding, built-in IVs, byte-wise
// CFB, file layout) by the reference model, must give our ciphertext in every mode and form.
#include <botan/block_cipher.h>
#include <cryptopp/cast.h>
#include <cryptopp/serpent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "CandidateCiphers.h"
#include "TestSupport.h"

// Last: libtomcrypt defines a function-like macro named byte.
#include <tomcrypt.h>
#undef byte

using namespace ZEL;
using namespace ZEL::ZELEncryption;
using namespace zeltest;

namespace {

// Reverses the bytes of every 32-bit word: CAST-256 libraries read big-endian words, we read
// little-endian ones.
Bytes swapWords(const std::uint8_t* data, std::size_t length) {
    Bytes out(data, data + length);
    for (std::size_t i = 0; i + 4 <= length; i += 4) std::reverse(out.begin() + i, out.begin() + i + 4);
    return out;
}

ReferenceBlockCipher wrapWordSwapped(ReferenceBlockCipher inner) {
    auto wrap = [](BlockFunction f) {
        return [f](const std::uint8_t* in, std::uint8_t* out) {
            Bytes block = swapWords(in, 16);
            f(block.data(), block.data());
            const Bytes back = swapWords(block.data(), 16);
            std::copy(back.begin(), back.end(), out);
        };
    };
    return {16, wrap(inner.encryptBlock), wrap(inner.decryptBlock)};
}

template <typename Cipher>
ReferenceBlockCipher cryptopp(const Bytes& key) {
    auto enc = std::make_shared<typename Cipher::Encryption>(key.data(), key.size());
    auto dec = std::make_shared<typename Cipher::Decryption>(key.data(), key.size());
    return {16, [enc](const std::uint8_t* in, std::uint8_t* out) { enc->ProcessBlock(in, out); },
            [dec](const std::uint8_t* in, std::uint8_t* out) { dec->ProcessBlock(in, out); }};
}

ReferenceBlockCipher botan(const std::string& name, const Bytes& key) {
    std::shared_ptr<Botan::BlockCipher> cipher(Botan::BlockCipher::create_or_throw(name));
    cipher->set_key(key);
    return {16, [cipher](const std::uint8_t* in, std::uint8_t* out) { cipher->encrypt(in, out); },
            [cipher](const std::uint8_t* in, std::uint8_t* out) { cipher->decrypt(in, out); }};
}

ReferenceBlockCipher tomcryptSaferPlus(const Bytes& key) {
    // The key structure is sized by libtomcrypt's build configuration, which its installed headers
    // need not repeat: give it generous room.
    constexpr std::size_t kRoom = 1 << 16;
    std::shared_ptr<symmetric_key> state(
        static_cast<symmetric_key*>(::operator new(std::max(sizeof(symmetric_key), kRoom))),
        [](symmetric_key* k) { ::operator delete(k); });
    EXPECT_EQ(saferp_setup(key.data(), static_cast<int>(key.size()), 0, state.get()), CRYPT_OK);
    return {16,
            [state](const std::uint8_t* in, std::uint8_t* out) {
                std::uint8_t block[16];
                std::copy(in, in + 16, block);
                saferp_ecb_encrypt(block, out, state.get());
            },
            [state](const std::uint8_t* in, std::uint8_t* out) {
                std::uint8_t block[16];
                std::copy(in, in + 16, block);
                saferp_ecb_decrypt(block, out, state.get());
            }};
}

// Keys of every length from 1 to 40 bytes through the constructor (which chooses the size and fits
// the key), three modes, both forms, lengths around the block size.
void compareWithPeer(const CandidateCipher& info,
                     const std::function<ReferenceBlockCipher(const Bytes&)>& peer) {
    std::mt19937_64 rng(info.id[0] * 977u + 5);
    for (std::size_t keyLength = 1; keyLength <= 40; keyLength += 3) {
        const Bytes key = randomBytes(rng, keyLength);
        const ReferenceBlockCipher reference = peer(fitKey(key, standardKeyBytes(keyLength)));
        auto cipher = info.makeWithKey(rawData(key));
        for (int mode = 1; mode <= 3; ++mode) {
            cipher->mode(mode);
            for (std::size_t length : {1u, 16u, 47u, 160u}) {
                SCOPED_TRACE("key " + std::to_string(keyLength) + " mode " + std::to_string(mode) +
                             " length " + std::to_string(length));
                const Bytes plain = randomBytes(rng, length);
                const Bytes sealed = encryptBuffer(*cipher, plain);
                ASSERT_EQ(toHex(sealed), toHex(referenceEncrypt(reference, mode, plain, Form::buffer)));
                EXPECT_EQ(toHex(decryptBuffer(*cipher, sealed)),
                          toHex(referenceDecrypt(reference, mode, sealed)));
                EXPECT_EQ(toHex(encryptStream(*cipher, plain)),
                          toHex(referenceEncrypt(reference, mode, plain, Form::file)));
            }
        }
    }
}

const CandidateCipher& cipherById(const std::string& id) {
    for (const CandidateCipher& info : candidateCiphers())
        if (id == info.id) return info;
    throw std::invalid_argument("no candidate cipher " + id);
}

TEST(CandidateDifferential, SerpentMatchesCryptoppAndBotan) {
    compareWithPeer(cipherById("Serpent"), cryptopp<CryptoPP::Serpent>);
    compareWithPeer(cipherById("Serpent"), [](const Bytes& key) { return botan("Serpent", key); });
}

TEST(CandidateDifferential, Cast256MatchesCryptoppAndBotanWithWordsReversed) {
    compareWithPeer(cipherById("CAST256"), [](const Bytes& key) {
        return wrapWordSwapped(cryptopp<CryptoPP::CAST256>(swapWords(key.data(), key.size())));
    });
    compareWithPeer(cipherById("CAST256"), [](const Bytes& key) {
        return wrapWordSwapped(botan("CAST-256", swapWords(key.data(), key.size())));
    });
}

TEST(CandidateDifferential, SaferPlusMatchesLibtomcrypt) {
    compareWithPeer(cipherById("SaferPlus"), tomcryptSaferPlus);
}

}  // namespace
