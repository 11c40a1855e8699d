// Differential tests against the installed libraries: RC4 (OpenSSL, Crypto++, libtomcrypt, nettle,
// Botan), HC-128, Rabbit, Sosemanuk and SEAL (Crypto++), Salsa20 (Crypto++, nettle, Botan). Each
// peer is given the key as our cipher fits it and our built-in IV, and must produce the bytes of our
// whole-buffer, in-place and file forms; Salsa20 is checked with every implementation the processor has.
#define OPENSSL_SUPPRESS_DEPRECATED
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1

#include <botan/stream_cipher.h>
#include <crypto++/arc4.h>
#include <crypto++/hc128.h>
#include <crypto++/rabbit.h>
#include <crypto++/salsa.h>
#include <crypto++/seal.h>
#include <crypto++/sosemanuk.h>
#include <gtest/gtest.h>
#include <nettle/arcfour.h>
#include <nettle/salsa20.h>
#include <openssl/rc4.h>
#include <tomcrypt.h>

#include <functional>
#include <random>

#include "StreamCipherTestSupport.h"
#include "stream/internal/ZELSalsa20Core.h"

using namespace ZEL;
using namespace ZEL::ZELEncryption;
using namespace zeltest;

namespace {

// A peer: encrypts data with a key already fitted to our conventions.
using Peer = std::function<Bytes(const Bytes& key, const Bytes& data)>;

template <class CryptoppCipher>
Peer cryptopp(const Bytes& iv) {
    return [iv](const Bytes& key, const Bytes& data) {
        typename CryptoppCipher::Encryption cipher;
        if (iv.empty()) {
            cipher.SetKey(key.data(), key.size());
        } else {
            cipher.SetKeyWithIV(key.data(), key.size(), iv.data(), iv.size());
        }
        Bytes out(data.size());
        cipher.ProcessData(out.data(), data.data(), data.size());
        return out;
    };
}

Peer botan(const std::string& name, const Bytes& iv) {
    return [name, iv](const Bytes& key, const Bytes& data) {
        auto cipher = Botan::StreamCipher::create_or_throw(name);
        cipher->set_key(key.data(), key.size());
        if (!iv.empty()) cipher->set_iv(iv.data(), iv.size());
        Bytes out = data;
        cipher->cipher1(out.data(), out.size());
        return out;
    };
}

Bytes openssl_rc4(const Bytes& key, const Bytes& data) {
    RC4_KEY state;
    RC4_set_key(&state, static_cast<int>(key.size()), key.data());
    Bytes out(data.size());
    RC4(&state, data.size(), data.data(), out.data());
    return out;
}

Bytes nettle_rc4(const Bytes& key, const Bytes& data) {
    arcfour_ctx state;
    arcfour_set_key(&state, key.size(), key.data());
    Bytes out(data.size());
    arcfour_crypt(&state, data.size(), out.data(), data.data());
    return out;
}

Bytes tomcrypt_rc4(const Bytes& key, const Bytes& data) {
    rc4_state state;
    if (rc4_stream_setup(&state, key.data(), key.size()) != CRYPT_OK) return {};
    Bytes out(data.size());
    rc4_stream_crypt(&state, data.data(), data.size(), out.data());
    rc4_stream_done(&state);
    return out;
}

Bytes nettle_salsa20(const Bytes& key, const Bytes& data) {
    salsa20_ctx state;
    salsa20_256_set_key(&state, key.data());
    salsa20_set_nonce(&state, iv_8);
    Bytes out(data.size());
    salsa20_crypt(&state, data.size(), out.data(), data.data());
    return out;
}

// The cipher key our cipher derives from `key` (what the peers get).
Bytes fittedKey(const StreamCipherInfo& info, const Bytes& key) {
    return bytesOf(makeStreamCipher(info, key)->cipherKey());
}

// Our three forms of encryption beside the peer, for keys of the given lengths and data lengths
// that cross the cipher's units, chunks and (for SEAL) positions.
void compareWithPeer(const std::string& algorithm, const std::string& peerName, const Peer& peer,
                     const std::vector<std::size_t>& keyLengths, std::size_t peerKeyLength = 0) {
    const StreamCipherInfo& info = streamCipher(algorithm);
    std::mt19937_64 rng(std::hash<std::string>()(algorithm + peerName));
    for (std::size_t keyLength : keyLengths) {
        for (std::size_t length : {1, 5, 16, 63, 64, 65, 80, 333, 4095, 4096, 4097, 12345}) {
            SCOPED_TRACE(algorithm + " vs " + peerName + ", key " + std::to_string(keyLength) +
                         " bytes, data " + std::to_string(length) + " bytes");
            const Bytes key = randomBytes(rng, keyLength);
            const Bytes data = randomBytes(rng, length);
            Bytes peerKey = fittedKey(info, key);
            if (peerKeyLength != 0) peerKey.resize(peerKeyLength);
            const Bytes expected = peer(peerKey, data);
            ASSERT_EQ(expected.size(), data.size());
            auto cipher = makeStreamCipher(info, key);
            EXPECT_EQ(encryptBuffer(*cipher, data), expected);
            ZELRawData inPlace = rawData(data);
            cipher->encryptBuffer(inPlace);
            EXPECT_EQ(bytesOf(inPlace), expected);
            EXPECT_EQ(encryptStream(*cipher, data), expected);
        }
    }
}

TEST(StreamCipherPeers, RC4) {
    const std::vector<std::size_t> keys = {1, 5, 16, 17, 255, 256, 300};
    compareWithPeer("RC4", "OpenSSL", openssl_rc4, keys);
    compareWithPeer("RC4", "Crypto++", cryptopp<CryptoPP::Weak::ARC4>({}), keys);
    compareWithPeer("RC4", "nettle", nettle_rc4, keys);
    compareWithPeer("RC4", "Botan", botan("RC4", {}), keys);
    compareWithPeer("RC4", "libtomcrypt", tomcrypt_rc4,
                    {5, 16, 17, 255, 256, 300});  // it needs 5 bytes at least
}

TEST(StreamCipherPeers, HC128) {
    compareWithPeer("HC-128", "Crypto++", cryptopp<CryptoPP::HC128>(builtInIv(16)), {3, 8, 16, 40});
}

TEST(StreamCipherPeers, Rabbit) {
    compareWithPeer("RABBIT", "Crypto++", cryptopp<CryptoPP::RabbitWithIV>(builtInIv(8)), {3, 8, 16, 40});
}

TEST(StreamCipherPeers, Sosemanuk) {
    compareWithPeer("SOSEMANUK", "Crypto++", cryptopp<CryptoPP::Sosemanuk>(builtInIv(16)),
                    {1, 5, 16, 31, 32, 40});
}

// SEAL's position starts at 0, which is the IV Crypto++ takes; it is given the 20 key bytes SEAL reads.
TEST(StreamCipherPeers, Seal) {
    compareWithPeer("SEAL", "Crypto++", cryptopp<CryptoPP::SEAL<CryptoPP::BigEndian>>(Bytes(4, 0)),
                    {3, 20, 25, 256, 300}, 20);
}

// Every implementation of Salsa20 against every peer.
TEST(StreamCipherPeers, Salsa20EveryImplementation) {
    const auto original = ZELSalsa20::selectedImplementation();
    for (auto implementation : {ZELSalsa20::Implementation::portable, ZELSalsa20::Implementation::sse2,
                                ZELSalsa20::Implementation::avx2}) {
        if (!ZELSalsa20::selectImplementation(implementation)) {
            EXPECT_FALSE(ZELSalsa20::isImplementationAvailable(implementation));
            continue;
        }
        SCOPED_TRACE(static_cast<int>(implementation));
        const std::vector<std::size_t> keys = {3, 16, 32, 40};
        compareWithPeer("SALSA20", "Crypto++", cryptopp<CryptoPP::Salsa20>(builtInIv(8)), keys);
        compareWithPeer("SALSA20", "nettle", nettle_salsa20, keys);
        compareWithPeer("SALSA20", "Botan", botan("Salsa20", builtInIv(8)), keys);
    }
    ZELSalsa20::selectImplementation(original);
    EXPECT_TRUE(ZELSalsa20::isImplementationAvailable(ZELSalsa20::Implementation::portable));
}

// The vector forms (built on x86-64 only) against the portable core block by block, from counters
// whose low word wraps inside a batch (the lanes must carry into the high word), for every batch
// count up to a few.
#if defined(__x86_64__)
TEST(StreamCipherPeers, Salsa20VectorFormsCarryTheCounter) {
    std::mt19937_64 rng(99);
    struct Form {
        ZELSalsa20::Implementation implementation;
        std::size_t lanes;
        void (*run)(std::uint32_t*, const std::uint8_t*, std::uint8_t*, std::size_t);
    };
    const Form forms[] = {{ZELSalsa20::Implementation::sse2, 4, salsa20::xorBlocksSSE2},
                          {ZELSalsa20::Implementation::avx2, 8, salsa20::xorBlocksAVX2}};
    for (const Form& form : forms) {
        if (!ZELSalsa20::isImplementationAvailable(form.implementation)) continue;
        for (std::uint32_t low : {0u, 0xFFFFFFFDu, 0xFFFFFFF9u}) {
            for (std::size_t batches = 1; batches <= 3; ++batches) {
                SCOPED_TRACE(std::to_string(form.lanes) + " lanes, counter low word " + std::to_string(low));
                std::uint32_t start[16];
                for (auto& word : start) word = static_cast<std::uint32_t>(rng());
                start[8] = low;
                const std::size_t blocks = batches * form.lanes;
                const Bytes data = randomBytes(rng, 64 * blocks);
                Bytes expected = data;
                std::uint32_t reference[16];
                std::copy(start, start + 16, reference);
                for (std::size_t b = 0; b < blocks; ++b) {
                    std::uint32_t words[16];
                    salsa20::coreBlock(reference, words);
                    for (std::size_t i = 0; i < 64; ++i)
                        expected[64 * b + i] ^= static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
                    if (++reference[8] == 0) ++reference[9];
                }
                std::uint32_t input[16];
                std::copy(start, start + 16, input);
                Bytes out(data.size());
                form.run(input, data.data(), out.data(), blocks);
                EXPECT_EQ(out, expected);
                EXPECT_EQ(Bytes(reinterpret_cast<std::uint8_t*>(input),
                                reinterpret_cast<std::uint8_t*>(input + 16)),
                          Bytes(reinterpret_cast<std::uint8_t*>(reference),
                                reinterpret_cast<std::uint8_t*>(reference + 16)))
                    << "only the block counter moves on, by one per block";
                Bytes inPlace = data;
                std::copy(start, start + 16, input);
                form.run(input, inPlace.data(), inPlace.data(), blocks);
                EXPECT_EQ(inPlace, expected);
            }
        }
    }
}
#endif

}  // namespace
