#include "BlockCipherPeers.h"

#include <cryptopp/algparam.h>
#include <cryptopp/argnames.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/cast.h>
#include <cryptopp/des.h>
#include <cryptopp/rc5.h>
#include <cryptopp/serpent.h>
#include <cryptopp/tea.h>
#include <cryptopp/twofish.h>
#include <gcrypt.h>
#include <nettle/blowfish.h>
#include <nettle/des.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

// Last: libtomcrypt defines a function-like macro named byte.
#include <tomcrypt.h>
#undef byte

namespace zeltest {

namespace {

// ---- Crypto++ ----------------------------------------------------------------------------------

struct CryptoppContexts {
    std::unique_ptr<CryptoPP::BlockTransformation> encrypt;
    std::unique_ptr<CryptoPP::BlockTransformation> decrypt;
};

template <typename Cipher>
ReferenceBlockCipher cryptoppKeyed(const Bytes& key, int rounds) {
    auto encryption = std::make_unique<typename Cipher::Encryption>();
    if (!encryption->IsValidKeyLength(key.size())) return {};
    auto decryption = std::make_unique<typename Cipher::Decryption>();
    CryptoPP::AlgorithmParameters params = CryptoPP::MakeParameters(CryptoPP::Name::Rounds(), rounds, false);
    if (rounds > 0) {
        encryption->SetKey(key.data(), key.size(), params);
        decryption->SetKey(key.data(), key.size(), params);
    } else {
        encryption->SetKey(key.data(), key.size());
        decryption->SetKey(key.data(), key.size());
    }
    auto contexts = std::make_shared<CryptoppContexts>();
    const std::size_t blockLength = encryption->BlockSize();
    contexts->encrypt = std::move(encryption);
    contexts->decrypt = std::move(decryption);
    return referenceAround<CryptoppContexts>(
        blockLength, contexts,
        [](CryptoppContexts& c, const std::uint8_t* in, std::uint8_t* out) {
            c.encrypt->ProcessBlock(in, out);
        },
        [](CryptoppContexts& c, const std::uint8_t* in, std::uint8_t* out) {
            c.decrypt->ProcessBlock(in, out);
        });
}

// ---- libtomcrypt -------------------------------------------------------------------------------

struct TomcryptContext {
    const ltc_cipher_descriptor* descriptor = nullptr;
    symmetric_key key{};
    ~TomcryptContext() { descriptor->done(&key); }
};

const ltc_cipher_descriptor* tomcryptDescriptor(const std::string& name) {
    static const ltc_cipher_descriptor* const kDescriptors[] = {&des_desc,     &des3_desc, &blowfish_desc,
                                                                &twofish_desc, &xtea_desc, &rc5_desc};
    for (const ltc_cipher_descriptor* descriptor : kDescriptors)
        if (name == descriptor->name) return descriptor;
    throw std::runtime_error("libtomcrypt has no cipher " + name);
}

// ---- libgcrypt ---------------------------------------------------------------------------------

struct GcryptContext {
    gcry_cipher_hd_t handle = nullptr;
    std::size_t blockLength = 0;
    ~GcryptContext() { gcry_cipher_close(handle); }
};

void gcryptBlock(GcryptContext& c, const std::uint8_t* in, std::uint8_t* out, bool decrypt) {
    const std::size_t n = c.blockLength;
    const gcry_error_t status =
        decrypt ? gcry_cipher_decrypt(c.handle, out, n, in, n) : gcry_cipher_encrypt(c.handle, out, n, in, n);
    if (status != 0) throw std::runtime_error("libgcrypt block operation failed");
}

// ---- OpenSSL -----------------------------------------------------------------------------------

struct OpenSSLContexts {
    EVP_CIPHER* type = nullptr;
    EVP_CIPHER_CTX* encrypt = EVP_CIPHER_CTX_new();
    EVP_CIPHER_CTX* decrypt = EVP_CIPHER_CTX_new();
    ~OpenSSLContexts() {
        EVP_CIPHER_CTX_free(encrypt);
        EVP_CIPHER_CTX_free(decrypt);
        EVP_CIPHER_free(type);
    }
};

void opensslStep(EVP_CIPHER_CTX* context, const std::uint8_t* in, std::uint8_t* out) {
    int written = 0;
    if (EVP_CipherUpdate(context, out, &written, in, 8) != 1 || written != 8)
        throw std::runtime_error("OpenSSL block operation failed");
}

}  // namespace

ReferenceBlockCipher cryptoppBlockCipher(const std::string& name, const Bytes& key, int rounds) {
    if (name == "DES") return cryptoppKeyed<CryptoPP::DES>(key, 0);
    if (name == "DES-EDE2") return cryptoppKeyed<CryptoPP::DES_EDE2>(key, 0);
    if (name == "DES-EDE3") return cryptoppKeyed<CryptoPP::DES_EDE3>(key, 0);
    if (name == "Blowfish") return cryptoppKeyed<CryptoPP::Blowfish>(key, 0);
    if (name == "Twofish") return cryptoppKeyed<CryptoPP::Twofish>(key, 0);
    if (name == "XTEA") return cryptoppKeyed<CryptoPP::XTEA>(key, 0);
    if (name == "RC5") return cryptoppKeyed<CryptoPP::RC5>(key, rounds);
    if (name == "Serpent") return cryptoppKeyed<CryptoPP::Serpent>(key, 0);
    if (name == "CAST-256") return cryptoppKeyed<CryptoPP::CAST256>(key, 0);
    throw std::runtime_error("no Crypto++ cipher " + name);
}

ReferenceBlockCipher tomcryptBlockCipher(const std::string& name, const Bytes& key, int rounds) {
    auto context = std::make_shared<TomcryptContext>();
    context->descriptor = tomcryptDescriptor(name);
    if (context->descriptor->setup(key.data(), static_cast<int>(key.size()), rounds, &context->key) !=
        CRYPT_OK)
        return {};
    return referenceAround<TomcryptContext>(
        static_cast<std::size_t>(context->descriptor->block_length), context,
        [](TomcryptContext& c, const std::uint8_t* in, std::uint8_t* out) {
            c.descriptor->ecb_encrypt(in, out, &c.key);
        },
        [](TomcryptContext& c, const std::uint8_t* in, std::uint8_t* out) {
            c.descriptor->ecb_decrypt(in, out, &c.key);
        });
}

ReferenceBlockCipher gcryptBlockCipher(const std::string& name, const Bytes& key) {
    static const bool initialised = [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    (void)initialised;
    const int algorithm = gcry_cipher_map_name(name.c_str());
    if (algorithm == 0) throw std::runtime_error("libgcrypt has no cipher " + name);
    auto context = std::make_shared<GcryptContext>();
    context->blockLength = gcry_cipher_get_algo_blklen(algorithm);
    if (gcry_cipher_open(&context->handle, algorithm, GCRY_CIPHER_MODE_ECB, 0) != 0)
        throw std::runtime_error("libgcrypt cannot open " + name);
    // Our DES keys may be weak (a Triple DES key that ends in zero bytes, say): install them anyway.
    gcry_cipher_ctl(context->handle, GCRYCTL_SET_ALLOW_WEAK_KEY, nullptr, 1);
    const gcry_error_t status = gcry_cipher_setkey(context->handle, key.data(), key.size());
    if (status != 0 && gcry_err_code(status) != GPG_ERR_WEAK_KEY) return {};
    return referenceAround<GcryptContext>(
        context->blockLength, context,
        [](GcryptContext& c, const std::uint8_t* in, std::uint8_t* out) { gcryptBlock(c, in, out, false); },
        [](GcryptContext& c, const std::uint8_t* in, std::uint8_t* out) { gcryptBlock(c, in, out, true); });
}

ReferenceBlockCipher nettleDirectBlockCipher(const std::string& name, const Bytes& key) {
    if (name == "des") {
        if (key.size() != DES_KEY_SIZE) return {};
        auto context = std::make_shared<des_ctx>();
        des_set_key(context.get(), key.data());  // weak keys are reported but installed
        return referenceAround<des_ctx>(
            DES_BLOCK_SIZE, context,
            [](des_ctx& c, const std::uint8_t* in, std::uint8_t* out) {
                des_encrypt(&c, DES_BLOCK_SIZE, out, in);
            },
            [](des_ctx& c, const std::uint8_t* in, std::uint8_t* out) {
                des_decrypt(&c, DES_BLOCK_SIZE, out, in);
            });
    }
    if (name == "des3") {
        if (key.size() != DES3_KEY_SIZE) return {};
        auto context = std::make_shared<des3_ctx>();
        des3_set_key(context.get(), key.data());
        return referenceAround<des3_ctx>(
            DES3_BLOCK_SIZE, context,
            [](des3_ctx& c, const std::uint8_t* in, std::uint8_t* out) {
                des3_encrypt(&c, DES3_BLOCK_SIZE, out, in);
            },
            [](des3_ctx& c, const std::uint8_t* in, std::uint8_t* out) {
                des3_decrypt(&c, DES3_BLOCK_SIZE, out, in);
            });
    }
    if (name == "blowfish") {
        if (key.size() < BLOWFISH_MIN_KEY_SIZE || key.size() > BLOWFISH_MAX_KEY_SIZE) return {};
        auto context = std::make_shared<blowfish_ctx>();
        blowfish_set_key(context.get(), key.size(), key.data());  // weak keys are reported but installed
        return referenceAround<blowfish_ctx>(
            BLOWFISH_BLOCK_SIZE, context,
            [](blowfish_ctx& c, const std::uint8_t* in, std::uint8_t* out) {
                blowfish_encrypt(&c, BLOWFISH_BLOCK_SIZE, out, in);
            },
            [](blowfish_ctx& c, const std::uint8_t* in, std::uint8_t* out) {
                blowfish_decrypt(&c, BLOWFISH_BLOCK_SIZE, out, in);
            });
    }
    throw std::runtime_error("no direct nettle cipher " + name);
}

ReferenceBlockCipher opensslBlowfish(const Bytes& key) {
    loadOpenSSLLegacyProvider();
    auto contexts = std::make_shared<OpenSSLContexts>();
    contexts->type = EVP_CIPHER_fetch(nullptr, "BF-ECB", nullptr);
    if (contexts->type == nullptr) throw std::runtime_error("OpenSSL has no BF-ECB");
    for (int encrypting = 0; encrypting <= 1; ++encrypting) {
        EVP_CIPHER_CTX* context = encrypting ? contexts->encrypt : contexts->decrypt;
        if (EVP_CipherInit_ex(context, contexts->type, nullptr, nullptr, nullptr, encrypting) != 1 ||
            EVP_CIPHER_CTX_set_key_length(context, static_cast<int>(key.size())) != 1 ||
            EVP_CipherInit_ex(context, nullptr, nullptr, key.data(), nullptr, encrypting) != 1)
            return {};
        EVP_CIPHER_CTX_set_padding(context, 0);
    }
    return referenceAround<OpenSSLContexts>(
        8, contexts,
        [](OpenSSLContexts& c, const std::uint8_t* in, std::uint8_t* out) {
            opensslStep(c.encrypt, in, out);
        },
        [](OpenSSLContexts& c, const std::uint8_t* in, std::uint8_t* out) {
            opensslStep(c.decrypt, in, out);
        });
}

ReferenceBlockCipher tomcryptSaferPlus(const Bytes& key) {
    // The key structure is sized by libtomcrypt's build configuration, which its installed headers
    // need not repeat: give it generous room.
    constexpr std::size_t kRoom = 1 << 16;
    std::shared_ptr<symmetric_key> state(
        static_cast<symmetric_key*>(::operator new(std::max(sizeof(symmetric_key), kRoom))),
        [](symmetric_key* k) { ::operator delete(k); });
    if (saferp_setup(key.data(), static_cast<int>(key.size()), 0, state.get()) != CRYPT_OK) return {};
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

namespace {

// Reverses the bytes of every 32-bit word.
Bytes swapWords(const std::uint8_t* data, std::size_t length) {
    Bytes out(data, data + length);
    for (std::size_t i = 0; i + 4 <= length; i += 4) std::reverse(out.begin() + i, out.begin() + i + 4);
    return out;
}

BlockFunction wordSwapped(const BlockFunction& f, std::size_t blockLength) {
    return [f, blockLength](const std::uint8_t* in, std::uint8_t* out) {
        Bytes block = swapWords(in, blockLength);
        f(block.data(), block.data());
        const Bytes back = swapWords(block.data(), blockLength);
        std::copy(back.begin(), back.end(), out);
    };
}

}  // namespace

ReferenceBlockCipher wordsReversed(const std::function<ReferenceBlockCipher(const Bytes& key)>& peer,
                                   const Bytes& key) {
    const ReferenceBlockCipher inner = peer(swapWords(key.data(), key.size()));
    if (!inner.encryptBlock) return {};
    return {inner.blockLength, wordSwapped(inner.encryptBlock, inner.blockLength),
            wordSwapped(inner.decryptBlock, inner.blockLength)};
}

void loadOpenSSLLegacyProvider() {
    // Unloaded when the program ends, before OpenSSL's own clean-up (which was registered first).
    struct Providers {
        OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER* base = OSSL_PROVIDER_load(nullptr, "default");
        ~Providers() {
            if (legacy != nullptr) OSSL_PROVIDER_unload(legacy);
            if (base != nullptr) OSSL_PROVIDER_unload(base);
        }
    };
    static const Providers providers;
    if (providers.legacy == nullptr || providers.base == nullptr)
        throw std::runtime_error("OpenSSL's legacy provider is not available");
}

}  // namespace zeltest
