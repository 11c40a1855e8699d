// DES, Triple DES, Blowfish, Twofish, XTEA and RC5 on 1 MiB in ECB, CBC and CFB, both directions:
// ours as a whole buffer ("zel") and as a file through string streams ("zel-file"), beside every
// installed library that implements the cipher (each through its own mode code). "zel-portable" is
// DES, Triple DES, Blowfish, Twofish and XTEA without their CPU-specific paths.
#include <benchmark/benchmark.h>
#include <gcrypt.h>
#include <nettle/blowfish.h>
#include <nettle/cbc.h>
#include <nettle/cfb.h>
#include <nettle/des.h>
#include <nettle/twofish.h>
// nettle names its mode functions cbc_encrypt etc. by macros, as libtomcrypt names its own.
#undef cbc_encrypt
#undef cbc_decrypt
#undef cfb_encrypt
#undef cfb_decrypt
#include <botan/block_cipher.h>
#include <botan/cipher_mode.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/des.h>
#include <cryptopp/modes.h>
#include <cryptopp/rc5.h>
#include <cryptopp/tea.h>
#include <cryptopp/twofish.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "block/ZELBlowfish.h"
#include "block/ZELDataEncryptionStandard.h"
#include "block/ZELRC5.h"
#include "block/ZELTripleDataEncryptionStandard.h"
#include "block/ZELTwofish.h"
#include "block/ZELXtea.h"

// Last: libtomcrypt defines a function-like macro named byte.
#include <tomcrypt.h>
#undef byte

namespace {

using Bytes = std::vector<std::uint8_t>;
using ZEL::ZELRawData;
using namespace ZEL::ZELEncryption;

constexpr std::size_t kBufferBytes = 1 << 20;
enum class Mode { ecb = 1, cbc = 2, cfb = 3 };
const char* modeName(Mode mode) {
    return mode == Mode::ecb ? "ECB" : mode == Mode::cbc ? "CBC" : "CFB";
}

// One benchmarked cipher: its name in the benchmark labels, block length and key.
struct Algorithm {
    const char* name;
    std::size_t blockLength;
    Bytes key;
};

// Runs a whole buffer through one library's mode code, from a fresh IV each time.
using Runner = std::function<void(const std::uint8_t* in, std::uint8_t* out, std::size_t length)>;
using RunnerFactory = std::function<Runner(const Algorithm&, Mode, bool decrypt)>;

Bytes ivFor(const Algorithm& algorithm) {
    const byte* iv = algorithm.blockLength == 8 ? iv_8 : iv_16;
    return Bytes(iv, iv + algorithm.blockLength);
}

void runBuffer(benchmark::State& state, const Runner& runner);

// ---- ZEL ---------------------------------------------------------------------------------------

std::shared_ptr<ZELBlockCipher> makeZel(const Algorithm& algorithm) {
    const ZELRawData key(ZEL::ZELExtent(reinterpret_cast<std::intptr_t>(algorithm.key.data()),
                                        static_cast<std::int64_t>(algorithm.key.size())),
                         true);
    const std::string name = algorithm.name;
    if (name == "DES") return std::make_shared<ZELDataEncryptionStandard>(key);
    if (name == "3-DES-168") return std::make_shared<ZELTripleDataEncryptionStandard>(key);
    if (name == "BLOWFISH") return std::make_shared<ZELBlowfish>(key);
    if (name == "TWOFISH") return std::make_shared<ZELTwofish>(key);
    if (name == "XTEA") return std::make_shared<ZELXtea>(key);
    if (name == "RC5") return std::make_shared<ZELRC5>(key);
    return nullptr;
}

// The whole-buffer form (the result is a new buffer, as the host gets it).
Runner zelRunner(const Algorithm& algorithm, Mode mode, bool decrypt) {
    std::shared_ptr<ZELBlockCipher> cipher = makeZel(algorithm);
    cipher->mode(static_cast<std::int32_t>(mode));
    return [cipher, decrypt](const std::uint8_t* in, std::uint8_t*, std::size_t length) {
        const ZELRawData input(
            ZEL::ZELExtent(reinterpret_cast<std::intptr_t>(in), static_cast<std::int64_t>(length)), false);
        std::unique_ptr<ZELRawData> result(decrypt ? cipher->decrypt(input) : cipher->encrypt(input));
        benchmark::DoNotOptimize(result->data());
    };
}

// The portable path of a cipher with CPU-specific paths, as on processors without them (the choice
// is restored afterwards).
template <typename Cipher>
void runZelPortable(benchmark::State& state, const Algorithm& algorithm, Mode mode, bool decrypt) {
    const typename Cipher::Implementation previous = Cipher::selectedImplementation();
    Cipher::selectImplementation(Cipher::Implementation::portable);
    runBuffer(state, zelRunner(algorithm, mode, decrypt));
    Cipher::selectImplementation(previous);
}

using PortableRun = void (*)(benchmark::State&, const Algorithm&, Mode, bool);

PortableRun portableRunOf(const std::string& name) {
    if (name == "DES") return runZelPortable<ZELDataEncryptionStandard>;
    if (name == "3-DES-168") return runZelPortable<ZELTripleDataEncryptionStandard>;
    if (name == "BLOWFISH") return runZelPortable<ZELBlowfish>;
    if (name == "TWOFISH") return runZelPortable<ZELTwofish>;
    if (name == "XTEA") return runZelPortable<ZELXtea>;
    return nullptr;
}

// The file form, on string streams: the input is rewound and the output overwritten each time.
void runZelFile(benchmark::State& state, const Algorithm& algorithm, Mode mode, bool decrypt) {
    std::shared_ptr<ZELBlockCipher> cipher = makeZel(algorithm);
    cipher->mode(static_cast<std::int32_t>(mode));
    std::mt19937_64 rng(0x5eed);
    std::string data(kBufferBytes, '\0');
    for (char& c : data) c = static_cast<char>(rng());
    std::istringstream in(data);
    std::ostringstream out;
    for (auto _ : state) {
        in.clear();
        in.seekg(0);
        out.seekp(0);
        const bool ok = decrypt ? cipher->decrypt(in, out) : cipher->encrypt(in, out);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kBufferBytes));
}

// ---- OpenSSL (EVP; DES and Blowfish come from the legacy provider) -----------------------------

std::shared_ptr<EVP_CIPHER> opensslCipher(const std::string& name, Mode mode) {
    // Loading the legacy provider means naming the default one as well.
    static const bool loaded =
        OSSL_PROVIDER_load(nullptr, "legacy") != nullptr && OSSL_PROVIDER_load(nullptr, "default") != nullptr;
    if (!loaded) return nullptr;
    const char* suffix = mode == Mode::ecb ? "ECB" : mode == Mode::cbc ? "CBC" : "CFB";
    std::string fetchName;
    if (name == "DES") fetchName = std::string("DES-") + suffix;
    if (name == "3-DES-168") fetchName = std::string("DES-EDE3-") + suffix;
    if (name == "BLOWFISH") fetchName = std::string("BF-") + suffix;
    if (fetchName.empty()) return nullptr;
    return std::shared_ptr<EVP_CIPHER>(EVP_CIPHER_fetch(nullptr, fetchName.c_str(), nullptr),
                                       EVP_CIPHER_free);
}

Runner opensslRunner(const Algorithm& algorithm, Mode mode, bool decrypt) {
    const std::shared_ptr<EVP_CIPHER> type = opensslCipher(algorithm.name, mode);
    if (!type) return nullptr;
    std::shared_ptr<EVP_CIPHER_CTX> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const Bytes iv = ivFor(algorithm);
    EVP_CipherInit_ex(ctx.get(), type.get(), nullptr, nullptr, nullptr, decrypt ? 0 : 1);
    EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(algorithm.key.size()));
    EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, algorithm.key.data(), iv.data(), -1);
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    return [type, ctx, iv](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
        int written = 0;
        EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, nullptr, iv.data(), -1);
        EVP_CipherUpdate(ctx.get(), out, &written, in, static_cast<int>(length));
    };
}

// ---- Crypto++ ----------------------------------------------------------------------------------

template <typename Cipher>
Runner cryptoppModes(const Algorithm& algorithm, Mode mode, bool decrypt, int rounds = 0) {
    using namespace CryptoPP;
    const Bytes iv = ivFor(algorithm);
    // Parameters a mode does not read (the IV in ECB) must not throw.
    AlgorithmParameters params =
        MakeParameters(Name::IV(), ConstByteArrayParameter(iv.data(), iv.size()), false);
    if (rounds > 0) params(Name::Rounds(), rounds, false);
    std::shared_ptr<SymmetricCipher> cipher;
    switch (mode) {
        case Mode::ecb:
            if (decrypt)
                cipher = std::make_shared<typename ECB_Mode<Cipher>::Decryption>();
            else
                cipher = std::make_shared<typename ECB_Mode<Cipher>::Encryption>();
            break;
        case Mode::cbc:
            if (decrypt)
                cipher = std::make_shared<typename CBC_Mode<Cipher>::Decryption>();
            else
                cipher = std::make_shared<typename CBC_Mode<Cipher>::Encryption>();
            break;
        case Mode::cfb:
            if (decrypt)
                cipher = std::make_shared<typename CFB_Mode<Cipher>::Decryption>();
            else
                cipher = std::make_shared<typename CFB_Mode<Cipher>::Encryption>();
            break;
    }
    cipher->SetKey(algorithm.key.data(), algorithm.key.size(), params);
    const bool chained = mode != Mode::ecb;
    return [cipher, iv, chained](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
        if (chained) cipher->Resynchronize(iv.data(), static_cast<int>(iv.size()));
        cipher->ProcessData(out, in, length);
    };
}

Runner cryptoppRunner(const Algorithm& algorithm, Mode mode, bool decrypt) {
    const std::string name = algorithm.name;
    if (name == "DES") return cryptoppModes<CryptoPP::DES>(algorithm, mode, decrypt);
    if (name == "3-DES-168") return cryptoppModes<CryptoPP::DES_EDE3>(algorithm, mode, decrypt);
    if (name == "BLOWFISH") return cryptoppModes<CryptoPP::Blowfish>(algorithm, mode, decrypt);
    if (name == "TWOFISH") return cryptoppModes<CryptoPP::Twofish>(algorithm, mode, decrypt);
    if (name == "XTEA") return cryptoppModes<CryptoPP::XTEA>(algorithm, mode, decrypt);
    if (name == "RC5") return cryptoppModes<CryptoPP::RC5>(algorithm, mode, decrypt, 12);
    return nullptr;
}

// ---- Botan (ECB straight through the block cipher's multi-block call) --------------------------

// Botan's objects are never freed: the registered benchmarks are destroyed at exit, after Botan's
// own memory pool, and freeing into the pool then would crash.
template <typename T>
std::shared_ptr<T> keptUntilExit(std::unique_ptr<T> object) {
    return std::shared_ptr<T>(object.release(), [](T*) {});
}

Runner botanRunner(const Algorithm& algorithm, Mode mode, bool decrypt) {
    const std::string name = algorithm.name;
    std::string botanName;
    if (name == "DES") botanName = "DES";
    if (name == "3-DES-168") botanName = "TripleDES";
    if (name == "BLOWFISH") botanName = "Blowfish";
    if (name == "TWOFISH") botanName = "Twofish";
    if (name == "XTEA") botanName = "XTEA";
    if (botanName.empty()) return nullptr;
    const std::size_t bl = algorithm.blockLength;
    if (mode == Mode::ecb) {
        std::shared_ptr<Botan::BlockCipher> cipher =
            keptUntilExit(Botan::BlockCipher::create_or_throw(botanName));
        cipher->set_key(algorithm.key.data(), algorithm.key.size());
        return [cipher, decrypt, bl](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
            if (decrypt)
                cipher->decrypt_n(in, out, length / bl);
            else
                cipher->encrypt_n(in, out, length / bl);
        };
    }
    const std::string spec = botanName + (mode == Mode::cbc ? "/CBC/NoPadding" : "/CFB");
    std::shared_ptr<Botan::Cipher_Mode> cipher = keptUntilExit(
        Botan::Cipher_Mode::create_or_throw(spec, decrypt ? Botan::DECRYPTION : Botan::ENCRYPTION));
    cipher->set_key(algorithm.key.data(), algorithm.key.size());
    const Bytes iv = ivFor(algorithm);
    return [cipher, iv](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
        std::memcpy(out, in, length);
        cipher->start(iv.data(), iv.size());
        cipher->process(out, length);
    };
}

// ---- libtomcrypt -------------------------------------------------------------------------------

Runner tomcryptRunner(const Algorithm& algorithm, Mode mode, bool decrypt) {
    const std::string name = algorithm.name;
    int index = -1;
    int rounds = 0;
    if (name == "DES") index = register_cipher(&des_desc);
    if (name == "3-DES-168") index = register_cipher(&des3_desc);
    if (name == "BLOWFISH") index = register_cipher(&blowfish_desc);
    if (name == "TWOFISH") index = register_cipher(&twofish_desc);
    if (name == "XTEA") index = register_cipher(&xtea_desc);
    if (name == "RC5") index = register_cipher(&rc5_desc), rounds = 12;
    if (index < 0) return nullptr;
    const Bytes iv = ivFor(algorithm);
    const Bytes key = algorithm.key;
    const int keyLength = static_cast<int>(key.size());
    switch (mode) {
        case Mode::ecb: {
            auto state = std::make_shared<symmetric_ECB>();
            ecb_start(index, key.data(), keyLength, rounds, state.get());
            return [state, decrypt](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
                if (decrypt)
                    ecb_decrypt(in, out, static_cast<unsigned long>(length), state.get());
                else
                    ecb_encrypt(in, out, static_cast<unsigned long>(length), state.get());
            };
        }
        case Mode::cbc: {
            auto state = std::make_shared<symmetric_CBC>();
            cbc_start(index, iv.data(), key.data(), keyLength, rounds, state.get());
            return [state, iv, decrypt](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
                cbc_setiv(iv.data(), static_cast<unsigned long>(iv.size()), state.get());
                if (decrypt)
                    cbc_decrypt(in, out, static_cast<unsigned long>(length), state.get());
                else
                    cbc_encrypt(in, out, static_cast<unsigned long>(length), state.get());
            };
        }
        case Mode::cfb: {
            auto state = std::make_shared<symmetric_CFB>();
            cfb_start(index, iv.data(), key.data(), keyLength, rounds, state.get());
            return [state, iv, decrypt](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
                cfb_setiv(iv.data(), static_cast<unsigned long>(iv.size()), state.get());
                if (decrypt)
                    cfb_decrypt(in, out, static_cast<unsigned long>(length), state.get());
                else
                    cfb_encrypt(in, out, static_cast<unsigned long>(length), state.get());
            };
        }
    }
    return nullptr;
}

// ---- nettle ------------------------------------------------------------------------------------

template <typename Context>
Runner nettleModes(std::shared_ptr<Context> context, nettle_cipher_func* encryptFn,
                   nettle_cipher_func* decryptFn, const Algorithm& algorithm, Mode mode, bool decrypt) {
    const Bytes iv = ivFor(algorithm);
    const std::size_t bl = algorithm.blockLength;
    return [=](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
        std::uint8_t chain[16];
        std::memcpy(chain, iv.data(), bl);
        switch (mode) {
            case Mode::ecb:
                (decrypt ? decryptFn : encryptFn)(context.get(), length, out, in);
                break;
            case Mode::cbc:
                if (decrypt)
                    nettle_cbc_decrypt(context.get(), decryptFn, bl, chain, length, out, in);
                else
                    nettle_cbc_encrypt(context.get(), encryptFn, bl, chain, length, out, in);
                break;
            case Mode::cfb:
                if (decrypt)
                    nettle_cfb_decrypt(context.get(), encryptFn, bl, chain, length, out, in);
                else
                    nettle_cfb_encrypt(context.get(), encryptFn, bl, chain, length, out, in);
                break;
        }
    };
}

Runner nettleRunner(const Algorithm& algorithm, Mode mode, bool decrypt) {
    const std::string name = algorithm.name;
    const std::uint8_t* key = algorithm.key.data();
    if (name == "DES") {
        auto context = std::make_shared<des_ctx>();
        des_set_key(context.get(), key);
        return nettleModes(context, reinterpret_cast<nettle_cipher_func*>(des_encrypt),
                           reinterpret_cast<nettle_cipher_func*>(des_decrypt), algorithm, mode, decrypt);
    }
    if (name == "3-DES-168") {
        auto context = std::make_shared<des3_ctx>();
        des3_set_key(context.get(), key);
        return nettleModes(context, reinterpret_cast<nettle_cipher_func*>(des3_encrypt),
                           reinterpret_cast<nettle_cipher_func*>(des3_decrypt), algorithm, mode, decrypt);
    }
    if (name == "BLOWFISH") {
        auto context = std::make_shared<blowfish_ctx>();
        blowfish_set_key(context.get(), algorithm.key.size(), key);
        return nettleModes(context, reinterpret_cast<nettle_cipher_func*>(blowfish_encrypt),
                           reinterpret_cast<nettle_cipher_func*>(blowfish_decrypt), algorithm, mode, decrypt);
    }
    if (name == "TWOFISH") {
        auto context = std::make_shared<twofish_ctx>();
        twofish_set_key(context.get(), algorithm.key.size(), key);
        return nettleModes(context, reinterpret_cast<nettle_cipher_func*>(twofish_encrypt),
                           reinterpret_cast<nettle_cipher_func*>(twofish_decrypt), algorithm, mode, decrypt);
    }
    return nullptr;
}

// ---- libgcrypt ---------------------------------------------------------------------------------

Runner gcryptRunner(const Algorithm& algorithm, Mode mode, bool decrypt) {
    static const bool ready = [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    (void)ready;
    const std::string name = algorithm.name;
    int algo = 0;
    if (name == "DES") algo = GCRY_CIPHER_DES;
    if (name == "3-DES-168") algo = GCRY_CIPHER_3DES;
    if (name == "BLOWFISH") algo = GCRY_CIPHER_BLOWFISH;
    if (name == "TWOFISH") algo = algorithm.key.size() == 16 ? GCRY_CIPHER_TWOFISH128 : GCRY_CIPHER_TWOFISH;
    if (algo == 0) return nullptr;
    const int gmode = mode == Mode::ecb   ? GCRY_CIPHER_MODE_ECB
                      : mode == Mode::cbc ? GCRY_CIPHER_MODE_CBC
                                          : GCRY_CIPHER_MODE_CFB;
    gcry_cipher_hd_t handle = nullptr;
    if (gcry_cipher_open(&handle, algo, gmode, 0) != 0) return nullptr;
    std::shared_ptr<gcry_cipher_handle> owned(handle, gcry_cipher_close);
    gcry_cipher_setkey(handle, algorithm.key.data(), algorithm.key.size());
    const Bytes iv = ivFor(algorithm);
    const bool chained = mode != Mode::ecb;
    return [owned, iv, chained, decrypt](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
        if (chained) gcry_cipher_setiv(owned.get(), iv.data(), iv.size());
        if (decrypt)
            gcry_cipher_decrypt(owned.get(), out, length, in, length);
        else
            gcry_cipher_encrypt(owned.get(), out, length, in, length);
    };
}

// ---- registration ------------------------------------------------------------------------------

struct Implementation {
    const char* label;
    RunnerFactory factory;
};

void runBuffer(benchmark::State& state, const Runner& runner) {
    std::mt19937_64 rng(0x5eed);
    Bytes input(kBufferBytes), output(kBufferBytes);
    for (auto& b : input) b = static_cast<std::uint8_t>(rng());
    for (auto _ : state) {
        runner(input.data(), output.data(), input.size());
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kBufferBytes));
}

Bytes keyOf(std::size_t length, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    Bytes key(length);
    for (auto& b : key) b = static_cast<std::uint8_t>(rng());
    return key;
}

const bool kRegistered = [] {
    const std::vector<Algorithm> algorithms = {
        {"DES", 8, keyOf(8, 1)},       {"3-DES-168", 8, keyOf(24, 2)}, {"BLOWFISH", 8, keyOf(16, 3)},
        {"TWOFISH", 16, keyOf(16, 4)}, {"XTEA", 8, keyOf(16, 5)},      {"RC5", 8, keyOf(16, 6)},
    };
    const std::vector<Implementation> implementations = {
        {"zel", zelRunner},       {"openssl", opensslRunner},   {"cryptopp", cryptoppRunner},
        {"botan", botanRunner},   {"tomcrypt", tomcryptRunner}, {"nettle", nettleRunner},
        {"gcrypt", gcryptRunner},
    };
    for (const Algorithm& algorithm : algorithms) {
        for (Mode mode : {Mode::ecb, Mode::cbc, Mode::cfb}) {
            for (bool decrypt : {false, true}) {
                const std::string prefix = std::string(algorithm.name) + "/" + modeName(mode) + "/" +
                                           (decrypt ? "decrypt" : "encrypt") + "/";
                benchmark::RegisterBenchmark((prefix + "zel-file").c_str(), [=](benchmark::State& state) {
                    runZelFile(state, algorithm, mode, decrypt);
                });
                if (PortableRun portable = portableRunOf(algorithm.name))
                    benchmark::RegisterBenchmark((prefix + "zel-portable").c_str(),
                                                 [=](benchmark::State& state) {
                                                     portable(state, algorithm, mode, decrypt);
                                                 });
                for (const Implementation& implementation : implementations) {
                    Runner runner = implementation.factory(algorithm, mode, decrypt);
                    if (!runner) continue;
                    const std::string name = std::string(algorithm.name) + "/" + modeName(mode) + "/" +
                                             (decrypt ? "decrypt" : "encrypt") + "/" + implementation.label;
                    benchmark::RegisterBenchmark(
                        name.c_str(), [runner](benchmark::State& state) { runBuffer(state, runner); });
                }
            }
        }
    }
    return true;
}();

}  // namespace
