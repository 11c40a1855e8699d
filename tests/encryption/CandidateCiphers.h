// The AES-candidate ciphers and Lucifer whose key rules CandidateKeyRulesTest.cpp checks (their
// vectors, round trips and libraries are rows of BlockCipherTable.h).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "ZELCoreEncryption.h"
#include "block/ZELCast256.h"
#include "block/ZELE2.h"
#include "block/ZELFrog.h"
#include "block/ZELLucifer.h"
#include "block/ZELMagenta.h"
#include "block/ZELMars.h"
#include "block/ZELSaferPlus.h"
#include "block/ZELSerpent.h"

struct CandidateCipher {
    const char* id;                     // test-name suffix
    const char* className;              // className() and objectName()
    const char* nameWithoutKey;         // algorithmName() after defaultStatus()
    std::vector<std::size_t> keyBytes;  // accepted key sizes in bytes
    std::function<std::unique_ptr<ZEL::ZELEncryption::ZELBlockCipher>()> make;
    std::function<std::unique_ptr<ZEL::ZELEncryption::ZELBlockCipher>(const ZEL::ZELRawData&)> makeWithKey;
};

inline std::ostream& operator<<(std::ostream& stream, const CandidateCipher& info) {
    return stream << info.id;
}

template <typename Cipher>
CandidateCipher candidate(const char* id, const char* nameWithoutKey,
                          std::vector<std::size_t> keyBytes = {16, 24, 32}) {
    return {id,
            Cipher::objectName(),
            nameWithoutKey,
            std::move(keyBytes),
            [] { return std::make_unique<Cipher>(); },
            [](const ZEL::ZELRawData& key) { return std::make_unique<Cipher>(key); }};
}

inline const std::vector<CandidateCipher>& candidateCiphers() {
    using namespace ZEL::ZELEncryption;
    static const std::vector<CandidateCipher> ciphers = {
        candidate<ZELCast256>("CAST256", "CAST-256"),
        candidate<ZELSerpent>("Serpent", "SERPENT"),
        candidate<ZELSaferPlus>("SaferPlus", "SAFER+"),
        candidate<ZELMars>("Mars", "MARS-256"),
        candidate<ZELMagenta>("Magenta", "MAGENTA-256"),
        candidate<ZELFrog>("Frog", "FROG-256"),
        candidate<ZELE2>("E2", "E2-256"),
        candidate<ZELLucifer>("Lucifer", "LUCIFER", {16}),
    };
    return ciphers;
}
