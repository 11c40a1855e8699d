// The AES-candidate block ciphers and Lucifer on 1 MiB in CBC (both directions) and ECB, beside the
// installed libraries that implement the cipher (each through its own mode code): Serpent (Botan,
// Crypto++), CAST-256 (Botan, Crypto++), SAFER+ (libtomcrypt) and MARS (Crypto++, whose revised key
// schedule does not change the block function's cost). The others run alone; report cycles per byte.
#include <benchmark/benchmark.h>
#include <botan/block_cipher.h>
#include <botan/cipher_mode.h>
#include <cryptopp/cast.h>
#include <cryptopp/mars.h>
#include <cryptopp/modes.h>
#include <cryptopp/serpent.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "block/ZELCast256.h"
#include "block/ZELE2.h"
#include "block/ZELFrog.h"
#include "block/ZELLucifer.h"
#include "block/ZELMagenta.h"
#include "block/ZELMars.h"
#include "block/ZELSaferPlus.h"
#include "block/ZELSerpent.h"

// Last: libtomcrypt defines a function-like macro named byte.
#include <tomcrypt.h>
#undef byte

namespace {

using Bytes = std::vector<std::uint8_t>;
using ZEL::ZELRawData;
using namespace ZEL::ZELEncryption;

constexpr std::size_t kBufferBytes = 1 << 20;
enum class Mode { ecb = 1, cbc = 2 };

Bytes keyOf(std::size_t length, std::uint8_t seed) {
    Bytes key(length);
    for (std::size_t i = 0; i < length; ++i) key[i] = static_cast<std::uint8_t>(seed * 31 + i * 7);
    return key;
}

const Bytes kIv(iv_16, iv_16 + 16);

// Runs the whole buffer through one implementation's mode code, from a fresh IV each time.
using Runner = std::function<void(const std::uint8_t* in, std::uint8_t* out, std::size_t length)>;

ZELRawData foreign(const std::uint8_t* bytes, std::size_t length) {
    return ZELRawData(
        ZEL::ZELExtent(reinterpret_cast<std::intptr_t>(bytes), static_cast<std::int64_t>(length)), false);
}

Runner zelRunner(std::shared_ptr<ZELBlockCipher> cipher, Mode mode, bool decrypt) {
    cipher->mode(static_cast<std::int32_t>(mode));
    return [cipher, decrypt](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
        std::unique_ptr<ZELRawData> result(decrypt ? cipher->decrypt(foreign(in, length))
                                                   : cipher->encrypt(foreign(in, length)));
        benchmark::DoNotOptimize(result->data());
        if (result->length() == length) out[0] = result->data()[0];
    };
}

// Botan has no ECB mode object: ECB runs the block cipher's own multi-block call.
Runner botanRunner(const std::string& name, const Bytes& key, Mode mode, bool decrypt) {
    if (mode == Mode::ecb) {
        std::shared_ptr<Botan::BlockCipher> cipher(Botan::BlockCipher::create_or_throw(name));
        cipher->set_key(key);
        return [cipher, decrypt](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
            if (decrypt)
                cipher->decrypt_n(in, out, length / 16);
            else
                cipher->encrypt_n(in, out, length / 16);
        };
    }
    std::shared_ptr<Botan::Cipher_Mode> cipher(Botan::Cipher_Mode::create_or_throw(
        name + "/CBC/NoPadding", decrypt ? Botan::DECRYPTION : Botan::ENCRYPTION));
    cipher->set_key(key);
    return [cipher](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
        cipher->start(kIv);
        std::memcpy(out, in, length);
        cipher->process(out, length);
    };
}

template <typename Cipher>
Runner cryptoppRunner(const Bytes& key, Mode mode, bool decrypt) {
    if (mode == Mode::cbc) {
        if (decrypt) {
            auto c = std::make_shared<typename CryptoPP::CBC_Mode<Cipher>::Decryption>(key.data(), key.size(),
                                                                                       kIv.data());
            return [c](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
                c->Resynchronize(kIv.data());
                c->ProcessData(out, in, length);
            };
        }
        auto c = std::make_shared<typename CryptoPP::CBC_Mode<Cipher>::Encryption>(key.data(), key.size(),
                                                                                   kIv.data());
        return [c](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
            c->Resynchronize(kIv.data());
            c->ProcessData(out, in, length);
        };
    }
    if (decrypt) {
        auto c = std::make_shared<typename CryptoPP::ECB_Mode<Cipher>::Decryption>(key.data(), key.size());
        return [c](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
            c->ProcessData(out, in, length);
        };
    }
    auto c = std::make_shared<typename CryptoPP::ECB_Mode<Cipher>::Encryption>(key.data(), key.size());
    return [c](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
        c->ProcessData(out, in, length);
    };
}

// libtomcrypt's state structures are sized by the configuration it was built with, which its
// installed headers need not repeat: give them generous room.
template <typename State>
std::shared_ptr<State> tomcryptState() {
    constexpr std::size_t kRoom = 1 << 16;
    void* memory = ::operator new(sizeof(State) > kRoom ? sizeof(State) : kRoom);
    std::memset(memory, 0, kRoom > sizeof(State) ? kRoom : sizeof(State));
    return std::shared_ptr<State>(static_cast<State*>(memory),
                                  [](State* state) { ::operator delete(state); });
}

Runner tomcryptRunner(const char* cipherName, const Bytes& key, Mode mode, bool decrypt) {
    static const bool registered = [] {
        register_all_ciphers();
        return true;
    }();
    (void)registered;
    const int index = find_cipher(cipherName);
    if (index < 0) return nullptr;
    if (mode == Mode::cbc) {
        auto state = tomcryptState<symmetric_CBC>();
        cbc_start(index, kIv.data(), key.data(), static_cast<int>(key.size()), 0, state.get());
        return [state, decrypt](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
            cbc_setiv(kIv.data(), 16, state.get());
            if (decrypt)
                cbc_decrypt(in, out, static_cast<unsigned long>(length), state.get());
            else
                cbc_encrypt(in, out, static_cast<unsigned long>(length), state.get());
        };
    }
    auto state = tomcryptState<symmetric_ECB>();
    ecb_start(index, key.data(), static_cast<int>(key.size()), 0, state.get());
    return [state, decrypt](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
        if (decrypt)
            ecb_decrypt(in, out, static_cast<unsigned long>(length), state.get());
        else
            ecb_encrypt(in, out, static_cast<unsigned long>(length), state.get());
    };
}

void runBuffer(benchmark::State& state, const Runner& runner) {
    Bytes in(kBufferBytes), out(kBufferBytes);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::uint8_t>(i * 131 + 7);
    for (auto _ : state) {
        runner(in.data(), out.data(), in.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(in.size()));
}

// One row of the table: the benchmark label, the key, our cipher and the peers' runners.
struct Entry {
    std::string label;
    Bytes key;
    std::function<std::shared_ptr<ZELBlockCipher>(const ZELRawData&)> make;
    std::vector<std::pair<std::string, std::function<Runner(const Bytes&, Mode, bool)>>> peers;
};

ZELRawData keyData(const Bytes& key) {
    return ZELRawData(
        ZEL::ZELExtent(reinterpret_cast<std::intptr_t>(key.data()), static_cast<std::int64_t>(key.size())),
        true);
}

// A cipher on one of its implementations other than the default ("zel"), selected for the run and
// restored after it; none where the processor lacks it.
template <typename Cipher>
std::pair<std::string, std::function<Runner(const Bytes&, Mode, bool)>> implementation(
    const char* label, typename Cipher::Implementation chosen) {
    return {label, [chosen](const Bytes& k, Mode m, bool d) -> Runner {
                if (!Cipher::isImplementationAvailable(chosen)) return nullptr;
                const Runner run = zelRunner(std::make_shared<Cipher>(keyData(k)), m, d);
                return [run, chosen](const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
                    const typename Cipher::Implementation previous = Cipher::selectedImplementation();
                    Cipher::selectImplementation(chosen);
                    run(in, out, length);
                    Cipher::selectImplementation(previous);
                };
            }};
}

template <typename Cipher>
std::function<std::shared_ptr<ZELBlockCipher>(const ZELRawData&)> maker() {
    return [](const ZELRawData& key) { return std::make_shared<Cipher>(key); };
}

std::vector<Entry> entries() {
    using Peer = std::pair<std::string, std::function<Runner(const Bytes&, Mode, bool)>>;
    auto botan = [](const char* name) {
        return Peer{"botan", [name](const Bytes& k, Mode m, bool d) { return botanRunner(name, k, m, d); }};
    };
    return {
        {"SERPENT-128",
         keyOf(16, 1),
         maker<ZELSerpent>(),
         {botan("Serpent"),
          {"cryptopp", cryptoppRunner<CryptoPP::Serpent>},
          implementation<ZELSerpent>("zel-portable", ZELSerpent::Implementation::portable),
          implementation<ZELSerpent>("zel-avx512", ZELSerpent::Implementation::avx512)}},
        {"CAST-128",
         keyOf(16, 2),
         maker<ZELCast256>(),
         {botan("CAST-256"), {"cryptopp", cryptoppRunner<CryptoPP::CAST256>}}},
        {"SAFER+-128",
         keyOf(16, 3),
         maker<ZELSaferPlus>(),
         {{"tomcrypt", [](const Bytes& k, Mode m, bool d) { return tomcryptRunner("safer+", k, m, d); }},
          implementation<ZELSaferPlus>("zel-sse41", ZELSaferPlus::Implementation::sse41),
          implementation<ZELSaferPlus>("zel-portable", ZELSaferPlus::Implementation::portable)}},
        {"MARS-128", keyOf(16, 4), maker<ZELMars>(), {{"cryptopp", cryptoppRunner<CryptoPP::MARS>}}},
        {"FROG-128", keyOf(16, 5), maker<ZELFrog>(), {}},
        {"E2-128", keyOf(16, 6), maker<ZELE2>(), {}},
        {"MAGENTA-128", keyOf(16, 7), maker<ZELMagenta>(), {}},
        {"LUCIFER", keyOf(16, 8), maker<ZELLucifer>(), {}},
    };
}

const bool kRegistered = [] {
    for (const Entry& entry : entries()) {
        for (Mode mode : {Mode::cbc, Mode::ecb}) {
            for (bool decrypt : {false, true}) {
                const std::string prefix = entry.label + (mode == Mode::cbc ? "/CBC/" : "/ECB/") +
                                           (decrypt ? "decrypt/" : "encrypt/");
                const ZELRawData key(ZEL::ZELExtent(reinterpret_cast<std::intptr_t>(entry.key.data()),
                                                    static_cast<std::int64_t>(entry.key.size())),
                                     true);
                std::vector<std::pair<std::string, Runner>> runners = {
                    {"zel", zelRunner(entry.make(key), mode, decrypt)}};
                for (const auto& peer : entry.peers) {
                    Runner runner = peer.second(entry.key, mode, decrypt);
                    if (runner) runners.push_back({peer.first, runner});
                }
                for (const auto& [label, runner] : runners) {
                    benchmark::RegisterBenchmark(
                        (prefix + label).c_str(),
                        [runner = runner](benchmark::State& state) { runBuffer(state, runner); });
                }
            }
        }
    }
    return true;
}();

}  // namespace
