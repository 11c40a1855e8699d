#include "BlockCipherTable.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

#include "BlockCipherPeers.h"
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

namespace zeltest {

namespace {

using namespace ZEL;
using namespace ZEL::ZELEncryption;

// ---- ways of making and keying a cipher ----------------------------------------------------------

template <typename Cipher>
BlockCipherPtr madeWithout() {
    return std::make_unique<Cipher>();
}

template <typename Cipher>
BlockCipherPtr madeWith(const Bytes& key) {
    return std::make_unique<Cipher>(rawData(key));
}

template <typename Cipher>
BlockCipherPtr madeWithRaw(const ZELRawData& key) {
    return std::make_unique<Cipher>(key);
}

template <typename Cipher>
BlockCipherPtr keyedLater(const Bytes& key) {
    auto cipher = std::make_unique<Cipher>();
    cipher->key(rawData(key));
    return cipher;
}

template <typename Cipher>
std::function<BlockCipherPtr(const Bytes&)> sizedThenKeyed(std::uint64_t bits) {
    return [bits](const Bytes& key) -> BlockCipherPtr {
        auto cipher = std::make_unique<Cipher>();
        cipher->keySize(bits);
        cipher->key(rawData(key));
        return cipher;
    };
}

// A cipher made without key, given the key size of the whole key `bits`, then the key.
template <typename Cipher>
BlockCipherPtr sizedFor(std::uint64_t bits, const ZELRawData& key) {
    auto cipher = std::make_unique<Cipher>();
    cipher->keySize(bits);
    cipher->key(key);
    return cipher;
}

BlockCipherPtr tripleDESFor(const ZELRawData& key) {
    return sizedFor<ZELTripleDataEncryptionStandard>(key.length() == 16 ? 112 : 168, key);
}

// The first `taken` key bytes in a cipher key of `size` bytes.
std::function<Bytes(const Bytes&)> takes(std::size_t taken, std::size_t size) {
    return [taken, size](const Bytes& key) { return fitKey(fitKey(key, std::min(taken, key.size())), size); };
}

Bytes standardFit(const Bytes& key) {
    return fitKey(key, standardKeyBytes(key.size()));
}

// Keying option 2 written out as option 1 for libraries that take 24-byte keys only.
Bytes asThreeKeys(const Bytes& key) {
    if (key.size() != 16) return key;
    Bytes expanded = key;
    expanded.insert(expanded.end(), key.begin(), key.begin() + 8);
    return expanded;
}

// A library taking the fitted key alone.
PeerLibrary peer(std::string name, std::function<ReferenceBlockCipher(const Bytes& key)> make) {
    return {std::move(name), [make](const Bytes& key, int) { return make(key); }};
}

// The standard key installation (AES, Camellia): the constructor's key length chooses 128, 192 or
// 256 bits, a cipher made without key takes 128 bits, or the size set before the key.
template <typename Cipher>
std::vector<KeyCase> standardKeyInstallations(std::uint64_t sizeFirstBits) {
    const std::vector<std::size_t> lengths = {1, 16, 17, 24, 25, 32, 40};
    return {{"made with the key", lengths, madeWith<Cipher>, standardFit},
            {"made without key (128 bits)", lengths, keyedLater<Cipher>, takes(16, 16)},
            {"sized to " + std::to_string(sizeFirstBits) + " bits", lengths, sizedThenKeyed<Cipher>(sizeFirstBits),
             takes(sizeFirstBits / 8, sizeFirstBits / 8)}};
}

// The candidates' constructor with key chooses 128, 192 or 256 bits from the key length: keys of
// every length from 1 to 40 bytes.
template <typename Cipher>
std::vector<KeyCase> constructorKeys() {
    std::vector<std::size_t> lengths;
    for (std::size_t length = 1; length <= 40; length += 3) lengths.push_back(length);
    return {{"made with the key", lengths, madeWith<Cipher>, standardFit}};
}

template <typename Cipher>
std::vector<CipherPath> pathsOf(
    std::initializer_list<std::pair<const char*, typename Cipher::Implementation>> implementations) {
    const typename Cipher::Implementation atStart = Cipher::selectedImplementation();
    std::vector<CipherPath> paths;
    for (const auto& [name, implementation] : implementations) {
        const auto chosen = implementation;
        paths.push_back({name, [chosen] { return Cipher::selectImplementation(chosen); },
                         [atStart] { Cipher::selectImplementation(atStart); }});
    }
    return paths;
}

const std::vector<KeyLength> kStandardLengths = {{16, 128}, {24, 192}, {32, 256}};

// ---- the rows -----------------------------------------------------------------------------------

BlockCipherRow aes() {
    using AES = ZELAdvancedEncryptionStandard;
    using I = AES::Implementation;
    return {"AES", "ZELAdvancedEncryptionStandard", "AES-128", 128, 256, 128, madeWithout<AES>,
            "aes.vec", madeWithRaw<AES>, kStandardLengths, 40, standardKeyInstallations<AES>(256),
            {peer("OpenSSL",
                  [](const Bytes& k) { return opensslBlockCipher("AES-" + std::to_string(k.size() * 8) + "-ECB", k); }),
             peer("Botan", [](const Bytes& k) { return botanBlockCipher("AES-" + std::to_string(k.size() * 8), k); }),
             peer("nettle", [](const Bytes& k) { return nettleBlockCipher("aes" + std::to_string(k.size() * 8), k); })},
            pathsOf<AES>({{"portable", I::portable}, {"aesni", I::aesni}, {"vaes", I::vaes}, {"vaes512", I::vaes512}})};
}

BlockCipherRow camellia() {
    using I = ZELCamellia::Implementation;
    return {"Camellia", "ZELCamellia", "CAMELLIA-128", 128, 256, 128, madeWithout<ZELCamellia>,
            "camellia.vec", madeWithRaw<ZELCamellia>, kStandardLengths, 140,
            standardKeyInstallations<ZELCamellia>(192),
            {peer("OpenSSL",
                  [](const Bytes& k) {
                      return opensslBlockCipher("CAMELLIA-" + std::to_string(k.size() * 8) + "-ECB", k);
                  }),
             peer("Botan",
                  [](const Bytes& k) { return botanBlockCipher("Camellia-" + std::to_string(k.size() * 8), k); }),
             peer("nettle",
                  [](const Bytes& k) { return nettleBlockCipher("camellia" + std::to_string(k.size() * 8), k); })},
            pathsOf<ZELCamellia>({{"portable", I::portable}, {"gfni", I::gfni}})};
}

// DES and Triple DES share one choice of implementation.
std::vector<CipherPath> desPaths() {
    using I = ZELDataEncryptionStandard::Implementation;
    return pathsOf<ZELDataEncryptionStandard>({{"portable", I::portable}, {"avx512", I::avx512}});
}

BlockCipherRow des() {
    using DES = ZELDataEncryptionStandard;
    return {"DES", "ZELDataEncryptionStandard", "DES", 64, 56, 56, madeWithout<DES>, "des.vec",
            [](const ZELRawData& key) -> BlockCipherPtr {
                if (key.length() == 8) return std::make_unique<DES>(key);
                return tripleDESFor(key);  // the file's Triple DES vectors
            },
            {{8, 56}}, 600,
            {{"made with the key", {3, 8, 12}, madeWith<DES>, takes(7, 8)}},
            {peer("OpenSSL", [](const Bytes& k) { return opensslBlockCipher("DES-ECB", k); }),
             peer("Crypto++", [](const Bytes& k) { return cryptoppBlockCipher("DES", k); }),
             peer("Botan", [](const Bytes& k) { return botanBlockCipher("DES", k); }),
             peer("libtomcrypt", [](const Bytes& k) { return tomcryptBlockCipher("des", k); }),
             peer("nettle", [](const Bytes& k) { return nettleDirectBlockCipher("des", k); }),
             peer("libgcrypt", [](const Bytes& k) { return gcryptBlockCipher("DES", k); })},
            desPaths()};
}

// The constructor with key takes 14 bytes into a 112-bit key below 15 bytes and 21 bytes into a
// 168-bit key from 15 bytes on; a cipher with a key size takes as many bytes as its cipher key has.
BlockCipherRow tripleDES() {
    using TDES = ZELTripleDataEncryptionStandard;
    auto madeWithFit = [](const Bytes& key) { return key.size() >= 15 ? takes(21, 24)(key) : takes(14, 16)(key); };
    return {"TripleDES", "ZELTripleDataEncryptionStandard", "3-DES-112", 64, 168, 112, madeWithout<TDES>,
            "tdes.vec", tripleDESFor, {{16, 112}, {24, 168}}, 600,
            {{"made with the key", {9, 16, 30}, madeWith<TDES>, madeWithFit},
             {"made without key (112 bits)", {16, 20}, keyedLater<TDES>, takes(16, 16)},
             {"sized to 168 bits", {24, 40}, sizedThenKeyed<TDES>(168), takes(24, 24)}},
            {peer("OpenSSL",
                  [](const Bytes& k) { return opensslBlockCipher(k.size() == 16 ? "DES-EDE-ECB" : "DES-EDE3-ECB", k); }),
             peer("Crypto++",
                  [](const Bytes& k) { return cryptoppBlockCipher(k.size() == 16 ? "DES-EDE2" : "DES-EDE3", k); }),
             peer("Botan", [](const Bytes& k) { return botanBlockCipher("TripleDES", k); }),
             peer("libtomcrypt", [](const Bytes& k) { return tomcryptBlockCipher("3des", k); }),
             peer("nettle", [](const Bytes& k) { return nettleDirectBlockCipher("des3", asThreeKeys(k)); }),
             peer("libgcrypt", [](const Bytes& k) { return gcryptBlockCipher("3DES", asThreeKeys(k)); })},
            desPaths()};
}

// The constructor with key chooses 4 bytes below 5, the length rounded up to 8 bytes below 56, else 56.
BlockCipherRow blowfish() {
    using I = ZELBlowfish::Implementation;
    auto madeWithFit = [](const Bytes& key) {
        const std::size_t n = key.size();
        return fitKey(key, n < 5 ? 4 : n < 56 ? (n + 7) / 8 * 8 : 56);
    };
    return {"Blowfish", "ZELBlowfish", "BLOWFISH", 64, 448, 0, madeWithout<ZELBlowfish>, "blowfish.vec",
            [](const ZELRawData& key) { return sizedFor<ZELBlowfish>(8 * key.length(), key); },
            {{4, 32}, {16, 128}, {56, 448}}, 200,
            {{"made with the key", {3, 5, 13, 56, 60}, madeWith<ZELBlowfish>, madeWithFit},
             {"sized to 72 bits", {4, 20}, sizedThenKeyed<ZELBlowfish>(72), takes(9, 9)},
             {"sized to 448 bits", {56}, sizedThenKeyed<ZELBlowfish>(448), takes(56, 56)}},
            {peer("OpenSSL", opensslBlowfish),
             peer("Crypto++", [](const Bytes& k) { return cryptoppBlockCipher("Blowfish", k); }),
             peer("Botan", [](const Bytes& k) { return botanBlockCipher("Blowfish", k); }),
             peer("libtomcrypt", [](const Bytes& k) { return tomcryptBlockCipher("blowfish", k); }),
             peer("nettle", [](const Bytes& k) { return nettleDirectBlockCipher("blowfish", k); }),
             peer("libgcrypt", [](const Bytes& k) { return gcryptBlockCipher("BLOWFISH", k); })},
            pathsOf<ZELBlowfish>({{"portable", I::portable},
                                  {"avx2", I::avx2},
                                  {"avx512", I::avx512},
                                  {"avx512vbmi", I::avx512vbmi}})};
}

// Keys act as 128-, 192- or 256-bit keys padded with zeros; beyond 32 bytes they are cut.
BlockCipherRow twofish() {
    using I = ZELTwofish::Implementation;
    return {"Twofish", "ZELTwofish", "TWOFISH", 128, 256, 1280, madeWithout<ZELTwofish>, "twofish.vec",
            madeWithRaw<ZELTwofish>, {{16, 1280}, {24, 1280}, {32, 1280}}, 70,
            {{"made with the key", {1, 16, 17, 24, 25, 32, 40}, madeWith<ZELTwofish>, standardFit},
             {"keyed later", {20}, keyedLater<ZELTwofish>, standardFit}},
            {peer("Crypto++", [](const Bytes& k) { return cryptoppBlockCipher("Twofish", k); }),
             peer("Botan", [](const Bytes& k) { return botanBlockCipher("Twofish", k); }),
             peer("libtomcrypt", [](const Bytes& k) { return tomcryptBlockCipher("twofish", k); }),
             peer("nettle", [](const Bytes& k) { return nettleBlockCipher("twofish" + std::to_string(8 * k.size()), k); }),
             peer("libgcrypt",
                  [](const Bytes& k) {
                      // libgcrypt has no 192-bit Twofish.
                      return k.size() == 24 ? ReferenceBlockCipher{}
                                            : gcryptBlockCipher(k.size() == 16 ? "TWOFISH128" : "TWOFISH", k);
                  })},
            pathsOf<ZELTwofish>({{"portable", I::portable}, {"avx512", I::avx512}, {"avx512gfni", I::avx512gfni}})};
}

BlockCipherRow xtea() {
    using I = ZELXtea::Implementation;
    return {"XTEA", "ZELXtea", "XTEA", 64, 128, 128, madeWithout<ZELXtea>, "xtea.vec", madeWithRaw<ZELXtea>,
            {{16, 128}}, 70,
            {{"made with the key", {5, 16, 20}, madeWith<ZELXtea>, takes(16, 16)}},
            {peer("Crypto++", [](const Bytes& k) { return cryptoppBlockCipher("XTEA", k); }),
             peer("Botan", [](const Bytes& k) { return botanBlockCipher("XTEA", k); }),
             peer("libtomcrypt", [](const Bytes& k) { return tomcryptBlockCipher("xtea", k); })},
            pathsOf<ZELXtea>({{"portable", I::portable}, {"avx2", I::avx2}, {"avx512", I::avx512}})};
}

// A cipher made with a key takes the key at its own length; one made without has 128 bits.
BlockCipherRow rc5() {
    auto withRounds = [](std::uint32_t rounds) {
        return [rounds](const Bytes& key) -> BlockCipherPtr {
            auto cipher = std::make_unique<ZELRC5>(rawData(key));
            cipher->rounds(rounds);
            return cipher;
        };
    };
    auto same = [](const Bytes& key) { return key; };
    return {"RC5", "ZELRC5", "RC5", 64, 256, 128, madeWithout<ZELRC5>, "rc5.vec", madeWithRaw<ZELRC5>,
            {{16, 128}}, 20,
            {{"made with the key", {3, 16, 40}, madeWith<ZELRC5>, same, 12},
             {"made without key (128 bits)", {10, 20}, keyedLater<ZELRC5>, takes(16, 16), 12},
             {"20 rounds", {16}, withRounds(20), same, 20},
             {"1 round", {8}, withRounds(1), same, 1}},
            {{"Crypto++", [](const Bytes& k, int rounds) { return cryptoppBlockCipher("RC5", k, rounds); }},
             {"libtomcrypt", [](const Bytes& k, int rounds) { return tomcryptBlockCipher("rc5", k, rounds); }}},
            {}};
}

// An AES candidate of the standard key sizes (128 bits without key) and no implementation choice.
template <typename Cipher>
BlockCipherRow candidate(std::string id, const char* nameWithoutKey, std::string vectorFile,
                         std::vector<PeerLibrary> peers = {}, std::vector<CipherPath> paths = {}) {
    std::vector<KeyCase> keyCases;
    if (!peers.empty()) keyCases = constructorKeys<Cipher>();
    return {std::move(id), Cipher::objectName(), nameWithoutKey, 128, 256, 128, madeWithout<Cipher>,
            std::move(vectorFile), madeWithRaw<Cipher>, kStandardLengths, 40, std::move(keyCases),
            std::move(peers), std::move(paths)};
}

BlockCipherRow serpent() {
    using I = ZELSerpent::Implementation;
    return candidate<ZELSerpent>(
        "Serpent", "SERPENT-128", "serpent.vec",
        {peer("Crypto++", [](const Bytes& k) { return cryptoppBlockCipher("Serpent", k); }),
         peer("Botan", [](const Bytes& k) { return botanBlockCipher("Serpent", k); })},
        pathsOf<ZELSerpent>(
            {{"portable", I::portable}, {"sse2", I::sse2}, {"avx2", I::avx2}, {"avx512", I::avx512}}));
}

// CAST-256 libraries read big-endian words, we read little-endian ones.
BlockCipherRow cast256() {
    return candidate<ZELCast256>(
        "CAST256", "CAST-128", "cast256.vec",
        {peer("Crypto++",
              [](const Bytes& k) {
                  return wordsReversed([](const Bytes& key) { return cryptoppBlockCipher("CAST-256", key); }, k);
              }),
         peer("Botan", [](const Bytes& k) {
             return wordsReversed([](const Bytes& key) { return botanBlockCipher("CAST-256", key); }, k);
         })});
}

BlockCipherRow saferPlus() {
    using I = ZELSaferPlus::Implementation;
    return candidate<ZELSaferPlus>(
        "SaferPlus", "SAFER+-128", "saferplus.vec", {peer("libtomcrypt", tomcryptSaferPlus)},
        pathsOf<ZELSaferPlus>({{"portable", I::portable}, {"sse41", I::sse41}, {"avx512vbmi", I::avx512vbmi}}));
}

BlockCipherRow lucifer() {
    BlockCipherRow row = candidate<ZELLucifer>("Lucifer", "LUCIFER", "lucifer.vec");
    row.keyLengths = {{16, 128}};
    return row;
}

}  // namespace

const std::vector<BlockCipherRow>& blockCipherRows() {
    static const std::vector<BlockCipherRow> rows = {
        aes(),
        camellia(),
        des(),
        tripleDES(),
        blowfish(),
        twofish(),
        xtea(),
        rc5(),
        serpent(),
        cast256(),
        saferPlus(),
        candidate<ZELMars>("Mars", "MARS-128", "mars.vec"),
        candidate<ZELMagenta>("Magenta", "MAGENTA-128", "magenta.vec"),
        candidate<ZELFrog>("Frog", "FROG-128", "frog.vec"),
        candidate<ZELE2>("E2", "E2-128", "e2.vec"),
        lucifer(),
    };
    return rows;
}

}  // namespace zeltest
