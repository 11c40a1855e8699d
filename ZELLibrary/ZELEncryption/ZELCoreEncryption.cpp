#include "ZELCoreEncryption.h"

#include <algorithm>
#include <istream>
#include <memory>
#include <ostream>

#include "ZELFiles.h"
#include "ZELUtils.h"

namespace ZEL {
namespace ZELEncryption {

namespace {

// Files are read and written in chunks of about this many bytes (a whole number of cipher units):
// large enough that a system call costs little beside the bytes it moves, small enough that a chunk
// stays in the second-level cache from its read through the cipher to its write.
constexpr std::uint64_t kStreamChunk = 256 * 1024;

// Decryption runs in batches small enough to stay in the first-level cache between the block
// function and the chaining XOR.
std::size_t decryptionBatch(std::size_t blockLength) { return 4096 / blockLength; }

// The chained modes encrypt a chunk in place through a window of this many bytes.
constexpr std::size_t kInPlaceWindow = 16 * 1024;

// Input read where it lies in memory is fetched a page of cache lines at a time.
constexpr std::size_t kPrefetchStep = 4096;
constexpr std::size_t kCacheLine = 64;

std::uint64_t chunkLength(std::uint64_t unit) { return unit * ((kStreamChunk + unit - 1) / unit); }

std::size_t readUpTo(std::istream& in, byte* buffer, std::uint64_t length) {
    in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(length));
    return static_cast<std::size_t>(in.gcount());
}

// The next piece of the input, at most `length` bytes: lent where the stream's buffer holds it in
// memory already (a mapped file: no copy), else read into `buffer`: one unit and the whole units
// that the read which brought it brought besides, so that a pipe's bytes go on as they arrive, not
// when a chunk is full. A piece is whole `unit`s; only the input's end makes it shorter, or empty.
struct Piece {
    const byte* bytes;
    std::size_t length;
};

Piece nextPiece(std::istream& in, byte* buffer, std::uint64_t length, std::size_t unit) {
    const ZELLentBytes lent = lendBytes(in, static_cast<std::size_t>(length), unit);
    if (lent.length > 0) return {reinterpret_cast<const byte*>(lent.bytes), lent.length};
    const std::size_t got = readUpTo(in, buffer, unit);
    if (got < unit) return {buffer, got};
    const std::streamsize ready = std::max<std::streamsize>(in.rdbuf()->in_avail(), 0);
    const std::size_t more = std::min<std::size_t>(static_cast<std::size_t>(ready), length - got) / unit * unit;
    return {buffer, got + readUpTo(in, buffer + got, more)};
}

// false when the stream refused the bytes (a full disk): the job stops there. Each piece is passed on
// at once, so that a reader at the end of a pipe gets the bytes as the input brings them.
bool writeBytes(std::ostream& out, const byte* buffer, std::size_t length) {
    return static_cast<bool>(
        out.write(reinterpret_cast<const char*>(buffer), static_cast<std::streamsize>(length)).flush());
}

}  // namespace

// ---- ZELKeyBytes --------------------------------------------------------------------------------

ZELKeyBytes& ZELKeyBytes::assign(const ZELRawData& other) {
    if (&other == this) return *this;
    if (other.isValid() && !other.isEmpty())
        alloc(other.length(), other.data());
    else
        defaultStatus();
    return *this;
}

// ---- ZELBaseEncryptor ---------------------------------------------------------------------------

ZELBaseEncryptor::ZELBaseEncryptor(const ZELBaseEncryptor& other)
    : ZELObject(), m_key(other.m_key), m_cipherKey(other.m_cipherKey) {}

void ZELBaseEncryptor::key(const ZELRawData& newKey) {
    if (newKey.isEmpty() || newKey.equal(m_key)) return;
    _initKey(newKey);
}

bool ZELBaseEncryptor::_checkIOStreams(std::istream& in, std::ostream& out) const {
    constexpr auto bad = std::ios::badbit | std::ios::failbit | std::ios::eofbit;
    if (in.rdstate() & bad) {
        setError(invalidSourceErr);
        return false;
    }
    if (out.rdstate() & bad) {
        setError(invalidDestErr);
        return false;
    }
    setError(noErr);
    return true;
}

const byte* ZELBaseEncryptor::ivVectors(std::uint64_t length) const {
    switch (length) {
        case 8: return iv_8;
        case 16: return iv_16;
        default: return nullptr;
    }
}

ZELRawData* ZELBaseEncryptor::wholeBuffer(const ZELRawData& input, bool decrypt) const {
    auto output = std::make_unique<ZELRawData>();
    const std::uint64_t length = resultLength(input, decrypt);
    if (length == 0) return output.release();
    if (!input.isValid()) {
        setError(invalidSourceErr);
        return output.release();
    }
    if (!output->alloc(length)) {  // uncleared: every byte is written
        setError(output->error());
        return output.release();
    }
    if (!encryptInto(input, *output, decrypt)) output->clear();
    return output.release();
}

bool ZELBaseEncryptor::acceptsInto(const ZELRawData& input, ZELRawData& output, bool decrypt) const {
    const std::uint64_t length = resultLength(input, decrypt);
    if (length == 0 || output.length() != length || !output.isValid()) return false;
    if (!input.isValid()) {
        setError(invalidSourceErr);
        return false;
    }
    return true;
}

bool ZELBaseEncryptor::refuseOutput() const {
    setError(invalidDestErr);
    return false;
}

void ZELBaseEncryptor::defaultStatus() {
    ZELObject::defaultStatus();
    m_key.defaultStatus();
    m_cipherKey.defaultStatus();
}

// Key material never reaches a description: the key shows only its buffer frame (owner, address,
// length) and the cipher key its length behind a fixed mask.
void ZELBaseEncryptor::_readableDescription(std::ostream& stream) const {
    stream << "<name>" << algorithmName() << "</name>\n"
           << "<maxkeybits>" << maxKeyBitsSize() << "</maxkeybits>\n"
           << "<blockLength>" << _blockLength() << "</blockLength>\n"
           << "<key>";
    m_key.readableDescription(stream);
    stream << "</key>\n"
           << "<cipherkey>" << m_cipherKey.length() << " bytes ********</cipherkey>\n";
}

bool ZELBaseEncryptor::_compare(const ZELObject& other) const {
    const auto& encryptor = dynamic_cast<const ZELBaseEncryptor&>(other);
    return m_key.equal(encryptor.m_key) && m_cipherKey.equal(encryptor.m_cipherKey);
}

void ZELBaseEncryptor::_copy(const ZELObject& other) {
    const auto& encryptor = dynamic_cast<const ZELBaseEncryptor&>(other);
    m_key = encryptor.m_key;
    m_cipherKey = encryptor.m_cipherKey;
}

// ---- ZELBlockCipher -----------------------------------------------------------------------------

// The running state of one chained operation: the working IV register and the CFB offset.
struct ZELBlockCipher::Chain {
    std::size_t blockLength = 0;
    std::int32_t mode = 0;
    byte iv[16] = {};
    std::uint32_t offset = 0;
};

ZELBlockCipher::ZELBlockCipher(const ZELBlockCipher& other) : ZELBaseEncryptor(other), m_mode(other.m_mode) {}

void ZELBlockCipher::keySize(std::uint64_t bits) {
    if (bits == keySize() || !_isKeySizeAvailable(bits)) return;
    m_cipherKey.resize(bits / 8);  // leading bytes kept, zeros added
}

void ZELBlockCipher::_incrementIVOffset(std::uint32_t& offset) const {
    const std::uint64_t bl = _blockLength();
    offset = (bl == 8 || bl == 16) ? static_cast<std::uint32_t>((offset + 1) % bl) : 0;
}

void ZELBlockCipher::_encryptBlocks(const byte* in, byte* out, std::size_t blocks, bool decrypt) const {
    const std::size_t bl = static_cast<std::size_t>(_blockLength());
    for (std::size_t i = 0; i < blocks; ++i) _encryptBlock(in + i * bl, out + i * bl, decrypt);
}

void ZELBlockCipher::_encryptBlockCBC(const byte* in, byte* out, byte* iv, bool decrypt) const {
    const std::size_t bl = static_cast<std::size_t>(_blockLength());
    if (!decrypt) {
        xorBytes(out, in, iv, bl);
        _encryptBlock(out, out, false);
        std::memcpy(iv, out, bl);
        return;
    }
    if (bl != 8 && bl != 16) return;
    byte saved[16];
    std::memcpy(saved, in, bl);
    _encryptBlock(in, out, true);
    xorBytes(out, iv, bl);
    std::memcpy(iv, saved, bl);
}

void ZELBlockCipher::_encryptBlockCFB(const byte* in, byte* out, byte* iv, std::uint32_t& offset,
                                      bool decrypt) const {
    const std::size_t bl = static_cast<std::size_t>(_blockLength());
    if (offset == 0 && (bl == 8 || bl == 16)) {  // a whole block from its start, as the byte loop gives it
        _encryptBlock(iv, iv, false);
        if (decrypt) {
            byte cipherBlock[16];  // in and out may be the same
            std::memcpy(cipherBlock, in, bl);
            xorBytes(out, cipherBlock, iv, bl);
            std::memcpy(iv, cipherBlock, bl);
        } else {
            xorBytes(iv, in, bl);
            std::memcpy(out, iv, bl);
        }
        return;
    }
    for (std::size_t i = 0; i < bl; ++i) {
        if (offset == 0) _encryptBlock(iv, iv, false);
        const byte inByte = in[i];  // read first: in and out may be the same
        out[i] = static_cast<byte>(inByte ^ iv[offset]);
        iv[offset] = decrypt ? inByte : out[i];
        _incrementIVOffset(offset);
    }
}

std::uint64_t ZELBlockCipher::fitToBlockSize(std::uint64_t length, const ZELBlockCipher& cipher) {
    const std::uint64_t bl = cipher._blockLength();
    if (bl == 0) return length;
    return (length + bl - 1) / bl * bl;
}

void ZELBlockCipher::_stdAESProgInitKey(ZELBlockCipher& cipher, const ZELRawData& newKey) {
    if (newKey.isEmpty()) return;
    cipher.m_key = newKey;
    if (cipher.m_cipherKey.isEmpty()) {
        const std::uint64_t length = newKey.length();
        cipher.keySize(length <= 16 ? 128 : length <= 24 ? 192 : 256);
    }
    if (cipher.m_cipherKey.isEmpty()) {
        cipher.setError(invalidSourceErr);
        return;
    }
    cipher.m_cipherKey.zeroed();
    std::memcpy(cipher.m_cipherKey.data(), newKey.data(),
                static_cast<std::size_t>(std::min(newKey.length(), cipher.m_cipherKey.length())));
}

bool ZELBlockCipher::startChain(Chain& chain) const {
    chain.blockLength = static_cast<std::size_t>(_blockLength());
    chain.mode = m_mode;
    chain.offset = 0;
    if (m_mode < kModeECB || m_mode > kModeCFB) {
        setError(featureUnsupportedErr);
        return false;
    }
    if (m_mode != kModeECB) {
        const byte* iv = ivVectors(chain.blockLength);
        if (iv != nullptr) std::memcpy(chain.iv, iv, chain.blockLength);
    }
    return true;
}

void ZELBlockCipher::_encryptBlocksCBC(const byte* in, byte* out, std::size_t blocks, byte* iv, bool decrypt) const {
    const std::size_t bl = static_cast<std::size_t>(_blockLength());
    if (!decrypt) {
        for (std::size_t i = 0; i < blocks; ++i) _encryptBlockCBC(in + i * bl, out + i * bl, iv, false);
        return;
    }
    for (std::size_t done = 0; done < blocks;) {
        const std::size_t count = std::min(decryptionBatch(bl), blocks - done);
        const byte* src = in + done * bl;
        byte* dst = out + done * bl;
        _encryptBlocks(src, dst, count, true);
        xorBytes(dst, iv, bl);
        xorBytes(dst + bl, src, (count - 1) * bl);
        std::memcpy(iv, src + (count - 1) * bl, bl);
        done += count;
    }
}

// Whole blocks only, so the CFB offset is 0 at every block boundary: CFB runs block-wise, and its
// decryption (whose block-function inputs are all known) goes through _encryptBlocks.
void ZELBlockCipher::_encryptBlocksCFB(const byte* in, byte* out, std::size_t blocks, byte* iv, bool decrypt) const {
    const std::size_t bl = static_cast<std::size_t>(_blockLength());
    if (!decrypt) {
        std::uint32_t offset = 0;
        for (std::size_t i = 0; i < blocks; ++i) _encryptBlockCFB(in + i * bl, out + i * bl, iv, offset, false);
        return;
    }
    // One block from the register, then a batch-sized run through _encryptBlocks.
    for (std::size_t done = 0; done < blocks;) {
        const std::size_t count = std::min(decryptionBatch(bl) + 1, blocks - done);
        const byte* src = in + done * bl;
        byte* dst = out + done * bl;
        _encryptBlock(iv, dst, false);
        _encryptBlocks(src, dst + bl, count - 1, false);
        std::memcpy(iv, src + (count - 1) * bl, bl);
        xorBytes(dst, src, count * bl);
        done += count;
    }
}

void ZELBlockCipher::processBlocks(const byte* in, byte* out, std::size_t blocks, Chain& chain,
                                   bool decrypt) const {
    if (blocks == 0) return;
    switch (chain.mode) {
        case kModeECB: _encryptBlocks(in, out, blocks, decrypt); break;
        case kModeCBC: _encryptBlocksCBC(in, out, blocks, chain.iv, decrypt); break;
        case kModeCFB: _encryptBlocksCFB(in, out, blocks, chain.iv, decrypt); break;
        default: break;
    }
}

// ECB where the blocks lie; the chained modes, whose block runs read input their output would
// overwrite, through a window in the first-level cache that is copied back.
void ZELBlockCipher::processBlocksInPlace(byte* data, std::size_t blocks, Chain& chain, bool decrypt) const {
    if (chain.mode == kModeECB) {
        _encryptBlocks(data, data, blocks, decrypt);
        return;
    }
    byte window[kInPlaceWindow];
    const std::size_t perWindow = kInPlaceWindow / chain.blockLength;
    for (std::size_t done = 0; done < blocks;) {
        const std::size_t count = std::min(perWindow, blocks - done);
        byte* run = data + done * chain.blockLength;
        processBlocks(run, window, count, chain, decrypt);
        std::memcpy(run, window, count * chain.blockLength);
        done += count;
    }
}

// Bytes elsewhere are a file's pages, most likely in memory but not in a cache: each page's lines are
// requested at once before the blocks run over it, so they arrive together rather than one after
// another as the block loop reaches them.
void ZELBlockCipher::processChunk(const byte* in, byte* out, std::size_t blocks, Chain& chain, bool decrypt) const {
    if (in == out) {
        processBlocksInPlace(out, blocks, chain, decrypt);
        return;
    }
    const std::size_t perStep = kPrefetchStep / chain.blockLength;
    for (std::size_t done = 0; done < blocks; done += perStep) {
        const std::size_t count = std::min(perStep, blocks - done);
        const byte* run = in + done * chain.blockLength;
        for (std::size_t line = 0; line < count * chain.blockLength; line += kCacheLine) __builtin_prefetch(run + line);
        processBlocks(run, out + done * chain.blockLength, count, chain, decrypt);
    }
}

ZELRawData* ZELBlockCipher::encrypt(const ZELRawData& input) const {
    if (isValid() && input.isEmpty()) setError(noErr);  // nothing to encrypt, and nothing failed
    return wholeBuffer(input, false);
}

ZELRawData* ZELBlockCipher::decrypt(const ZELRawData& input) const { return wholeBuffer(input, true); }

// Encryption: the last partial block is padded with zeros; decryption: whole blocks only.
std::uint64_t ZELBlockCipher::resultLength(const ZELRawData& input, bool decrypt) const {
    if (!isValid()) return 0;
    if (decrypt) return input.length() % _blockLength() == 0 ? input.length() : 0;
    return fitToBlockSize(input.length(), *this);
}

bool ZELBlockCipher::encryptInto(const ZELRawData& input, ZELRawData& output, bool decrypt) const {
    if (!acceptsInto(input, output, decrypt)) return false;
    const std::uint64_t length = input.length();
    const std::size_t bl = static_cast<std::size_t>(_blockLength());
    const std::uint64_t wholeBytes = length / bl * bl;
    if (decrypt)
        _init_decryption_context();
    else
        _init_encryption_context();
    Chain chain;
    if (!startChain(chain)) return false;
    processBlocks(input.data(), output.data(), static_cast<std::size_t>(wholeBytes / bl), chain, decrypt);
    if (wholeBytes != length) {  // encryption only: the tail and zeros make the last block
        byte scratch[16] = {};
        std::memcpy(scratch, input.data() + wholeBytes, static_cast<std::size_t>(length - wholeBytes));
        processBlocks(scratch, output.data() + wholeBytes, 1, chain, false);
    }
    return true;
}

// The file layout: the encrypted blocks of the input, the last one carrying the final L mod bl bytes
// and zeros, so an input whose length is a multiple of bl (the empty one too) gains a zero block.
bool ZELBlockCipher::encrypt(std::istream& in, std::ostream& out) const {
    if (!isValid() || !_checkIOStreams(in, out)) return false;
    const std::size_t bl = static_cast<std::size_t>(_blockLength());
    setError(noErr);
    _init_encryption_context();
    Chain chain;
    if (!startChain(chain)) return false;
    const std::uint64_t chunk = chunkLength(bl);
    std::unique_ptr<byte[]> buffer(new byte[chunk]);
    for (;;) {
        const Piece piece = nextPiece(in, buffer.get(), chunk, bl);
        const std::size_t blocks = piece.length / bl;
        processChunk(piece.bytes, buffer.get(), blocks, chain, false);
        const std::size_t tail = piece.length - blocks * bl;
        if (tail == 0 && piece.length > 0) {
            if (!writeBytes(out, buffer.get(), piece.length)) return refuseOutput();
            continue;
        }
        byte last[16] = {};  // the last block carries the tail and zeros
        std::memcpy(last, piece.bytes + blocks * bl, tail);
        processBlocks(last, buffer.get() + blocks * bl, 1, chain, false);
        return writeBytes(out, buffer.get(), (blocks + 1) * bl) || refuseOutput();
    }
}

// A file that can be sought in is checked to hold whole blocks before anything is written; a pipe
// or a device is taken as it comes, and a partial block at its end refuses it there.
bool ZELBlockCipher::decrypt(std::istream& in, std::ostream& out) const {
    if (!isValid() || !_checkIOStreams(in, out)) return false;
    const std::size_t bl = static_cast<std::size_t>(_blockLength());
    const std::istream::pos_type start = in.tellg();
    const bool seekable = start != std::istream::pos_type(-1);
    if (seekable) {
        in.seekg(0, std::ios::end);
        const std::istream::pos_type end = in.tellg();
        in.clear();
        in.seekg(start);
        if (end == std::istream::pos_type(-1) || static_cast<std::uint64_t>(end - start) % bl != 0) {
            setError(invalidSourceErr);
            return false;
        }
    }
    setError(noErr);
    _init_decryption_context();
    Chain chain;
    if (!startChain(chain)) return false;
    const std::uint64_t chunk = chunkLength(bl);
    std::unique_ptr<byte[]> buffer(new byte[chunk]);
    for (;;) {
        const Piece piece = nextPiece(in, buffer.get(), chunk, bl);
        if (piece.length == 0) break;
        std::size_t length = piece.length;
        if (length % bl != 0) {
            if (!seekable) {  // a stream whose length is no whole number of blocks is no ciphertext
                setError(invalidSourceErr);
                return false;
            }
            // the input shrank while it was read: finish the partial block with zeros
            std::memset(buffer.get() + length, 0, bl - length % bl);
            length += bl - length % bl;
        }
        processChunk(piece.bytes, buffer.get(), length / bl, chain, true);
        if (!writeBytes(out, buffer.get(), length)) return refuseOutput();
    }
    return true;
}

void ZELBlockCipher::_readableDescription(std::ostream& stream) const {
    ZELBaseEncryptor::_readableDescription(stream);
    stream << "<keyLength>" << keySize() << "</keyLength>\n<mode>";
    switch (m_mode) {
        case kModeECB: stream << "Electronic Code Book"; break;
        case kModeCBC: stream << "Cipher Block Chaining"; break;
        case kModeCFB: stream << "Cipher Feedback"; break;
        default: stream << "Unknown modality (" << m_mode << ")"; break;
    }
    stream << "</mode>\n";
}

bool ZELBlockCipher::_compare(const ZELObject& other) const {
    return ZELBaseEncryptor::_compare(other) && m_mode == dynamic_cast<const ZELBlockCipher&>(other).m_mode;
}

void ZELBlockCipher::_copy(const ZELObject& other) {
    ZELBaseEncryptor::_copy(other);
    m_mode = dynamic_cast<const ZELBlockCipher&>(other).m_mode;
}

// ---- ZELStreamCipher ----------------------------------------------------------------------------

void ZELStreamCipher::_initKey(const ZELRawData& newKey) {
    m_key = newKey;
    const std::uint64_t length = maxKeyBitsSize() / 8;
    if (!m_cipherKey.alloc(length)) return;
    m_cipherKey.zeroed();
    if (!newKey.isEmpty())
        std::memcpy(m_cipherKey.data(), newKey.data(), static_cast<std::size_t>(std::min(newKey.length(), length)));
}

ZELRawData* ZELStreamCipher::encrypt(const ZELRawData& input) const { return wholeBuffer(input, false); }

std::uint64_t ZELStreamCipher::resultLength(const ZELRawData& input, bool) const {
    return isValid() ? input.length() : 0;
}

bool ZELStreamCipher::encryptInto(const ZELRawData& input, ZELRawData& output, bool decrypt) const {
    if (!acceptsInto(input, output, decrypt)) return false;
    _init_encryption_context();
    _encrypt(input.data(), output.data(), input.length());
    return true;
}

void ZELStreamCipher::encryptBuffer(ZELRawData& buffer) const {
    if (!isValid() || buffer.isEmpty() || !buffer.isValid()) return;
    _init_encryption_context();
    _encrypt(buffer.data(), buffer.data(), buffer.length());
}

// Reads large chunks; what a cipher carries from one _encrypt call to the next depends on the
// pieces it is given, so each chunk goes through _encrypt as its whole number of _blockLength()
// pieces at once (the same keystream, by the _encrypt contract), then the last partial piece.
bool ZELStreamCipher::encrypt(std::istream& in, std::ostream& out) const {
    if (!isValid() || !_checkIOStreams(in, out)) return false;
    const std::uint64_t unit = std::max<std::uint64_t>(_blockLength(), 1);
    setError(noErr);
    _init_encryption_context();
    const std::uint64_t chunk = chunkLength(unit);
    std::unique_ptr<byte[]> buffer(new byte[chunk]);
    for (;;) {
        const Piece piece = nextPiece(in, buffer.get(), chunk, static_cast<std::size_t>(unit));
        if (piece.length == 0) break;
        const std::size_t whole = static_cast<std::size_t>(piece.length / unit * unit);
        if (whole > 0) _encrypt(piece.bytes, buffer.get(), whole);
        if (piece.length > whole) _encrypt(piece.bytes + whole, buffer.get() + whole, piece.length - whole);
        if (!writeBytes(out, buffer.get(), piece.length)) return refuseOutput();
    }
    return true;
}

void ZELStreamCipher::_encrypt(const byte*, byte*, std::uint64_t) const {}

void ZELStreamCipher::_readableDescription(std::ostream& stream) const {
    ZELBaseEncryptor::_readableDescription(stream);
    stream << "<symmetric>" << (isSymmetric() ? "YES" : "NO") << "</symmetric>\n";
}

}  // namespace ZELEncryption
}  // namespace ZEL
