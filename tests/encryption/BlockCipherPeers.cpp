// One-block primitives of the established libraries (OpenSSL, Botan, nettle) for the differential
// tests of the block-cipher suites.
#include <botan/block_cipher.h>
#include <nettle/nettle-meta.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "BlockCipherChecks.h"

namespace zeltest {

namespace {

// A key schedule of a library kept alive by the functions that use it.
template <typename Context>
ReferenceBlockCipher referenceOf(std::size_t blockLength, std::shared_ptr<Context> context,
                                 void (*encrypt)(Context&, const std::uint8_t*, std::uint8_t*),
                                 void (*decrypt)(Context&, const std::uint8_t*, std::uint8_t*)) {
    return {blockLength,
            [context, encrypt](const std::uint8_t* in, std::uint8_t* out) { encrypt(*context, in, out); },
            [context, decrypt](const std::uint8_t* in, std::uint8_t* out) { decrypt(*context, in, out); }};
}

struct OpenSSLContexts {
    std::size_t blockLength = 0;
    EVP_CIPHER_CTX* encrypt = EVP_CIPHER_CTX_new();
    EVP_CIPHER_CTX* decrypt = EVP_CIPHER_CTX_new();
    ~OpenSSLContexts() {
        EVP_CIPHER_CTX_free(encrypt);
        EVP_CIPHER_CTX_free(decrypt);
    }
};

void opensslBlock(EVP_CIPHER_CTX* context, std::size_t blockLength, const std::uint8_t* in,
                  std::uint8_t* out) {
    int written = 0;
    if (EVP_CipherUpdate(context, out, &written, in, static_cast<int>(blockLength)) != 1 ||
        written != static_cast<int>(blockLength))
        throw std::runtime_error("OpenSSL block operation failed");
}

struct NettleContexts {
    const nettle_cipher* meta = nullptr;
    std::vector<std::uint8_t> encrypt;
    std::vector<std::uint8_t> decrypt;
};

}  // namespace

ReferenceBlockCipher opensslBlockCipher(const std::string& name, const Bytes& key) {
    const EVP_CIPHER* type = EVP_get_cipherbyname(name.c_str());
    if (type == nullptr) throw std::runtime_error("OpenSSL has no cipher " + name);
    auto contexts = std::make_shared<OpenSSLContexts>();
    contexts->blockLength = static_cast<std::size_t>(EVP_CIPHER_get_block_size(type));
    for (int encrypting = 0; encrypting <= 1; ++encrypting) {
        EVP_CIPHER_CTX* context = encrypting ? contexts->encrypt : contexts->decrypt;
        if (EVP_CipherInit_ex(context, type, nullptr, key.data(), nullptr, encrypting) != 1)
            throw std::runtime_error("OpenSSL refused the key for " + name);
        EVP_CIPHER_CTX_set_padding(context, 0);
    }
    return referenceOf<OpenSSLContexts>(
        contexts->blockLength, contexts,
        [](OpenSSLContexts& c, const std::uint8_t* in, std::uint8_t* out) {
            opensslBlock(c.encrypt, c.blockLength, in, out);
        },
        [](OpenSSLContexts& c, const std::uint8_t* in, std::uint8_t* out) {
            opensslBlock(c.decrypt, c.blockLength, in, out);
        });
}

ReferenceBlockCipher botanBlockCipher(const std::string& name, const Bytes& key) {
    std::shared_ptr<Botan::BlockCipher> cipher(Botan::BlockCipher::create_or_throw(name));
    cipher->set_key(key.data(), key.size());
    return referenceOf<Botan::BlockCipher>(
        cipher->block_size(), cipher,
        [](Botan::BlockCipher& c, const std::uint8_t* in, std::uint8_t* out) { c.encrypt_n(in, out, 1); },
        [](Botan::BlockCipher& c, const std::uint8_t* in, std::uint8_t* out) { c.decrypt_n(in, out, 1); });
}

ReferenceBlockCipher nettleBlockCipher(const std::string& name, const Bytes& key) {
    auto contexts = std::make_shared<NettleContexts>();
    for (const nettle_cipher* const* c = nettle_get_ciphers(); *c != nullptr; ++c)
        if (name == (*c)->name) contexts->meta = *c;
    if (contexts->meta == nullptr) throw std::runtime_error("nettle has no cipher " + name);
    if (contexts->meta->key_size != key.size())
        throw std::runtime_error("wrong key length for nettle " + name);
    contexts->encrypt.resize(contexts->meta->context_size);
    contexts->decrypt.resize(contexts->meta->context_size);
    contexts->meta->set_encrypt_key(contexts->encrypt.data(), key.data());
    contexts->meta->set_decrypt_key(contexts->decrypt.data(), key.data());
    return referenceOf<NettleContexts>(
        contexts->meta->block_size, contexts,
        [](NettleContexts& c, const std::uint8_t* in, std::uint8_t* out) {
            c.meta->encrypt(c.encrypt.data(), c.meta->block_size, out, in);
        },
        [](NettleContexts& c, const std::uint8_t* in, std::uint8_t* out) {
            c.meta->decrypt(c.decrypt.data(), c.meta->block_size, out, in);
        });
}

}  // namespace zeltest
