// One-block primitives of the installed libraries for DES, Triple DES, Blowfish, Twofish, XTEA, RC5,
// Serpent, CAST-256 and SAFER+, keyed with exactly the given (already fitted) key, beside those of
// BlockCipherChecks.h.
// Each answers no primitive (an empty encryptBlock) when the library refuses that key length.
#pragma once

#include <functional>
#include <string>

#include "BlockCipherChecks.h"

namespace zeltest {

// Crypto++ by algorithm name: "DES", "DES-EDE2", "DES-EDE3", "Blowfish", "Twofish", "XTEA", "RC5",
// "Serpent", "CAST-256" (rounds are read by RC5 only).
ReferenceBlockCipher cryptoppBlockCipher(const std::string& name, const Bytes& key, int rounds = 0);
// libtomcrypt by descriptor name: "des", "3des", "blowfish", "twofish", "xtea", "rc5".
ReferenceBlockCipher tomcryptBlockCipher(const std::string& name, const Bytes& key, int rounds = 0);
// libgcrypt by algorithm name: "DES", "3DES", "BLOWFISH", "TWOFISH128", "TWOFISH" (256-bit).
ReferenceBlockCipher gcryptBlockCipher(const std::string& name, const Bytes& key);
// nettle's DES, Triple DES (24-byte key) and Blowfish, which its cipher list does not name.
ReferenceBlockCipher nettleDirectBlockCipher(const std::string& name, const Bytes& key);
// OpenSSL's Blowfish with a key of any length (BF-ECB, legacy provider).
ReferenceBlockCipher opensslBlowfish(const Bytes& key);
// libtomcrypt's SAFER+, which its descriptor list here does not hold.
ReferenceBlockCipher tomcryptSaferPlus(const Bytes& key);
// A primitive of a library that reads big-endian words (CAST-256) under our little-endian words: key,
// input and output with the bytes of every 32-bit word reversed.
ReferenceBlockCipher wordsReversed(const std::function<ReferenceBlockCipher(const Bytes& key)>& peer,
                                   const Bytes& key);
// Loads OpenSSL's legacy provider beside the default one (DES and Blowfish live there).
void loadOpenSSLLegacyProvider();

}  // namespace zeltest
