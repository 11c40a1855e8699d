// The stub class and the four agents: the members common to every digest and cipher, written
// once and serving every algorithm class.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "EncryptionClasses.h"
#include "ZELCoreEncryption.h"
#include "ZELCoreHashing.h"

namespace ZEL {
namespace ZELRSTUDIO {

namespace {

using namespace ZELEncryption;
using Self = REALobject;

// Host strings of text bytes, with no encoding set.
REALstring rawString(const char* text) {
    return ZELRSPluginUtils::buildString(text, std::strlen(text), kREALTextEncodingUnknown);
}

// The result bytes as a new host memory block; nil for an empty result.
REALmemoryBlock memoryBlockOf(const ZELRawData& bytes) {
    return ZELRSPluginUtils::createMemoryBlock(bytes.length(), bytes.data(), false);
}

std::unique_ptr<ZELRawData> wrappedBytes(REALmemoryBlock block) {
    return std::unique_ptr<ZELRawData>(ZELRSPluginUtils::rawDataFromMemoryBlock(block, true));
}

std::unique_ptr<ZELCString> pathOf(REALfolderItem item) {
    return std::unique_ptr<ZELCString>(ZELRSPluginUtils::realFolderitemToSystemPath(item));
}

// Two paths naming one file (the same text, or the same device and inode).
bool sameFile(const ZELCString& a, const ZELCString& b) {
    if (std::strcmp(a.data(), b.data()) == 0) return true;
    struct stat first {}, second {};
    return ::stat(a.data(), &first) == 0 && ::stat(b.data(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The file forms. The output is never opened when it names the input, so the input is never
// destroyed. The output is written beside its place and put there only when the whole job
// succeeded: the input read whole as it was when opened, and every byte written.
//
// Every refusal goes through the engine's check of the streams, which says which side failed:
// invalidSourceErr for an input that is missing, cannot be read or is a folder, invalidDestErr for
// an output that cannot be written. An output that failed also leaves the system's reason in
// errno, as a failed system call does (ENOSPC for a full disk), for a caller that reports it.
bool cipherFiles(Self self, REALfolderItem input, REALfolderItem output, bool decrypt) {
    return withNative<ZELBaseEncryptor>(self, [&](ZELBaseEncryptor& cipher) {
        const auto inPath = input != nullptr ? pathOf(input) : nullptr;
        const auto outPath = output != nullptr ? pathOf(output) : nullptr;
        const bool named = inPath != nullptr && inPath->length() > 0 && outPath != nullptr && outPath->length() > 0;
        // Unnamed files are opened as nil paths: streams in a failed state.
        InputFile in(inPath != nullptr && inPath->length() > 0 ? inPath->data() : nullptr);
        const bool opensOutput = named && in.stream() && !sameFile(*inPath, *outPath);
        ZELOutputFile out(opensOutput ? outPath->data() : nullptr);
        const auto failed = [&]() {
            if (cipher.error() == invalidDestErr) errno = opensOutput ? out.error() : 0;
            return false;
        };
        const auto refused = [&](std::ios::iostate inputState, std::ios::iostate outputState) {
            in.stream().setstate(inputState);
            out.stream().setstate(outputState);
            cipher._checkIOStreams(in.stream(), out.stream());
            return failed();
        };
        if (!in.stream() || !out.stream()) return refused(std::ios::goodbit, std::ios::goodbit);
        const bool done = decrypt ? cipher.decrypt(in.stream(), out.stream()) : cipher.encrypt(in.stream(), out.stream());
        if (!done) return failed();
        if (!in.readAsOpened()) return refused(std::ios::failbit, std::ios::goodbit);
        if (!out.commit()) return refused(std::ios::goodbit, std::ios::badbit);
        return true;
    });
}

// The result is written straight into the new host block: no copy of it is made.
REALmemoryBlock cipherMemoryBlock(Self self, REALmemoryBlock data, bool decrypt) {
    return withNative<ZELBaseEncryptor>(self, [data, decrypt](ZELBaseEncryptor& cipher) -> REALmemoryBlock {
        const auto input = wrappedBytes(data);
        const std::uint64_t length = input != nullptr ? cipher.resultLength(*input, decrypt) : 0;
        REALmemoryBlock block = length > 0 ? ZELRSPluginUtils::createMemoryBlock(length, nullptr, false) : nullptr;
        if (block == nullptr) return nullptr;
        ZELRawData output(ZELExtent(reinterpret_cast<std::intptr_t>(ZELRSPluginUtils::memoryBlockBytes(block)),
                                    static_cast<std::int64_t>(length)),
                          false);
        if (cipher.encryptInto(*input, output, decrypt)) return block;
        REALUnlockObject(block);
        return nullptr;
    });
}

// ---- ZELPlgHashingAgent -------------------------------------------------------------------------

REALstring ZELPlgHashingAgentNameGet(Self self, RBInteger) {
    return withNative<ZELHashEncryption>(self, [](ZELHashEncryption& h) { return rawString(h.algorithmName()); });
}

// The digest of the empty message is a value like any other: an empty memory block is digested
// (only a nil one answers nil).
REALmemoryBlock ZELPlgHashingAgentEncrypt(Self self, REALmemoryBlock data) {
    return withNative<ZELHashEncryption>(self, [data](ZELHashEncryption& digest) -> REALmemoryBlock {
        if (data == nullptr || !REALObjectIsA(data, ZELRSPluginUtils::classReferenceForName("MemoryBlock")))
            return nullptr;
        const auto input = wrappedBytes(data);
        return memoryBlockOf(digest.encrypt(input != nullptr ? *input : ZELRawData()));
    });
}

// Our addition beside the memory-block form: the digest of a file of any size, read a chunk at a
// time. Nil, as from the other file members, for a folder, a file that cannot be opened or read
// whole, a file that changed while it was read (these with invalidSourceErr), and a digest
// without key.
REALmemoryBlock ZELPlgHashingAgentEncryptFile(Self self, REALfolderItem file) {
    return withNative<ZELHashEncryption>(self, [file](ZELHashEncryption& digest) -> REALmemoryBlock {
        if (!digest.isValid()) return nullptr;
        // Bytes that cannot be read spoil the message, which leaves invalidSourceErr.
        const auto refuse = [&digest]() -> REALmemoryBlock {
            if (!digest.isHashing()) digest.start();
            digest.feed(nullptr, 1);
            digest.finish();
            return nullptr;
        };
        const auto path = file != nullptr ? pathOf(file) : nullptr;
        if (path == nullptr || path->length() == 0) return refuse();
        InputFile input(path->data());
        if (!input.stream()) return refuse();
        // Left uninitialised: zeroing a megabyte would cost a small file more than digesting it.
        constexpr std::size_t kChunk = std::size_t{1} << 20;
        const std::unique_ptr<char[]> chunk(new char[kChunk]);
        digest.start();
        while (input.stream()) {
            input.stream().read(chunk.get(), static_cast<std::streamsize>(kChunk));
            digest.feed(reinterpret_cast<const std::uint8_t*>(chunk.get()),
                        static_cast<std::uint64_t>(input.stream().gcount()));
        }
        const ZELRawData& result = digest.finish();
        return input.readAsOpened() ? memoryBlockOf(result) : refuse();
    });
}

REALproperty kHashingProperties[] = {
    property("algorithmName", "string", bound(ZELPlgHashingAgentNameGet), nullptr, 0),
};

REALmethodDefinition kHashingMethods[] = {
    method(bound(ZELPlgHashingAgentEncrypt),     "encrypt(data as memoryblock) as memoryblock"),
    method(bound(ZELPlgHashingAgentEncryptFile), "encrypt(f as folderitem) as memoryblock"),
};

// ---- ZELPlgCipherAgent --------------------------------------------------------------------------

REALstring ZELPlgCipherAgentStringGet(Self self, RBInteger param) {
    return withNative<ZELBaseEncryptor>(self, [param](ZELBaseEncryptor& cipher) {
        return param == 0 ? rawString(cipher.algorithmName())
                          : ZELRSPluginUtils::bufferToRealString(cipher.key(), kREALTextEncodingUTF8);
    });
}

void ZELPlgCipherAgentKeySet(Self self, RBInteger, REALstring key) {
    withNative<ZELBaseEncryptor>(self, [key](ZELBaseEncryptor& cipher) {
        if (const auto bytes = keyBytes(key)) cipher.key(*bytes);
    });
}

bool ZELPlgCipherAgentUseIVGet(Self self, RBInteger) {
    return withNative<ZELBaseEncryptor>(self, [](ZELBaseEncryptor& cipher) { return cipher.useInitializationVectors(); });
}

RBInteger ZELPlgCipherAgentMaxKeyBitsGet(Self self, RBInteger) {
    return withNative<ZELBaseEncryptor>(self, [](ZELBaseEncryptor& cipher) { return RBInteger{cipher.maxKeyBitsSize()}; });
}

REALmemoryBlock ZELPlgCipherAgentEncrypt(Self self, REALmemoryBlock data) { return cipherMemoryBlock(self, data, false); }
REALmemoryBlock ZELPlgCipherAgentDecrypt(Self self, REALmemoryBlock data) { return cipherMemoryBlock(self, data, true); }
bool ZELPlgCipherAgentEncryptFile(Self self, REALfolderItem in, REALfolderItem out) { return cipherFiles(self, in, out, false); }
bool ZELPlgCipherAgentDecryptFile(Self self, REALfolderItem in, REALfolderItem out) { return cipherFiles(self, in, out, true); }

REALproperty kCipherProperties[] = {
    property("algorithmName", "string",             bound(ZELPlgCipherAgentStringGet), nullptr, 0),
    property("useInitializationVectors", "boolean", bound(ZELPlgCipherAgentUseIVGet), nullptr, 0),
    property("maxKeyBitsLen", "integer",            bound(ZELPlgCipherAgentMaxKeyBitsGet), nullptr, 0),
    property("key", "string",                       bound(ZELPlgCipherAgentStringGet), bound(ZELPlgCipherAgentKeySet), 1),
};

REALmethodDefinition kCipherMethods[] = {
    method(bound(ZELPlgCipherAgentEncrypt),     "encrypt(data as memoryblock) as memoryblock"),
    method(bound(ZELPlgCipherAgentDecrypt),     "decrypt(data as memoryblock) as memoryblock"),
    method(bound(ZELPlgCipherAgentEncryptFile), "encrypt(fIn as folderitem,fOut as folderitem) as boolean"),
    method(bound(ZELPlgCipherAgentDecryptFile), "decrypt(fIn as folderitem,fOut as folderitem) as boolean"),
};

// ---- ZELPlgStreamCipher -------------------------------------------------------------------------

void streamInPlace(Self self, REALobject data, bool decrypt) {
    withNative<ZELStreamCipher>(self, [data, decrypt](ZELStreamCipher& cipher) {
        ZELRawData* buffer = nativeOf<ZELRawData>(data);
        if (buffer == nullptr) return;
        if (decrypt)
            cipher.decryptBuffer(*buffer);
        else
            cipher.encryptBuffer(*buffer);
    });
}

void ZELPlgStreamCipherEncryptInPlace(Self self, REALobject data) { streamInPlace(self, data, false); }
void ZELPlgStreamCipherDecryptInPlace(Self self, REALobject data) { streamInPlace(self, data, true); }

REALmethodDefinition kStreamMethods[] = {
    method(bound(ZELPlgStreamCipherEncryptInPlace), "encryptInPlace(data as ZELPlgBuffer)"),
    method(bound(ZELPlgStreamCipherDecryptInPlace), "decryptInPlace(data as ZELPlgBuffer)"),
};

// ---- ZELPlgBlockCipher --------------------------------------------------------------------------

enum BlockProperty : std::int32_t { kKeyBits = 0, kMode = 1, kBlockBits = 2 };

RBInteger ZELPlgBlockCipherIntGet(Self self, RBInteger param) {
    return withNative<ZELBlockCipher>(self, [param](ZELBlockCipher& cipher) -> RBInteger {
        switch (param) {
            case kKeyBits: return static_cast<RBInteger>(cipher.keySize());
            case kMode: return cipher.mode();
            default: return static_cast<RBInteger>(cipher.blockSize());
        }
    });
}

// A key size is taken whole (negatives widened with their sign are never an available size); a mode
// beyond 32 bits is no mode.
void ZELPlgBlockCipherIntSet(Self self, RBInteger param, RBInteger value) {
    withNative<ZELBlockCipher>(self, [param, value](ZELBlockCipher& cipher) {
        if (param == kKeyBits) {
            cipher.keySize(static_cast<std::uint64_t>(value));
        } else if (param == kMode) {
            const auto mode = narrowed<std::int32_t>(value);
            if (mode && cipher._isModeAvailable(*mode)) cipher.mode(*mode);
        }
    });
}

REALproperty kBlockProperties[] = {
    property("keyBitsLen", "integer",   bound(ZELPlgBlockCipherIntGet), bound(ZELPlgBlockCipherIntSet), kKeyBits),
    property("mode", "integer",         bound(ZELPlgBlockCipherIntGet), bound(ZELPlgBlockCipherIntSet), kMode),
    property("blockBitsLen", "integer", bound(ZELPlgBlockCipherIntGet), nullptr, kBlockBits),
};

REALconstant kBlockConstants[] = {
    constant("mode_ECB = 1"),
    constant("mode_CBC = 2"),
    constant("mode_CFB = 3"),
};

}  // namespace

REALclassDefinition ZELPlgStubClass = ZELRSClassRecord("__ZELPlgEncryptionStubObject", nullptr)
    .data(sizeof(ZELPlgObjectData));

REALclassDefinition ZELPlgHashingAgent = ZELRSClassRecord("ZELPlgHashingAgent", "ZELPlgObject")
    .properties(kHashingProperties)
    .methods(kHashingMethods);

REALclassDefinition ZELPlgCipherAgent = ZELRSClassRecord("ZELPlgCipherAgent", "ZELPlgObject")
    .properties(kCipherProperties)
    .methods(kCipherMethods);

REALclassDefinition ZELPlgStreamCipher = ZELRSClassRecord("ZELPlgStreamCipher", "ZELPlgCipherAgent")
    .methods(kStreamMethods);

REALclassDefinition ZELPlgBlockCipher = ZELRSClassRecord("ZELPlgBlockCipher", "ZELPlgCipherAgent")
    .properties(kBlockProperties)
    .constants(kBlockConstants);

}  // namespace ZELRSTUDIO
}  // namespace ZEL
