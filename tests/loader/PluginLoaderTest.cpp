// The plugin libraries as a host's loader sees them, on every platform they are built for (under
// wine64 for Windows): what the library exports and imports, every record the plugins register,
// and a few bound functions called with a known answer.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MiniHost.h"
#include "TestSupport.h"

using namespace zeltest;

namespace {

// Both plugins, the base plugin first (the encryption plugin looks up its classes), loaded once:
// the glue of a plugin accepts one REALPluginMain per process.
MiniHost& host() {
    static MiniHost* loaded = [] {
        auto* made = new MiniHost;
        EXPECT_TRUE(made->load(ZEL_FOUNDATION_PLUGIN)) << made->why();
        EXPECT_TRUE(made->load(ZEL_CIPHERKIT_PLUGIN)) << made->why();
        return made;
    }();
    return *loaded;
}

std::string hex(const std::string& bytes) {
    return toHex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string unhex(const std::string& text) {
    const Bytes bytes = fromHex(text);
    return std::string(bytes.begin(), bytes.end());
}

void* moduleMethod(const std::string& module, const std::string& declaration) {
    for (const REALmoduleDefinition* definition : host().modules()) {
        if (module != definition->name) continue;
        for (std::uint32_t i = 0; i < definition->methodCount; ++i)
            if (declaration == definition->methods[i].declaration) return definition->methods[i].function;
    }
    return nullptr;
}

// A declaration as the host parses it: a name, then a balanced parameter list for a method.
bool wellFormedMethod(const char* declaration) {
    if (declaration == nullptr) return false;
    const std::string text = declaration;
    const std::size_t open = text.find('('), close = text.rfind(')');
    return open != std::string::npos && open > 0 && close != std::string::npos && close > open;
}

bool wellFormedProperty(const char* declaration) {
    return declaration != nullptr && std::string(declaration).find(" as ") != std::string::npos;
}

bool wellFormedConstant(const char* declaration) {
    return declaration != nullptr && std::strchr(declaration, '=') != nullptr;
}

void checkMethods(const std::string& owner, const REALmethodDefinition* methods, std::uint32_t count,
                  bool functionsRequired) {
    for (std::uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(owner + "." + (methods[i].declaration ? methods[i].declaration : "(none)"));
        EXPECT_TRUE(wellFormedMethod(methods[i].declaration));
        EXPECT_EQ(methods[i].function != nullptr, functionsRequired);
    }
}

}  // namespace

TEST(PluginLoader, BothPluginsLoadAndReportTheInterfaceVersion) {
    MiniHost& plugins = host();
    EXPECT_EQ(plugins.versions(), (std::vector<std::int32_t>{kREALPluginVersion, kREALPluginVersion}));
    EXPECT_TRUE(plugins.refusals().empty()) << plugins.refusals().front();
    EXPECT_NE(plugins.findClass("ZELPlgAES"), nullptr);
    EXPECT_NE(plugins.findClass("ZELPlgBuffer"), nullptr);
}

TEST(PluginLoader, EveryRegisteredRecordIsWellFormed) {
    MiniHost& plugins = host();
    ASSERT_FALSE(plugins.classes().empty());
    for (const REALclassDefinition* c : plugins.classes()) {
        const std::string name = c->name;
        checkMethods(name, c->methods, c->methodCount, true);
        checkMethods(name, c->sharedMethods, c->sharedMethodCount, true);
        for (std::uint32_t i = 0; i < c->propertyCount; ++i) {
            SCOPED_TRACE(name + "." + (c->properties[i].declaration ? c->properties[i].declaration : "(none)"));
            EXPECT_TRUE(wellFormedProperty(c->properties[i].declaration));
            EXPECT_NE(c->properties[i].getter, nullptr);
        }
        for (std::uint32_t i = 0; i < c->constantCount; ++i)
            EXPECT_TRUE(wellFormedConstant(c->constants[i].declaration)) << name;
        EXPECT_EQ(c->dataOffset % 16, 0u) << name;
    }
    ASSERT_FALSE(plugins.modules().empty());
    for (const REALmoduleDefinition* m : plugins.modules()) {
        checkMethods(m->name, m->methods, m->methodCount, true);
        for (std::uint32_t i = 0; i < m->constantCount; ++i)
            EXPECT_TRUE(wellFormedConstant(m->constants[i].declaration)) << m->name;
    }
    for (const REALinterfaceDefinition* i : plugins.interfaces()) checkMethods(i->name, i->methods, i->methodCount, false);
}

// FIPS-197 appendix C.1, through the class as host code uses it: Constructor(key), mode = ECB,
// encrypt(memoryblock).
TEST(PluginLoader, AesGivesThePublishedAnswer) {
    MiniHost& plugins = host();
    const std::size_t liveBefore = plugins.liveObjects();
    using Construct = void (*)(REALobject, REALstring);
    using SetInteger = void (*)(REALobject, std::int32_t, std::int32_t);
    using Crypt = REALmemoryBlock (*)(REALobject, REALmemoryBlock);
    const auto construct = reinterpret_cast<Construct>(plugins.method("ZELPlgAES", "Constructor(key as string)"));
    const auto encrypt =
        reinterpret_cast<Crypt>(plugins.method("ZELPlgAES", "encrypt(data as memoryblock) as memoryblock"));
    const REALproperty* mode = plugins.property("ZELPlgAES", "mode as integer");
    ASSERT_TRUE(construct != nullptr && encrypt != nullptr && mode != nullptr && mode->setter != nullptr);

    REALobject aes = plugins.newInstance("ZELPlgAES");
    REALstring key = plugins.string(unhex("000102030405060708090a0b0c0d0e0f"));
    construct(aes, key);
    reinterpret_cast<SetInteger>(mode->setter)(aes, mode->param, 1);
    REALmemoryBlock plain = plugins.memoryBlock(unhex("00112233445566778899aabbccddeeff"));
    REALmemoryBlock cipher = encrypt(aes, plain);
    const std::string bytes = plugins.bytesOf(cipher);
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(hex(bytes.substr(0, 16)), "69c4e0d86a7b0430d8cdb78070b4c55a");
    for (REALobject object : {aes, plain, cipher}) plugins.release(object);
    plugins.release(key);
    EXPECT_EQ(plugins.liveObjects(), liveBefore);
}

TEST(PluginLoader, Sha256GivesThePublishedDigest) {
    MiniHost& plugins = host();
    using Construct = void (*)(REALobject);
    using Digest = REALmemoryBlock (*)(REALobject, REALmemoryBlock);
    const auto construct = reinterpret_cast<Construct>(plugins.method("ZELPlgSHA256", "Constructor()"));
    const auto digest =
        reinterpret_cast<Digest>(plugins.method("ZELPlgSHA256", "encrypt(data as memoryblock) as memoryblock"));
    ASSERT_TRUE(construct != nullptr && digest != nullptr);
    REALobject sha = plugins.newInstance("ZELPlgSHA256");
    construct(sha);
    REALmemoryBlock message = plugins.memoryBlock("abc");
    REALmemoryBlock result = digest(sha, message);
    EXPECT_EQ(hex(plugins.bytesOf(result)), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    for (REALobject object : {sha, message, result}) plugins.release(object);
}

// The module's crc over a memory block, for the CRC-32 and Adler-32 check values.
TEST(PluginLoader, ChecksumsGiveTheirCheckValues) {
    MiniHost& plugins = host();
    using Crc = std::uint64_t (*)(REALmemoryBlock, std::int32_t);
    const auto crc = reinterpret_cast<Crc>(
        moduleMethod("ZELPlgEncryption", "crc(extends data as memoryblock,crcType as integer) as UInt64"));
    ASSERT_NE(crc, nullptr);
    REALmemoryBlock check = plugins.memoryBlock("123456789");
    EXPECT_EQ(crc(check, 10), 0xCBF43926u);  // crc_32
    EXPECT_EQ(crc(check, 15), 0x091E01DEu);  // crc_adler_32
    plugins.release(check);
}

#ifdef _WIN32
namespace {

// The export and import directories of a loaded DLL.
struct PeDirectories {
    std::vector<std::string> exports;
    std::vector<std::string> imports;
};

PeDirectories directoriesOf(const void* library) {
    PeDirectories found;
    const auto* base = static_cast<const std::uint8_t*>(library);
    if (base == nullptr) return found;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& exportEntry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (exportEntry.Size != 0) {
        const auto* directory = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + exportEntry.VirtualAddress);
        const auto* names = reinterpret_cast<const DWORD*>(base + directory->AddressOfNames);
        for (DWORD i = 0; i < directory->NumberOfNames; ++i)
            found.exports.emplace_back(reinterpret_cast<const char*>(base + names[i]));
    }
    const IMAGE_DATA_DIRECTORY& importEntry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + importEntry.VirtualAddress);
         importEntry.Size != 0 && entry->Name != 0; ++entry)
        found.imports.emplace_back(reinterpret_cast<const char*>(base + entry->Name));
    return found;
}

bool isSystemLibrary(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const kSystem[] = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll",
                                          "ntdll.dll",    "bcrypt.dll", "ws2_32.dll"};
    for (const char* system : kSystem)
        if (name == system) return true;
    return name.rfind("api-ms-win-", 0) == 0;
}

}  // namespace

TEST(PluginLoader, DllsExportOnlyTheEntryAndImportOnlySystemLibraries) {
    ASSERT_EQ(host().libraries().size(), 2u);
    for (const void* library : host().libraries()) {
        const PeDirectories directories = directoriesOf(library);
        EXPECT_EQ(directories.exports, std::vector<std::string>{"REALPluginMain"});
        ASSERT_FALSE(directories.imports.empty());
        for (const std::string& library : directories.imports) EXPECT_TRUE(isSystemLibrary(library)) << library;
    }
}
#endif
