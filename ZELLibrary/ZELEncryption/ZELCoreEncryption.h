// The encryptor framework: ZELBaseEncryptor holds the key; ZELBlockCipher turns a one-block primitive
// into buffer and file ciphers (key-size choice, key fitting, zero padding, ECB/CBC/CFB with built-in
// IVs); ZELStreamCipher turns a keystream primitive into buffer, in-place and file ciphers.
//
// Encrypted data carries no header, length or IV. Every operation starts afresh from the cipher key
// and the built-in IV, so the same key, size, mode and input always give the same output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "ZELRawData.h"

namespace ZEL {
namespace ZELEncryption {

using byte = std::uint8_t;

// Built-in initialisation vectors of the engine (never stored with ciphertext).
inline constexpr byte iv_8[8] = {0x3a, 0x7f, 0xc2, 0x19, 0xe6, 0x5d, 0x08, 0xb4};
inline constexpr byte iv_10[10] = {0x4f, 0xc1, 0x97, 0x2a, 0xd8, 0x63, 0xbe, 0x05, 0x71, 0x9c};
inline constexpr byte iv_12[12] = {0xe3, 0x5a, 0x71, 0xc8, 0x2f, 0x9d, 0x46, 0xb0, 0xd5, 0x18, 0x6e, 0xa3};
inline constexpr byte iv_16[16] = {0x5c, 0x9e, 0x27, 0xb4, 0xe1, 0x38, 0xfa, 0x6d,
                                   0x93, 0xc7, 0x0e, 0x52, 0xa8, 0x14, 0xdb, 0x7f};

// Key material held by a cipher: always its own copy of the bytes, whichever buffer it is given
// (one that only refers to a caller's bytes included).
class ZELKeyBytes : public ZELRawData {
public:
    ZELKeyBytes() = default;
    ZELKeyBytes(const ZELKeyBytes& other) : ZELRawData() { assign(other); }
    ZELKeyBytes& operator=(const ZELKeyBytes& other) { return assign(other); }
    ZELKeyBytes& operator=(const ZELRawData& other) { return assign(other); }

private:
    ZELKeyBytes& assign(const ZELRawData& other);
};

class ZELBaseEncryptor : public ZELObject {
public:
    ZELBaseEncryptor() = default;
    ZELBaseEncryptor(const ZELBaseEncryptor& other);

    static const char* objectName() { return "ZELBaseEncryptor"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override { return isAChain(ZELObject::isA(name), name, "ZELBaseEncryptor"); }

    virtual const char* algorithmName() const = 0;
    virtual bool useInitializationVectors() const { return true; }
    virtual std::uint32_t maxKeyBitsSize() const = 0;

    // The key exactly as installed; empty when none is installed.
    const ZELRawData& key() const { return m_key; }
    // Installs a key through _initKey; an empty key or the current key changes nothing.
    void key(const ZELRawData& newKey);
    // The key fitted to the cipher, which the key schedules read.
    const ZELRawData& cipherKey() const { return m_cipherKey; }

    // Whole-buffer forms: always a new buffer (empty on failure); the caller owns it.
    virtual ZELRawData* encrypt(const ZELRawData& input) const = 0;
    virtual ZELRawData* decrypt(const ZELRawData& input) const = 0;
    // The same into a buffer the caller made (a host memory block: no copy of the result), of
    // exactly resultLength bytes and not overlapping the input: true when every byte of it was
    // written, with the status the whole-buffer forms leave. resultLength is 0 where they answer an
    // empty buffer without trying (no key, empty input, decryption of no whole blocks).
    virtual std::uint64_t resultLength(const ZELRawData& input, bool decrypt) const = 0;
    virtual bool encryptInto(const ZELRawData& input, ZELRawData& output, bool decrypt) const = 0;
    // Stream (file) forms.
    virtual bool encrypt(std::istream& in, std::ostream& out) const = 0;
    virtual bool decrypt(std::istream& in, std::ostream& out) const = 0;

    // Engine hooks.
    virtual bool _checkIOStreams(std::istream& in, std::ostream& out) const;
    // The built-in IV of `length` bytes (8 or 16), or nil.
    virtual const byte* ivVectors(std::uint64_t length) const;
    virtual std::uint64_t _blockLength() const = 0;
    virtual void _initKey(const ZELRawData& newKey) = 0;

    bool isValid() const override { return !m_key.isEmpty(); }
    void defaultStatus() override;

protected:
    void _readableDescription(std::ostream& stream) const override;
    bool _compare(const ZELObject& other) const override;
    void _copy(const ZELObject& other) override;
    // A write to the output stream failed: status invalidDestErr, and false for the job.
    bool refuseOutput() const;
    // The whole-buffer forms through encryptInto.
    ZELRawData* wholeBuffer(const ZELRawData& input, bool decrypt) const;
    // Whether encryptInto may run: a result to make, an output of its length, an input with bytes.
    bool acceptsInto(const ZELRawData& input, ZELRawData& output, bool decrypt) const;

    ZELKeyBytes m_key;
    ZELKeyBytes m_cipherKey;
};

class ZELBlockCipher : public ZELBaseEncryptor {
public:
    static constexpr std::int32_t kModeECB = 1;
    static constexpr std::int32_t kModeCBC = 2;
    static constexpr std::int32_t kModeCFB = 3;

    ZELBlockCipher() = default;
    ZELBlockCipher(const ZELBlockCipher& other);

    static const char* objectName() { return "ZELBlockCipher"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override { return isAChain(ZELBaseEncryptor::isA(name), name, "ZELBlockCipher"); }

    std::uint32_t maxKeyBitsSize() const override { return 256; }
    ZELRawData* encrypt(const ZELRawData& input) const override;
    ZELRawData* decrypt(const ZELRawData& input) const override;
    std::uint64_t resultLength(const ZELRawData& input, bool decrypt) const override;
    bool encryptInto(const ZELRawData& input, ZELRawData& output, bool decrypt) const override;
    bool encrypt(std::istream& in, std::ostream& out) const override;
    bool decrypt(std::istream& in, std::ostream& out) const override;

    std::int32_t mode() const { return m_mode; }
    // Stores any value; the operations answer featureUnsupportedErr for one outside 1 to 3.
    void mode(std::int32_t newMode) { m_mode = newMode; }

    std::uint64_t blockSize() const { return _blockLength() * 8; }
    // The key size in bits: the cipher key's length by default; ciphers whose cipher key holds more
    // than the key (parity bits, expanded subkeys) say what they take.
    virtual std::uint64_t keySize() const { return m_cipherKey.length() * 8; }
    // Resizes the cipher key (leading bytes kept, zeros added); unavailable sizes are ignored.
    virtual void keySize(std::uint64_t bits);
    virtual bool _isModeAvailable(int mode) const { return mode >= kModeECB && mode <= kModeCFB; }
    virtual bool _isKeySizeAvailable(std::uint64_t bits) const { return bits == 128 || bits == 192 || bits == 256; }
    virtual void _incrementIVOffset(std::uint32_t& offset) const;
    virtual void _init_encryption_context() const = 0;
    // Builds the decryption schedule; in CFB mode the encryption schedule (CFB runs forwards).
    virtual void _init_decryption_context() const = 0;
    // One block, backwards when `decrypt`; in and out may be the same.
    virtual void _encryptBlock(const byte* in, byte* out, bool decrypt) const = 0;
    // `blocks` consecutive blocks through _encryptBlock; ciphers override it to work on several
    // blocks at once. in and out are either the same or do not overlap.
    virtual void _encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const;
    virtual void _encryptBlockCBC(const byte* in, byte* out, byte* iv, bool decrypt) const;
    virtual void _encryptBlockCFB(const byte* in, byte* out, byte* iv, std::uint32_t& offset, bool decrypt) const;
    // Runs of whole blocks through CBC or CFB from the working register `iv`, which ends holding the
    // last ciphertext block; in and out do not overlap. The defaults go block by block through
    // _encryptBlockCBC and _encryptBlockCFB when encrypting and through _encryptBlocks when
    // decrypting; ciphers override them to keep the chaining value in registers or to fuse the
    // chaining XOR.
    virtual void _encryptBlocksCBC(const byte* in, byte* out, std::size_t blocks, byte* iv, bool decrypt) const;
    virtual void _encryptBlocksCFB(const byte* in, byte* out, std::size_t blocks, byte* iv, bool decrypt) const;

    static std::uint64_t fitToBlockSize(std::uint64_t length, const ZELBlockCipher& cipher);
    // The standard key installation: the first key chooses 128, 192 or 256 bits by its length;
    // later keys are cut or zero-filled to the chosen size.
    static void _stdAESProgInitKey(ZELBlockCipher& cipher, const ZELRawData& newKey);

    bool isValid() const override { return ZELBaseEncryptor::isValid() && !m_cipherKey.isEmpty(); }

protected:
    void _readableDescription(std::ostream& stream) const override;
    bool _compare(const ZELObject& other) const override;
    void _copy(const ZELObject& other) override;

    std::int32_t m_mode = kModeECB;

private:
    struct Chain;
    bool startChain(Chain& chain) const;
    // Runs whole blocks through the mode; in and out must not overlap.
    void processBlocks(const byte* in, byte* out, std::size_t blocks, Chain& chain, bool decrypt) const;
    // The same with the result written over the input.
    void processBlocksInPlace(byte* data, std::size_t blocks, Chain& chain, bool decrypt) const;
    // Into `out` from `in`, which is `out` itself or bytes elsewhere.
    void processChunk(const byte* in, byte* out, std::size_t blocks, Chain& chain, bool decrypt) const;
};

class ZELStreamCipher : public ZELBaseEncryptor {
public:
    ZELStreamCipher() = default;
    ZELStreamCipher(const ZELStreamCipher& other) = default;

    static const char* objectName() { return "ZELStreamCipher"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override { return isAChain(ZELBaseEncryptor::isA(name), name, "ZELStreamCipher"); }

    ZELRawData* encrypt(const ZELRawData& input) const override;
    ZELRawData* decrypt(const ZELRawData& input) const override { return encrypt(input); }
    std::uint64_t resultLength(const ZELRawData& input, bool decrypt) const override;
    bool encryptInto(const ZELRawData& input, ZELRawData& output, bool decrypt) const override;
    bool encrypt(std::istream& in, std::ostream& out) const override;
    bool decrypt(std::istream& in, std::ostream& out) const override { return encrypt(in, out); }

    // The chunk length in which streams are fed through _encrypt.
    std::uint64_t _blockLength() const override { return 1; }
    // key becomes a copy of the new key; the cipher key is maxKeyBitsSize() bits of it, zero-filled.
    void _initKey(const ZELRawData& newKey) override;

    virtual bool isSymmetric() const { return true; }
    virtual void encryptBuffer(ZELRawData& buffer) const;
    virtual void decryptBuffer(ZELRawData& buffer) const { encryptBuffer(buffer); }
    // out = in combined with the next `count` keystream bytes; in and out may be the same. One call
    // over n * _blockLength() bytes gives what n calls over _blockLength() bytes give; a call over
    // 0 bytes changes nothing.
    virtual void _encrypt(const byte* in, byte* out, std::uint64_t count) const;
    // Restarts the keystream from the cipher key.
    virtual void _init_encryption_context() const {}
    virtual void _init_decryption_context() const { _init_encryption_context(); }

protected:
    void _readableDescription(std::ostream& stream) const override;
};

}  // namespace ZELEncryption
}  // namespace ZEL
