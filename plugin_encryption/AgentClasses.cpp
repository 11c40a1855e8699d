// The stub class and the four agents: the members common to every digest and cipher, written
// once and serving every algorithm class.
#include <sys/stat.h>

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

REALstring rawString(const char* text) { return REALBuildString(text, static_cast<std::int32_t>(std::strlen(text))); }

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
bool cipherFiles(Self self, REALfolderItem input, REALfolderItem output, bool decrypt) {
    return withNative<ZELBaseEncryptor>(self, [&](ZELBaseEncryptor& cipher) {
        if (input == nullptr || output == nullptr) return false;
        const auto inPath = pathOf(input);
        const auto outPath = pathOf(output);
        if (inPath == nullptr || outPath == nullptr || inPath->length() == 0 || outPath->length() == 0 ||
            sameFile(*inPath, *outPath))
            return false;
        InputFile in(inPath->data());
        if (!in.stream()) return false;
        ZELOutputFile out(outPath->data());
        const bool done = decrypt ? cipher.decrypt(in.stream(), out.stream()) : cipher.encrypt(in.stream(), out.stream());
        return done && in.readAsOpened() && out.commit();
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

REALstring ZELPlgHashingAgentNameGet(Self self, std::int32_t) {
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
// whole, a file that changed while it was read, and a digest without key.
REALmemoryBlock ZELPlgHashingAgentEncryptFile(Self self, REALfolderItem file) {
    return withNative<ZELHashEncryption>(self, [file](ZELHashEncryption& digest) -> REALmemoryBlock {
        if (file == nullptr || !digest.isValid()) return nullptr;
        const auto path = pathOf(file);
        if (path == nullptr || path->length() == 0) return nullptr;
        InputFile input(path->data());
        if (!input.stream()) return nullptr;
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
        return input.readAsOpened() ? memoryBlockOf(result) : nullptr;
    });
}

REALproperty kHashingProperties[] = {
    {"algorithmName as string", bound(ZELPlgHashingAgentNameGet), nullptr, 0, kREALConsoleSafe},
};

REALmethodDefinition kHashingMethods[] = {
    {bound(ZELPlgHashingAgentEncrypt),     "encrypt(data as memoryblock) as memoryblock", kREALConsoleSafe},
    {bound(ZELPlgHashingAgentEncryptFile), "encrypt(f as folderitem) as memoryblock",     kREALConsoleSafe},
};

// ---- ZELPlgCipherAgent --------------------------------------------------------------------------

REALstring ZELPlgCipherAgentStringGet(Self self, std::int32_t param) {
    return withNative<ZELBaseEncryptor>(self, [param](ZELBaseEncryptor& cipher) {
        return param == 0 ? rawString(cipher.algorithmName())
                          : ZELRSPluginUtils::bufferToRealString(cipher.key(), kREALEncodingUTF8);
    });
}

void ZELPlgCipherAgentKeySet(Self self, std::int32_t, REALstring key) {
    withNative<ZELBaseEncryptor>(self, [key](ZELBaseEncryptor& cipher) {
        if (const auto bytes = keyBytes(key)) cipher.key(*bytes);
    });
}

bool ZELPlgCipherAgentUseIVGet(Self self, std::int32_t) {
    return withNative<ZELBaseEncryptor>(self, [](ZELBaseEncryptor& cipher) { return cipher.useInitializationVectors(); });
}

std::int32_t ZELPlgCipherAgentMaxKeyBitsGet(Self self, std::int32_t) {
    return withNative<ZELBaseEncryptor>(
        self, [](ZELBaseEncryptor& cipher) { return static_cast<std::int32_t>(cipher.maxKeyBitsSize()); });
}

REALmemoryBlock ZELPlgCipherAgentEncrypt(Self self, REALmemoryBlock data) { return cipherMemoryBlock(self, data, false); }
REALmemoryBlock ZELPlgCipherAgentDecrypt(Self self, REALmemoryBlock data) { return cipherMemoryBlock(self, data, true); }
bool ZELPlgCipherAgentEncryptFile(Self self, REALfolderItem in, REALfolderItem out) { return cipherFiles(self, in, out, false); }
bool ZELPlgCipherAgentDecryptFile(Self self, REALfolderItem in, REALfolderItem out) { return cipherFiles(self, in, out, true); }

REALproperty kCipherProperties[] = {
    {"algorithmName as string",             bound(ZELPlgCipherAgentStringGet),     nullptr,                        0, kREALConsoleSafe},
    {"useInitializationVectors as boolean", bound(ZELPlgCipherAgentUseIVGet),      nullptr,                        0, kREALConsoleSafe},
    {"maxKeyBitsLen as integer",            bound(ZELPlgCipherAgentMaxKeyBitsGet), nullptr,                        0, kREALConsoleSafe},
    {"key as string",                       bound(ZELPlgCipherAgentStringGet),     bound(ZELPlgCipherAgentKeySet), 1, kREALConsoleSafe},
};

REALmethodDefinition kCipherMethods[] = {
    {bound(ZELPlgCipherAgentEncrypt),     "encrypt(data as memoryblock) as memoryblock",                 kREALConsoleSafe},
    {bound(ZELPlgCipherAgentDecrypt),     "decrypt(data as memoryblock) as memoryblock",                 kREALConsoleSafe},
    {bound(ZELPlgCipherAgentEncryptFile), "encrypt(fIn as folderitem,fOut as folderitem) as boolean",    kREALConsoleSafe},
    {bound(ZELPlgCipherAgentDecryptFile), "decrypt(fIn as folderitem,fOut as folderitem) as boolean",    kREALConsoleSafe},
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
    {bound(ZELPlgStreamCipherEncryptInPlace), "encryptInPlace(data as ZELPlgBuffer)", kREALConsoleSafe},
    {bound(ZELPlgStreamCipherDecryptInPlace), "decryptInPlace(data as ZELPlgBuffer)", kREALConsoleSafe},
};

// ---- ZELPlgBlockCipher --------------------------------------------------------------------------

enum BlockProperty : std::int32_t { kKeyBits = 0, kMode = 1, kBlockBits = 2 };

std::int32_t ZELPlgBlockCipherIntGet(Self self, std::int32_t param) {
    return withNative<ZELBlockCipher>(self, [param](ZELBlockCipher& cipher) -> std::int32_t {
        switch (param) {
            case kKeyBits: return static_cast<std::int32_t>(cipher.keySize());
            case kMode: return cipher.mode();
            default: return static_cast<std::int32_t>(cipher.blockSize());
        }
    });
}

void ZELPlgBlockCipherIntSet(Self self, std::int32_t param, std::int32_t value) {
    withNative<ZELBlockCipher>(self, [param, value](ZELBlockCipher& cipher) {
        if (param == kKeyBits)
            cipher.keySize(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));  // negatives never fit
        else if (param == kMode && cipher._isModeAvailable(value))
            cipher.mode(value);
    });
}

REALproperty kBlockProperties[] = {
    {"keyBitsLen as integer",   bound(ZELPlgBlockCipherIntGet), bound(ZELPlgBlockCipherIntSet), kKeyBits,   kREALConsoleSafe},
    {"mode as integer",         bound(ZELPlgBlockCipherIntGet), bound(ZELPlgBlockCipherIntSet), kMode,      kREALConsoleSafe},
    {"blockBitsLen as integer", bound(ZELPlgBlockCipherIntGet), nullptr,                        kBlockBits, kREALConsoleSafe},
};

REALconstant kBlockConstants[] = {
    {"mode_ECB = 1"},
    {"mode_CBC = 2"},
    {"mode_CFB = 3"},
};

}  // namespace

REALclassDefinition ZELPlgStubClass = {
    kREALPluginVersion, "__ZELPlgEncryptionStubObject", nullptr, sizeof(ZELPlgObjectData), 0, nullptr, nullptr,
    nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, kREALConsoleSafe,
};

REALclassDefinition ZELPlgHashingAgent = {
    kREALPluginVersion, "ZELPlgHashingAgent", "ZELPlgObject", 0, 0, nullptr, nullptr,
    kHashingProperties, REALcountOf(kHashingProperties), kHashingMethods, REALcountOf(kHashingMethods),
    nullptr, 0, nullptr, 0, nullptr, kREALConsoleSafe,
};

REALclassDefinition ZELPlgCipherAgent = {
    kREALPluginVersion, "ZELPlgCipherAgent", "ZELPlgObject", 0, 0, nullptr, nullptr,
    kCipherProperties, REALcountOf(kCipherProperties), kCipherMethods, REALcountOf(kCipherMethods),
    nullptr, 0, nullptr, 0, nullptr, kREALConsoleSafe,
};

REALclassDefinition ZELPlgStreamCipher = {
    kREALPluginVersion, "ZELPlgStreamCipher", "ZELPlgCipherAgent", 0, 0, nullptr, nullptr,
    nullptr, 0, kStreamMethods, REALcountOf(kStreamMethods),
    nullptr, 0, nullptr, 0, nullptr, kREALConsoleSafe,
};

REALclassDefinition ZELPlgBlockCipher = {
    kREALPluginVersion, "ZELPlgBlockCipher", "ZELPlgCipherAgent", 0, 0, nullptr, nullptr,
    kBlockProperties, REALcountOf(kBlockProperties), nullptr, 0,
    nullptr, 0, kBlockConstants, REALcountOf(kBlockConstants), nullptr, kREALConsoleSafe,
};

}  // namespace ZELRSTUDIO
}  // namespace ZEL
