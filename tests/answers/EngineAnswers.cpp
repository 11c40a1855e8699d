// Writes what every algorithm of the engine answers for one fixed input: each block cipher in ECB,
// CBC and CFB, each stream cipher, each digest and each checksum, one line each. The builds for
// different systems and processors must write the same file byte for byte (tools/compare-answers.sh);
// AES's line is written only when every implementation the processor has gives the same bytes.
//   engine_answers OUTPUT_FILE
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CandidateCiphers.h"
#include "StreamCipherTestSupport.h"
#include "TestSupport.h"
#include "ZELCRC.h"
#include "block/ZELAdvancedEncryptionStandard.h"
#include "block/ZELBlowfish.h"
#include "block/ZELCamellia.h"
#include "block/ZELDataEncryptionStandard.h"
#include "block/ZELRC5.h"
#include "block/ZELTripleDataEncryptionStandard.h"
#include "block/ZELTwofish.h"
#include "block/ZELXtea.h"
#include "digest/ZELHMAC_MD5Encryption.h"
#include "digest/ZELMD5Encryption.h"
#include "digest/ZELSHA_256.h"
#include "digest/ZELSHA_512.h"
#include "digest/ZELTiger.h"

using namespace ZEL;
using namespace ZEL::ZELEncryption;
using zeltest::Bytes;

namespace {

using BlockCipherPtr = std::unique_ptr<ZELBlockCipher>;
using MakeBlockCipher = std::function<BlockCipherPtr(const ZELRawData&)>;
using AES = ZELAdvancedEncryptionStandard;

// Bytes of a fixed sequence (a 32-bit linear congruential generator's high bytes): the same on
// every system, unlike the standard library's distributions.
Bytes sequence(std::size_t length, std::uint32_t seed) {
    Bytes bytes(length);
    for (std::uint8_t& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

// Long enough for every multi-block path (sixteen and more blocks at once) and not a whole number
// of blocks, so that the padding is in the answer too.
const Bytes& message() {
    static const Bytes bytes = sequence(4099, 0x5EED);
    return bytes;
}

// A block cipher's answer: its three modes' encryptions of the message, and the decryption of the
// CBC one, hashed with SHA-256 (itself one of the answers).
std::string hashed(const Bytes& bytes) {
    ZELSHA_256 digest;
    return zeltest::toHex(digest.encrypt(zeltest::rawData(bytes)));
}

std::string blockAnswer(const MakeBlockCipher& make, const Bytes& key) {
    std::string answer;
    for (std::int32_t mode : {ZELBlockCipher::kModeECB, ZELBlockCipher::kModeCBC, ZELBlockCipher::kModeCFB}) {
        const BlockCipherPtr cipher = make(zeltest::rawData(key));
        cipher->mode(mode);
        const Bytes encrypted = zeltest::encryptBuffer(*cipher, message());
        answer += " " + hashed(encrypted);
        if (mode == ZELBlockCipher::kModeCBC) answer += " " + hashed(zeltest::decryptBuffer(*cipher, encrypted));
    }
    return answer;
}

template <typename Cipher>
MakeBlockCipher maker() {
    return [](const ZELRawData& key) { return std::make_unique<Cipher>(key); };
}

// AES in every implementation the processor has; "" when two of them disagree.
std::string aesAnswer(const Bytes& key) {
    const AES::Implementation previous = AES::selectedImplementation();
    std::string agreed;
    bool first = true;
    for (AES::Implementation implementation :
         {AES::Implementation::portable, AES::Implementation::aesni, AES::Implementation::vaes,
          AES::Implementation::vaes512, AES::Implementation::armv8}) {
        if (!AES::selectImplementation(implementation)) continue;
        const std::string answer = blockAnswer(maker<AES>(), key);
        if (!first && answer != agreed) agreed.clear();
        if (first || !agreed.empty()) agreed = answer;
        first = false;
        if (agreed.empty()) break;
    }
    AES::selectImplementation(previous);
    return agreed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: engine_answers OUTPUT_FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    for (std::size_t keyLength : {16, 24, 32}) {
        const Bytes key = sequence(keyLength, static_cast<std::uint32_t>(keyLength));
        const std::string aes = aesAnswer(key);
        if (aes.empty()) {
            std::fprintf(stderr, "AES implementations disagree for a %zu-byte key\n", keyLength);
            return 1;
        }
        out << "AES/" << keyLength << aes << "\n";
    }
    const Bytes key = sequence(32, 32);
    const std::vector<std::pair<const char*, MakeBlockCipher>> standard = {
        {"DES", maker<ZELDataEncryptionStandard>()}, {"3DES", maker<ZELTripleDataEncryptionStandard>()},
        {"Blowfish", maker<ZELBlowfish>()},          {"Twofish", maker<ZELTwofish>()},
        {"XTEA", maker<ZELXtea>()},                  {"RC5", maker<ZELRC5>()},
        {"Camellia", maker<ZELCamellia>()},
    };
    for (const auto& [name, make] : standard) out << name << blockAnswer(make, key) << "\n";
    for (const CandidateCipher& candidate : candidateCiphers())
        out << candidate.id << blockAnswer(candidate.makeWithKey, key) << "\n";
    for (const zeltest::StreamCipherInfo& info : zeltest::streamCiphers()) {
        const auto cipher = zeltest::makeStreamCipher(info, key);
        out << info.className << " " << hashed(zeltest::encryptBuffer(*cipher, message())) << "\n";
    }
    const std::vector<std::pair<const char*, std::unique_ptr<ZELHashEncryption>>> digests = [&] {
        std::vector<std::pair<const char*, std::unique_ptr<ZELHashEncryption>>> list;
        list.emplace_back("MD5", std::make_unique<ZELMD5Encryption>());
        list.emplace_back("HMAC-MD5", std::make_unique<ZELHMAC_MD5Encryption>(zeltest::rawData(key)));
        list.emplace_back("SHA-256", std::make_unique<ZELSHA_256>());
        list.emplace_back("SHA-512", std::make_unique<ZELSHA_512>());
        list.emplace_back("Tiger", std::make_unique<ZELTiger>());
        return list;
    }();
    for (const auto& [name, digest] : digests)
        out << name << " " << zeltest::toHex(digest->encrypt(zeltest::rawData(message()))) << "\n";
    for (std::int32_t selector = 1; selector <= 15; ++selector) {
        const std::unique_ptr<ZELObject> checksum(makeChecksum(selector));
        if (checksum == nullptr) continue;
        out << checksum->className() << " " << checksumValue(*checksum, zeltest::rawData(message())) << "\n";
    }
    out.flush();
    return out.good() ? 0 : 1;
}
