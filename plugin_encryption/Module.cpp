// Module ZELPlgEncryption: the fifteen checksums over memory blocks, files and buffers.

#include "EncryptionClasses.h"
#include "ZELCRC.h"

namespace ZEL {
namespace ZELRSTUDIO {

namespace {

using namespace ZELEncryption;

// The checksum a type selects; nil for a type of none, those beyond 32 bits included.
std::unique_ptr<ZELObject> checksumFor(RBInteger crcType) {
    const auto selector = narrowed<std::int32_t>(crcType);
    return std::unique_ptr<ZELObject>(selector ? makeChecksum(*selector) : nullptr);
}

std::uint64_t bufferChecksum(const ZELRawData& data, RBInteger crcType) {
    const auto checksum = checksumFor(crcType);
    return checksum == nullptr ? 0 : checksumValue(*checksum, data);
}

std::uint64_t ZELPlgEncryptionCrcMemoryBlock(REALmemoryBlock data, RBInteger crcType) {
    const std::unique_ptr<ZELRawData> bytes(ZELRSPluginUtils::rawDataFromMemoryBlock(data, true));
    return bytes == nullptr ? 0 : bufferChecksum(*bytes, crcType);
}

std::uint64_t ZELPlgEncryptionCrcFile(REALfolderItem file, RBInteger crcType) {
    const std::unique_ptr<ZELCString> path(ZELRSPluginUtils::realFolderitemToSystemPath(file));
    if (path == nullptr || path->length() == 0) return 0;
    InputFile input(path->data());
    const auto checksum = checksumFor(crcType);
    if (checksum == nullptr) return 0;
    const std::uint64_t value = checksumValue(*checksum, input.stream());
    return input.readAsOpened() ? value : 0;
}

std::uint64_t ZELPlgEncryptionCrcBuffer(REALobject data, RBInteger crcType) {
    const ZELRawData* buffer = nativeOf<ZELRawData>(data);
    return buffer == nullptr ? 0 : bufferChecksum(*buffer, crcType);
}

// The extending forms are global: host code calls them without the module's name.
constexpr std::uint32_t kGlobal = kConsoleSafe | REALScopeGlobal;

REALmethodDefinition kMethods[] = {
    method(bound(ZELPlgEncryptionCrcMemoryBlock), "crc(extends data as memoryblock,crcType as integer) as UInt64", kGlobal),
    method(bound(ZELPlgEncryptionCrcFile),        "crc(extends f as folderitem,crcType as integer) as UInt64", kGlobal),
    method(bound(ZELPlgEncryptionCrcBuffer),      "crc(data as ZELPlgBuffer,crcType as integer) as UInt64"),
};

REALconstant kConstants[] = {
    constant("pluginVersion = 100"),
    constant("pluginVersionStr = \"1.0.0\""),
    constant("crc_ccitt_8 = 1"),
    constant("crc_ccitt_8_rev = 2"),
    constant("crc_16 = 3"),
    constant("crc_16_rev = 4"),
    constant("crc_arc_16 = 5"),
    constant("crc_ccitt_16 = 6"),
    constant("crc_zmodem = 7"),
    constant("crc_kermit = 8"),
    constant("crc_lha = 9"),
    constant("crc_32 = 10"),
    constant("crc_32_rev = 11"),
    constant("crc_bzip = 12"),
    constant("crc_jam = 13"),
    constant("crc_64 = 14"),
    constant("crc_adler_32 = 15"),
};

}  // namespace

REALmoduleDefinition ZELPlgEncryption = moduleRecord("ZELPlgEncryption", kMethods, kConstants);

}  // namespace ZELRSTUDIO
}  // namespace ZEL
