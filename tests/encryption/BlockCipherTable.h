// The block ciphers the shared suite (BlockCipherSuite.cpp) runs over: one row per cipher with its
// identity, vector file, key sizes, the implementations it can select, and the libraries it is
// compared with. Adding a block cipher adds a row here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "BlockCipherChecks.h"

namespace zeltest {

// A library's primitive for a fitted key and a round count (read by RC5 only); an empty primitive
// when the library does not take that key.
struct PeerLibrary {
    std::string name;
    std::function<ReferenceBlockCipher(const Bytes& key, int rounds)> make;
};

// One way of keying our cipher from a random key of each of `keyLengths`, and the key (and rounds)
// that then reach the block primitive.
struct KeyCase {
    std::string label;
    std::vector<std::size_t> keyLengths;
    std::function<BlockCipherPtr(const Bytes& key)> make;
    std::function<Bytes(const Bytes& key)> fitted;
    int rounds = 0;
};

// One implementation the cipher can select; `select` answers false when the processor lacks it,
// `restore` selects the one chosen at start.
struct CipherPath {
    std::string name;
    std::function<bool()> select;
    std::function<void()> restore;
};

// A key length given to the constructor and the key size it makes.
struct KeyLength {
    std::size_t bytes;
    std::uint64_t bits;
};

struct BlockCipherRow {
    std::string id;                  // test-name part
    const char* className;           // className() and objectName()
    const char* nameWithoutKey;      // algorithmName() of a cipher made without key
    std::uint64_t blockBits;         // blockSize()
    std::uint32_t maxKeyBits;        // maxKeyBitsSize()
    std::uint64_t keyBitsWithoutKey; // keySize() of a cipher made without key
    std::function<BlockCipherPtr()> make;
    std::string vectorFile;          // under tests/data/block
    CipherWithKey makeForVectors;    // how the vectors' keys reach the cipher
    std::vector<KeyLength> keyLengths;  // round trips and runs of blocks, through the constructor
    std::size_t mostRunBlocks;       // longest run of blocks checked against single blocks
    std::vector<KeyCase> keyCases;   // how the differential check keys our cipher
    std::vector<PeerLibrary> peers;  // libraries compared in every key case
    std::vector<CipherPath> paths;   // implementations; empty when there is one
};

const std::vector<BlockCipherRow>& blockCipherRows();

}  // namespace zeltest
