// The plugin libraries as a host's loader sees them, on every platform they are built for (under
// wine64 for Windows): what the library exports and imports, every record the plugins register,
// and a few bound functions called with a known answer.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "MiniHost.h"
#include "TestSupport.h"
#include "expected_records.h"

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
        for (std::size_t i = 0; i < definition->methodCount; ++i)
            if (declaration == definition->methods[i].declaration)
                return reinterpret_cast<void*>(definition->methods[i].function);
    }
    return nullptr;
}

std::string text(const char* characters) { return characters != nullptr ? characters : ""; }

bool isConstructor(const REALmethodDefinition& method) {
    return text(method.declaration).rfind("Constructor(", 0) == 0;
}

void listMethods(std::vector<std::string>& lines, const char* kind, const REALmethodDefinition* methods,
                 std::size_t count, bool constructors) {
    for (std::size_t i = 0; i < count; ++i)
        if (isConstructor(methods[i]) == constructors) lines.push_back(kind + (" " + text(methods[i].declaration)));
}

// What the plugins registered, one line per record and member, in the form ExpectedRecords.cmake
// writes the recorded listing in.
std::vector<std::string> registeredRecords(const MiniHost& plugins) {
    std::vector<std::string> lines;
    for (const std::string& name : plugins.registrationOrder()) {
        for (const REALinterfaceDefinition* i : plugins.interfaces()) {
            if (name != i->name) continue;
            lines.push_back("interface " + name);
            listMethods(lines, "method", i->methods, i->methodCount, false);
        }
        for (const REALmoduleDefinition* m : plugins.modules()) {
            if (name != m->name) continue;
            lines.push_back("module " + name);
            listMethods(lines, "method", m->methods, m->methodCount, false);
        }
        for (const REALclassDefinition* c : plugins.classes()) {
            if (name != c->name) continue;
            lines.push_back("class " + name + " : " + text(c->superName));
            listMethods(lines, "constructor", c->methods, c->methodCount, true);
            listMethods(lines, "method", c->methods, c->methodCount, false);
            listMethods(lines, "shared", c->sharedMethods, c->sharedMethodCount, false);
            for (std::size_t i = 0; i < c->propertyCount; ++i) {
                const REALproperty& p = c->properties[i];
                lines.push_back("property " + text(p.name) + " as " + text(p.type) + " param " +
                                std::to_string(p.param) + (p.setter != nullptr ? " read-write" : " read-only"));
            }
        }
    }
    return lines;
}

void checkFunctions(const std::string& owner, const REALmethodDefinition* methods, std::size_t count,
                    bool functionsRequired) {
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ(methods[i].function != nullptr, functionsRequired) << owner << "." << text(methods[i].declaration);
}

}  // namespace

TEST(PluginLoader, BothPluginsLoadAndAskOnlyForWhatTheHostAnswers) {
    MiniHost& plugins = host();
    EXPECT_EQ(plugins.versions(), (std::vector<std::int32_t>{kCurrentREALControlVersion, kCurrentREALControlVersion}));
    EXPECT_TRUE(plugins.refusals().empty()) << plugins.refusals().front();
    for (const std::string& name : plugins.missingFunctions()) ADD_FAILURE() << "asked for host function " << name;
    EXPECT_NE(plugins.findClass("ZELPlgAES"), nullptr);
    EXPECT_NE(plugins.findClass("ZELPlgBuffer"), nullptr);
}

// The same classes, interfaces and modules, members, declarations and order as the recorded
// listing of the published surface.
TEST(PluginLoader, RegisteredRecordsMatchThePublishedListing) {
    const std::vector<std::string> expected(std::begin(kExpectedRecords), std::end(kExpectedRecords));
    const std::vector<std::string> registered = registeredRecords(host());
    for (std::size_t i = 0; i < std::min(expected.size(), registered.size()); ++i)
        ASSERT_EQ(registered[i], expected[i]) << "line " << i;
    EXPECT_EQ(registered.size(), expected.size());
}

// Every bound member has a function, the data blocks sit where the host put them, and every root
// class's block at the same offset.
TEST(PluginLoader, RecordsHaveTheirFunctionsAndDataOffsets) {
    MiniHost& plugins = host();
    ASSERT_FALSE(plugins.classes().empty());
    for (const REALclassDefinition* c : plugins.classes()) {
        const std::string name = c->name;
        checkFunctions(name, c->methods, c->methodCount, true);
        checkFunctions(name, c->sharedMethods, c->sharedMethodCount, true);
        for (std::size_t i = 0; i < c->propertyCount; ++i) EXPECT_NE(c->properties[i].getter, nullptr) << name;
        EXPECT_EQ(c->forSystemUse, plugins.findClass(name)->dataOffset) << name;
        if (c->superName == nullptr || *c->superName == 0) {
            EXPECT_EQ(c->forSystemUse, kInstanceHeaderSize) << name;
        }
    }
    for (const REALmoduleDefinition* m : plugins.modules()) checkFunctions(m->name, m->methods, m->methodCount, true);
    for (const REALinterfaceDefinition* i : plugins.interfaces())
        checkFunctions(i->name, i->methods, i->methodCount, false);
}

// FIPS-197 appendix C.1, through the class as host code uses it: Constructor(key), mode = ECB,
// encrypt(memoryblock).
TEST(PluginLoader, AesGivesThePublishedAnswer) {
    MiniHost& plugins = host();
    const std::size_t liveBefore = plugins.liveObjects();
    using Construct = void (*)(REALobject, REALstring);
    using SetInteger = void (*)(REALobject, RBInteger, RBInteger);
    using Crypt = REALmemoryBlock (*)(REALobject, REALmemoryBlock);
    const auto construct = reinterpret_cast<Construct>(plugins.method("ZELPlgAES", "Constructor(key as string)"));
    const auto encrypt =
        reinterpret_cast<Crypt>(plugins.method("ZELPlgAES", "encrypt(data as memoryblock) as memoryblock"));
    const REALproperty* mode = plugins.property("ZELPlgAES", "mode");
    ASSERT_TRUE(construct != nullptr && encrypt != nullptr && mode != nullptr && mode->setter != nullptr);

    REALobject aes = plugins.newInstance("ZELPlgAES");
    REALstring key = plugins.string(unhex("000102030405060708090a0b0c0d0e0f"));
    construct(aes, key);
    reinterpret_cast<SetInteger>(mode->setter)(aes, mode->param, 1);  // ECB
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
    using Crc = std::uint64_t (*)(REALmemoryBlock, RBInteger);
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
