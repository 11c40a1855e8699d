// Checks shared by the AES and Camellia suites, written for any block cipher: the known-answer
// runner over a vector file, the differential comparison with the reference model around an
// established library's one-block primitive, and those primitives themselves (BlockCipherPeers.cpp,
// built where the libraries are).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace zeltest {

using BlockCipherPtr = std::unique_ptr<ZEL::ZELEncryption::ZELBlockCipher>;
// The cipher made by the constructor with key.
using CipherWithKey = std::function<BlockCipherPtr(const ZEL::ZELRawData& key)>;

// Runs every vector of a file under tests/data: "[Name]" sections in ECB, "[Name/CBC]" and
// "[Name/CFB]" in those modes. The cipher made with Key must be named Name, encrypt In to Out as a
// whole buffer, decrypt Out to In followed by the zero bytes of the padding, and give the same
// blocks in the file form (which adds one block when In is a whole number of blocks). Answers the
// number of vectors run.
std::size_t checkKnownAnswers(const std::string& file, const CipherWithKey& make);

// Data lengths of the differential tests: empty, around one block, a few KiB, and more than one
// 64 KiB chunk of the file form.
const std::vector<std::size_t>& differentialLengths();

// The cipher, as keyed, against the reference model around `reference` in each of the three modes
// on random data of every differential length: whole-buffer and file encryption, and decryption of
// both results.
void checkAgainstReference(ZEL::ZELEncryption::ZELBlockCipher& cipher, const ReferenceBlockCipher& reference,
                           std::mt19937_64& rng);

// One-block primitives of the installed libraries, keyed with exactly `key` (already fitted).
ReferenceBlockCipher opensslBlockCipher(const std::string& name,
                                        const Bytes& key);  // EVP name, "AES-128-ECB"
ReferenceBlockCipher botanBlockCipher(const std::string& name,
                                      const Bytes& key);  // "AES-128", "Camellia-192"
ReferenceBlockCipher nettleBlockCipher(const std::string& name, const Bytes& key);  // "aes128", "camellia256"

// A library and its primitive for a fitted key.
struct Peer {
    std::string library;
    std::function<ReferenceBlockCipher(const Bytes& key)> make;
};

// A cipher of the standard key installation against each peer, keyed the three ways the host keys
// it: with a key at construction (the key's length chooses 128, 192 or 256 bits), without one and
// then given a key (128 bits), and sized to `sizeFirstBits` before the key; random keys of every
// length class.
template <typename Cipher>
void checkStandardKeyInstallations(const std::vector<Peer>& peers, std::uint64_t sizeFirstBits,
                                   std::mt19937_64& rng) {
    for (const Peer& peer : peers) {
        SCOPED_TRACE(peer.library);
        for (std::size_t keyLength : {1, 16, 17, 24, 25, 32, 40}) {
            SCOPED_TRACE("key of " + std::to_string(keyLength) + " bytes");
            const Bytes key = randomBytes(rng, keyLength);
            Cipher withKey(rawData(key));
            checkAgainstReference(withKey, peer.make(fitKey(key, standardKeyBytes(keyLength))), rng);

            Cipher keyedLater;
            keyedLater.key(rawData(key));
            checkAgainstReference(keyedLater, peer.make(fitKey(key, 16)), rng);

            Cipher sizedFirst;
            sizedFirst.keySize(sizeFirstBits);
            sizedFirst.key(rawData(key));
            checkAgainstReference(sizedFirst, peer.make(fitKey(key, sizeFirstBits / 8)), rng);
        }
    }
}

// The multi-block entry point against one block at a time, for every run length up to
// `maxBlocks` (past the widest batch, so every tail is taken), in both directions, out of place
// and in place.
void checkBlockRunsMatchSingleBlocks(const ZEL::ZELEncryption::ZELBlockCipher& cipher, std::size_t maxBlocks,
                                     std::mt19937_64& rng);

}  // namespace zeltest
