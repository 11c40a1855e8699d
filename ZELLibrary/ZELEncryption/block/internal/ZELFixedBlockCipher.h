// What block ciphers of one fixed block length share, stated once: the class name, the block length
// and the copy (FixedBlockCipher); for 128-bit block ciphers with keys of 128, 192 or 256 bits chosen
// and fitted by the standard rule, the constructors, the name by key size and the key installation
// (KeySizedBlockCipher); and, for those whose block is a few words in a fixed byte order,
// serial CBC and CFB encryption that keeps the chaining value in registers for a whole run
// (WordChainedBlockCipher, over the runs of ZELBlockWords.h).
//
// WordChainedBlockCipher's runs take their step from Derived::_chainStep() const, read once per run: a
// function that encrypts one block, given as Word (&)[Count], in place, holding what it needs of the
// key schedule (so that nothing is read again from the object, which the output might alias). Its
// members are defined out of line: a cipher's header declares the instantiation extern, and its .cpp
// instantiates it after defining _chainStep, so that the step is inlined into the runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZELBlockWords.h"
#include "ZELCoreEncryption.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {

template <typename Derived, std::size_t BlockBytes>
class FixedBlockCipher : public ZELBlockCipher {
  public:
    const char* className() const override { return Derived::objectName(); }
    std::uint64_t _blockLength() const override { return BlockBytes; }

  protected:
    ZELObject* _clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
};

// Derived gives kNames: its name for 128-, 192- and 256-bit keys, and for any other size. A cipher
// made without a key, or with an empty one, has 128 bits; one made with a key takes its size from
// that key. Derived's context is one schedule for both directions.
template <typename Derived>
class KeySizedBlockCipher : public FixedBlockCipher<Derived, 16> {
  public:
    const char* algorithmName() const override {
        switch (this->keySize()) {
            case 128:
                return Derived::kNames[0];
            case 192:
                return Derived::kNames[1];
            case 256:
                return Derived::kNames[2];
            default:
                return Derived::kNames[3];
        }
    }
    void _initKey(const ZELRawData& newKey) override { ZELBlockCipher::_stdAESProgInitKey(*this, newKey); }
    void _init_decryption_context() const override { this->_init_encryption_context(); }

  protected:
    KeySizedBlockCipher() { this->keySize(128); }
    // The virtual calls this makes reach the rules above and the framework's keySize.
    explicit KeySizedBlockCipher(const ZELRawData& key) {
        this->key(key);
        if (this->cipherKey().isEmpty()) this->keySize(128);
    }
    KeySizedBlockCipher(const KeySizedBlockCipher&) = default;
};

template <typename Derived, typename Word, std::size_t Count, Word (*Load)(const void*),
          void (*Store)(void*, Word)>
class WordChainedBlockCipher : public FixedBlockCipher<Derived, Count * sizeof(Word)> {
  public:
    // Encrypting runs keep the chaining value in registers; decrypting runs are the framework's.
    void _encryptBlocksCBC(const byte* in, byte* out, std::size_t blocks, byte* iv,
                           bool decrypt) const override;
    void _encryptBlocksCFB(const byte* in, byte* out, std::size_t blocks, byte* iv,
                           bool decrypt) const override;
};

template <typename Derived, typename Word, std::size_t Count, Word (*Load)(const void*),
          void (*Store)(void*, Word)>
void WordChainedBlockCipher<Derived, Word, Count, Load, Store>::_encryptBlocksCBC(const byte* in, byte* out,
                                                                                  std::size_t blocks,
                                                                                  byte* iv,
                                                                                  bool decrypt) const {
    if (decrypt)
        ZELBlockCipher::_encryptBlocksCBC(in, out, blocks, iv, true);
    else
        cbcEncryptRun<Word, Count, Load, Store>(in, out, blocks, iv,
                                                static_cast<const Derived*>(this)->_chainStep());
}

template <typename Derived, typename Word, std::size_t Count, Word (*Load)(const void*),
          void (*Store)(void*, Word)>
void WordChainedBlockCipher<Derived, Word, Count, Load, Store>::_encryptBlocksCFB(const byte* in, byte* out,
                                                                                  std::size_t blocks,
                                                                                  byte* iv,
                                                                                  bool decrypt) const {
    if (decrypt)
        ZELBlockCipher::_encryptBlocksCFB(in, out, blocks, iv, true);
    else
        cfbEncryptRun<Word, Count, Load, Store>(in, out, blocks, iv,
                                                static_cast<const Derived*>(this)->_chainStep());
}

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
