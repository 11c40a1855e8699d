// AES-128, AES-256, Camellia-128 and Camellia-256 on 1 MiB in ECB, CBC and CFB, both directions:
// ours as a whole buffer ("zel") and as a file through string streams ("zel-file"), beside OpenSSL,
// libgcrypt, Botan and nettle, each through its own mode code. For AES, the parallel modes also run
// on the 256-bit VAES path ("zel-vaes256") where the processor has a wider one that "zel" takes.
#include <benchmark/benchmark.h>
#include <botan/block_cipher.h>
#include <botan/cipher_mode.h>
#include <gcrypt.h>
#include <nettle/aes.h>
#include <nettle/camellia.h>
#include <nettle/cbc.h>
#include <nettle/cfb.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "block/ZELAdvancedEncryptionStandard.h"
#include "block/ZELCamellia.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using ZEL::ZELRawData;
using namespace ZEL::ZELEncryption;

constexpr std::size_t kBufferBytes = 1 << 20;

enum class Family { aes, camellia };

struct Cipher {
    std::string name;  // our algorithmName()
    Family family;
    std::size_t keyBytes;
};

const char* modeName(int mode) {
    return mode == 1 ? "ECB" : mode == 2 ? "CBC" : "CFB";
}

Bytes keyOf(const Cipher& cipher) {
    Bytes key(cipher.keyBytes);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(0x3D * i + 7);
    return key;
}

Bytes iv() {
    return Bytes(iv_16, iv_16 + 16);
}

// One pass of a library's mode code over a whole buffer, from the start of the chain.
using Pass = std::function<void(const std::uint8_t* in, std::uint8_t* out, std::size_t length)>;

// ---- ours ----------------------------------------------------------------------------------------

std::unique_ptr<ZELBlockCipher> makeOurs(const Cipher& cipher, int mode) {
    const Bytes key = keyOf(cipher);
    ZELRawData keyBuffer;
    keyBuffer.allocWithData(key.data(), key.size());
    std::unique_ptr<ZELBlockCipher> ours;
    if (cipher.family == Family::aes)
        ours = std::make_unique<ZELAdvancedEncryptionStandard>(keyBuffer);
    else
        ours = std::make_unique<ZELCamellia>(keyBuffer);
    ours->mode(mode);
    return ours;
}

void runOursBuffer(benchmark::State& state, const Cipher& cipher, int mode, bool decrypt) {
    const auto ours = makeOurs(cipher, mode);
    Bytes data(kBufferBytes, 0xA5);
    ZELRawData input;
    input.wrapData(data.data(), data.size(), false);
    for (auto _ : state) {
        std::unique_ptr<ZELRawData> output(decrypt ? ours->decrypt(input) : ours->encrypt(input));
        benchmark::DoNotOptimize(output->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferBytes));
}

// The whole-buffer form on the 256-bit VAES path (registered only where the processor has it), the
// default choice restored afterwards.
void runOursVAES256(benchmark::State& state, const Cipher& cipher, int mode, bool decrypt) {
    using AES = ZELAdvancedEncryptionStandard;
    const AES::Implementation previous = AES::selectedImplementation();
    AES::selectImplementation(AES::Implementation::vaes);
    runOursBuffer(state, cipher, mode, decrypt);
    AES::selectImplementation(previous);
}

void runOursFile(benchmark::State& state, const Cipher& cipher, int mode, bool decrypt) {
    const auto ours = makeOurs(cipher, mode);
    std::istringstream in(std::string(kBufferBytes, '\xA5'));
    std::ostringstream out;
    for (auto _ : state) {
        in.clear();
        in.seekg(0);
        out.seekp(0);
        const bool ok = decrypt ? ours->decrypt(in, out) : ours->encrypt(in, out);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferBytes));
}

// ---- OpenSSL -------------------------------------------------------------------------------------

Pass openssl(const Cipher& cipher, int mode, bool decrypt) {
    std::string name =
        (cipher.family == Family::aes ? "AES-" : "CAMELLIA-") + std::to_string(cipher.keyBytes * 8);
    name += mode == 1 ? "-ECB" : mode == 2 ? "-CBC" : "-CFB";
    const EVP_CIPHER* type = EVP_get_cipherbyname(name.c_str());
    if (type == nullptr) return nullptr;
    std::shared_ptr<EVP_CIPHER_CTX> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const Bytes key = keyOf(cipher);
    const Bytes start = iv();
    return [=](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
        EVP_CipherInit_ex(context.get(), type, nullptr, key.data(), start.data(), decrypt ? 0 : 1);
        EVP_CIPHER_CTX_set_padding(context.get(), 0);
        int written = 0;
        EVP_CipherUpdate(context.get(), out, &written, in, static_cast<int>(length));
    };
}

// ---- libgcrypt -----------------------------------------------------------------------------------

Pass gcrypt(const Cipher& cipher, int mode, bool decrypt) {
    gcry_check_version(nullptr);
    const int algorithm = cipher.family == Family::aes
                              ? (cipher.keyBytes == 16 ? GCRY_CIPHER_AES128 : GCRY_CIPHER_AES256)
                              : (cipher.keyBytes == 16 ? GCRY_CIPHER_CAMELLIA128 : GCRY_CIPHER_CAMELLIA256);
    const int gcryMode = mode == 1   ? GCRY_CIPHER_MODE_ECB
                         : mode == 2 ? GCRY_CIPHER_MODE_CBC
                                     : GCRY_CIPHER_MODE_CFB;
    gcry_cipher_hd_t raw = nullptr;
    if (gcry_cipher_open(&raw, algorithm, gcryMode, 0) != 0) return nullptr;
    std::shared_ptr<gcry_cipher_handle> handle(raw, gcry_cipher_close);
    const Bytes key = keyOf(cipher);
    gcry_cipher_setkey(raw, key.data(), key.size());
    const Bytes start = iv();
    return [=](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
        if (mode != 1) gcry_cipher_setiv(handle.get(), start.data(), start.size());
        if (decrypt)
            gcry_cipher_decrypt(handle.get(), out, length, in, length);
        else
            gcry_cipher_encrypt(handle.get(), out, length, in, length);
    };
}

// ---- Botan ---------------------------------------------------------------------------------------

Pass botan(const Cipher& cipher, int mode, bool decrypt) {
    const std::string blockName =
        (cipher.family == Family::aes ? "AES-" : "Camellia-") + std::to_string(cipher.keyBytes * 8);
    const Bytes key = keyOf(cipher);
    if (mode == 1) {
        std::shared_ptr<Botan::BlockCipher> block(Botan::BlockCipher::create(blockName));
        if (!block) return nullptr;
        block->set_key(key.data(), key.size());
        return [=](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
            if (decrypt)
                block->decrypt_n(in, out, length / 16);
            else
                block->encrypt_n(in, out, length / 16);
        };
    }
    const std::string modeSpec = blockName + (mode == 2 ? "/CBC/NoPadding" : "/CFB");
    std::shared_ptr<Botan::Cipher_Mode> chain(
        Botan::Cipher_Mode::create(modeSpec, decrypt ? Botan::DECRYPTION : Botan::ENCRYPTION));
    if (!chain) return nullptr;
    chain->set_key(key.data(), key.size());
    const Bytes start = iv();
    return [=](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
        std::memcpy(out, in, length);  // Botan works in place
        chain->start(start.data(), start.size());
        chain->process(out, length);
    };
}

// ---- nettle --------------------------------------------------------------------------------------

// nettle's block functions for one key: the schedules and the encrypt and decrypt functions.
struct NettleCipher {
    std::vector<std::uint8_t> encryptContext;
    std::vector<std::uint8_t> decryptContext;
    nettle_cipher_func* encrypt = nullptr;
    nettle_cipher_func* decrypt = nullptr;
};

std::shared_ptr<NettleCipher> nettleCipher(const Cipher& cipher) {
    auto n = std::make_shared<NettleCipher>();
    const Bytes key = keyOf(cipher);
    const bool aes = cipher.family == Family::aes;
    const bool small = cipher.keyBytes == 16;
    const std::size_t size = aes ? (small ? sizeof(aes128_ctx) : sizeof(aes256_ctx))
                                 : (small ? sizeof(camellia128_ctx) : sizeof(camellia256_ctx));
    n->encryptContext.resize(size);
    n->decryptContext.resize(size);
    void* e = n->encryptContext.data();
    void* d = n->decryptContext.data();
    if (aes && small) {
        aes128_set_encrypt_key(static_cast<aes128_ctx*>(e), key.data());
        aes128_set_decrypt_key(static_cast<aes128_ctx*>(d), key.data());
        n->encrypt = reinterpret_cast<nettle_cipher_func*>(aes128_encrypt);
        n->decrypt = reinterpret_cast<nettle_cipher_func*>(aes128_decrypt);
    } else if (aes) {
        aes256_set_encrypt_key(static_cast<aes256_ctx*>(e), key.data());
        aes256_set_decrypt_key(static_cast<aes256_ctx*>(d), key.data());
        n->encrypt = reinterpret_cast<nettle_cipher_func*>(aes256_encrypt);
        n->decrypt = reinterpret_cast<nettle_cipher_func*>(aes256_decrypt);
    } else if (small) {
        camellia128_set_encrypt_key(static_cast<camellia128_ctx*>(e), key.data());
        camellia128_set_decrypt_key(static_cast<camellia128_ctx*>(d), key.data());
        n->encrypt = n->decrypt = reinterpret_cast<nettle_cipher_func*>(camellia128_crypt);
    } else {
        camellia256_set_encrypt_key(static_cast<camellia256_ctx*>(e), key.data());
        camellia256_set_decrypt_key(static_cast<camellia256_ctx*>(d), key.data());
        n->encrypt = n->decrypt = reinterpret_cast<nettle_cipher_func*>(camellia256_crypt);
    }
    return n;
}

Pass nettle(const Cipher& cipher, int mode, bool decrypt) {
    const auto n = nettleCipher(cipher);
    const Bytes start = iv();
    return [=](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
        Bytes chainIv = start;
        void* e = n->encryptContext.data();
        void* d = n->decryptContext.data();
        if (mode == 1) {
            (decrypt ? n->decrypt : n->encrypt)(decrypt ? d : e, length, out, in);
        } else if (mode == 2) {
            if (decrypt)
                nettle_cbc_decrypt(d, n->decrypt, 16, chainIv.data(), length, out, in);
            else
                nettle_cbc_encrypt(e, n->encrypt, 16, chainIv.data(), length, out, in);
        } else {
            if (decrypt)
                nettle_cfb_decrypt(e, n->encrypt, 16, chainIv.data(), length, out, in);
            else
                nettle_cfb_encrypt(e, n->encrypt, 16, chainIv.data(), length, out, in);
        }
    };
}

// ---- registration --------------------------------------------------------------------------------

using PassFactory = Pass (*)(const Cipher&, int, bool);

// The library's context lives only while its benchmark runs: contexts left for the exit handlers
// would outlive the libraries' own allocators.
void runLibrary(benchmark::State& state, PassFactory factory, const Cipher& cipher, int mode, bool decrypt) {
    const Pass pass = factory(cipher, mode, decrypt);
    if (!pass) {
        state.SkipWithError("the library lacks this cipher or mode");
        return;
    }
    Bytes in(kBufferBytes, 0xA5);
    Bytes out(kBufferBytes);
    for (auto _ : state) {
        pass(in.data(), out.data(), in.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferBytes));
}

bool registerAll() {
    const Cipher ciphers[] = {{"AES-128", Family::aes, 16},
                              {"AES-256", Family::aes, 32},
                              {"CAMELLIA-128", Family::camellia, 16},
                              {"CAMELLIA-256", Family::camellia, 32}};
    const std::pair<const char*, PassFactory> libraries[] = {
        {"openssl", openssl}, {"gcrypt", gcrypt}, {"botan", botan}, {"nettle", nettle}};
    for (const Cipher& cipher : ciphers) {
        for (int mode = 1; mode <= 3; ++mode) {
            for (bool decrypt : {false, true}) {
                const std::string prefix =
                    cipher.name + "/" + modeName(mode) + "/" + (decrypt ? "decrypt" : "encrypt") + "/";
                benchmark::RegisterBenchmark((prefix + "zel").c_str(), [=](benchmark::State& state) {
                    runOursBuffer(state, cipher, mode, decrypt);
                });
                benchmark::RegisterBenchmark((prefix + "zel-file").c_str(), [=](benchmark::State& state) {
                    runOursFile(state, cipher, mode, decrypt);
                });
                const bool parallel = mode == 1 || decrypt;
                if (cipher.family == Family::aes && parallel &&
                    ZELAdvancedEncryptionStandard::isImplementationAvailable(
                        ZELAdvancedEncryptionStandard::Implementation::vaes512))
                    benchmark::RegisterBenchmark((prefix + "zel-vaes256").c_str(), [=](benchmark::State& state) {
                        runOursVAES256(state, cipher, mode, decrypt);
                    });
                for (const auto& library : libraries) {
                    const PassFactory factory = library.second;
                    benchmark::RegisterBenchmark(
                        (prefix + library.first).c_str(),
                        [=](benchmark::State& state) { runLibrary(state, factory, cipher, mode, decrypt); });
                }
            }
        }
    }
    return true;
}

const bool kRegistered = registerAll();

}  // namespace
