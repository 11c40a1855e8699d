// Checks of the block-cipher suite, written for any block cipher: the known-answer runner over a
// vector file, the differential comparison with the reference model around an established library's
// one-block primitive, the generic libraries' primitives, and runs of blocks against single blocks.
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

// A library's keyed context kept alive by the two functions that use it.
template <typename Context>
ReferenceBlockCipher referenceAround(std::size_t blockLength, std::shared_ptr<Context> context,
                                     void (*encrypt)(Context&, const std::uint8_t*, std::uint8_t*),
                                     void (*decrypt)(Context&, const std::uint8_t*, std::uint8_t*)) {
    return {blockLength,
            [context, encrypt](const std::uint8_t* in, std::uint8_t* out) { encrypt(*context, in, out); },
            [context, decrypt](const std::uint8_t* in, std::uint8_t* out) { decrypt(*context, in, out); }};
}

// One-block primitives of the installed libraries, keyed with exactly `key` (already fitted).
ReferenceBlockCipher opensslBlockCipher(const std::string& name,
                                        const Bytes& key);  // EVP name, "AES-128-ECB"
ReferenceBlockCipher botanBlockCipher(const std::string& name,
                                      const Bytes& key);  // "AES-128", "Camellia-192"
ReferenceBlockCipher nettleBlockCipher(const std::string& name, const Bytes& key);  // "aes128", "camellia256"

// The multi-block entry point against one block at a time, for every run length up to
// `maxBlocks` (past the widest batch, so every tail is taken), in both directions, out of place
// and in place.
void checkBlockRunsMatchSingleBlocks(const ZEL::ZELEncryption::ZELBlockCipher& cipher, std::size_t maxBlocks,
                                     std::mt19937_64& rng);

}  // namespace zeltest
