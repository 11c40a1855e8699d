// Loading plugins: what they register and in which order, the checks a real host makes on every
// record, the double-load assertion, unloading, the exported symbols, and the API listing.
#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "Host.h"

using namespace ZEL::ZELHost;
using nlohmann::json;

namespace {

// The records the test kit plugin registers, in the order the host records them. The second-plugin
// test appends the stub plugin's records to this list, and the JSON listing test compares it with
// "registration_order".
const std::vector<std::string> kTestKitOrder = {"TKDescribable", "TKObject", "TKCounter", "TKModule",
                                                "TKHost"};

// The names of the symbols a shared library defines in its dynamic symbol table.
std::set<std::string> exportedSymbols(const std::string& path) {
    // Reads the whole file into memory in binary mode. A missing file gives an empty image, and
    // the size check below turns that into an empty set.
    std::ifstream file(path, std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    // An image shorter than a 64-bit ELF header yields no names, so the header fields below are
    // never read from a shorter buffer.
    if (image.size() < sizeof(Elf64_Ehdr)) return names;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
    // The section header table starts e_shoff bytes into the image and holds e_shnum entries.
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        // Only the dynamic symbol table counts, because it lists what the dynamic loader can
        // resolve from outside the library.
        if (sections[i].sh_type != SHT_DYNSYM) continue;
        // For a SHT_DYNSYM section, sh_link is the index of its string table, and each st_name
        // below is an offset into that table.
        const char* strings = image.data() + sections[sections[i].sh_link].sh_offset;
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
        // The entry count is the section size divided by the record size. For example, a 240-byte
        // section of 24-byte Elf64_Sym records holds 10 symbols.
        for (std::size_t s = 0; s < sections[i].sh_size / sizeof(Elf64_Sym); ++s) {
            const unsigned binding = ELF64_ST_BIND(symbols[s].st_info);
            // Undefined entries are imports the library needs, and local bindings cannot be seen
            // from other objects. So only defined global or weak symbols count as exports.
            if (symbols[s].st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK)) {
                names.insert(strings + symbols[s].st_name);
            }
        }
    }
    return names;
}

// Substring test, used where a message or listing is checked only in part.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

// A single clean load. It succeeds with no problems and records the kit's order. The plugin is
// listed by its file name, a lowercase lookup still finds TKCounter, and no SDK violations are
// recorded.
TEST(HostLoading, RecordsWhatAPluginRegistersInOrder) {
    Host host;
    // Printing the problems on failure shows why the load was refused.
    ASSERT_TRUE(host.load(TESTKIT_PLUGIN)) << ::testing::PrintToString(host.problems());
    EXPECT_TRUE(host.problems().empty());
    EXPECT_EQ(host.registrationOrder(), kTestKitOrder);
    EXPECT_EQ(host.plugins(), std::vector<std::string>{"libhost_testkit.so"});
    EXPECT_TRUE(host.isRegistered("tkcounter"));
    EXPECT_TRUE(host.violations().empty());
}

// The stub plugin depends on the test kit, so it loads second. Its three records follow the kit's
// five in the registration order.
TEST(HostLoading, SecondPluginSubclassesAndReachesTheFirst) {
    Host host;
    ASSERT_TRUE(host.load(TESTKIT_PLUGIN));
    ASSERT_TRUE(host.load(TESTSTUB_PLUGIN)) << ::testing::PrintToString(host.problems());
    std::vector<std::string> expected = kTestKitOrder;
    expected.insert(expected.end(), {"__TKStubObject", "TKForeign", "TKStubModule"});
    EXPECT_EQ(host.registrationOrder(), expected);

    const Value counter = host.create("TKCounter", {3});
    counter.set("value", 2.5);
    // The stub module reads a counter made by the other plugin. The id it finds equals the id the
    // object reports, and the value just set comes back unchanged.
    EXPECT_EQ(host.callModule("TKStubModule", "nativeIdOf", {counter}).asInt(), counter.get("id").asInt());
    EXPECT_DOUBLE_EQ(host.callModule("TKStubModule", "nativeValueOf", {counter}).asDouble(), 2.5);
    // Objects that are not counters give -1: here a memory block and a plain TKObject.
    EXPECT_EQ(host.callModule("TKStubModule", "nativeIdOf", {host.memoryBlock({1})}).asInt(), -1);
    EXPECT_EQ(host.callModule("TKStubModule", "nativeIdOf", {host.newInstance("TKObject")}).asInt(), -1);

    // A class of the second plugin derived from one of the first: inherited constructors, data
    // and methods, plus its own.
    const Value foreign = host.create("TKForeign", {4});
    // The count comes from the inherited Constructor(start as Integer), which gives 4 here.
    EXPECT_EQ(foreign.get("count").asInt(), 4);
    EXPECT_EQ(foreign.call("foreignId").asInt(), foreign.get("id").asInt());
    // describe is inherited unchanged, so its text still names TKCounter rather than TKForeign.
    EXPECT_EQ(foreign.call("describe").asString(), "TKCounter(4)");
    EXPECT_TRUE(foreign.isA("TKDescribable"));
    // The subclass's own constant, 4, sits alongside the data and methods it inherits.
    EXPECT_EQ(host.constant("TKForeign", "kItems").asInt(), 4);
    EXPECT_TRUE(host.violations().empty());
}

// Loaded alone, the stub plugin cannot resolve TKForeign's superclass. load returns false, and the
// single problem carries the library name as its prefix.
TEST(HostLoading, MissingSuperclassIsReported) {
    Host host;
    EXPECT_FALSE(host.load(TESTSTUB_PLUGIN));
    ASSERT_EQ(host.problems().size(), 1u);
    EXPECT_EQ(host.problems()[0],
              "libhost_teststub.so: class \"TKForeign\": superclass \"TKCounter\" is not registered");
    EXPECT_FALSE(host.isRegistered("TKForeign"));
    EXPECT_TRUE(host.isRegistered("TKStubModule"));  // the records after it still count
}

TEST(HostLoading, EachFaultyRecordIsRefusedWithItsReason) {
    Host host;
    EXPECT_FALSE(host.load(TESTBROKEN_PLUGIN));
    // Columns count from 1. In "frob(x as ) as Integer" column 11 is the ")" where a type name
    // should stand. In "kBroken = " column 11 lies just past the end. TKBTwice clashes because
    // parameter types compare without regard to case, while parameter names and result types do
    // not matter. For TKBBadField, an 8-byte Int64 at offset 4 would end at byte 12 of an 8-byte
    // block.
    const std::vector<std::string> expected = {
        "class \"TKBBadDecl\": cannot parse method declaration \"frob(x as ) as Integer\": expected a type "
        "name "
        "after \"as\" at column 11",
        "class \"TKBOrphan\": superclass \"TKBMissingBase\" is not registered",
        "class \"tkbgood\": the name is already registered as class \"TKBGood\" (libhost_testbroken.so)",
        "class \"TKBNoIface\": interface \"TKBNoSuchInterface\" is not registered",
        "class \"TKBSquare\": does not implement \"area() as Double\" of interface \"TKBShape\"",
        "class \"TKBUnknownType\": method \"take(x as TKBNoSuchType) as Integer\": unknown type "
        "\"TKBNoSuchType\"",
        "module \"TKBModule\": cannot parse constant declaration \"kBroken = \": expected a value at column "
        "11",
        "class \"TKBOldVersion\": definition version 9, the host reads versions 10 to 15",
        "class \"TKBUnbound\": method \"unbound() as Integer\": no function is bound to it",
        "class \"TKBTwice\": method \"TWICE(b as integer) as Double\" has the same parameters as \"twice(a "
        "as "
        "Integer) as Integer\"",
        "class \"TKBBadProperty\": a property row without a name or a type",
        "class \"TKBBadField\": property \"far as Int64\": field offset 4 lies outside the 8-byte data block",
    };
    // The count is checked first so the indexed loop cannot read past the list. On a mismatch the
    // whole list is printed.
    ASSERT_EQ(host.problems().size(), expected.size()) << ::testing::PrintToString(host.problems());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(host.problems()[i], "libhost_testbroken.so: " + expected[i]);
    }
    // Only the two faultless records register. The case-variant "tkbgood" is refused, so it does
    // not replace TKBGood.
    EXPECT_EQ(host.registrationOrder(), (std::vector<std::string>{"TKBGood", "TKBShape"}));
    // The surviving class still works after its neighbours were refused.
    EXPECT_EQ(host.create("TKBGood").call("answer").asInt(), 42);
}

// Two kinds of non-plugin: a path the loader cannot open, and a real shared library with no entry
// point. Neither of them ends up in plugins().
TEST(HostLoading, LibrariesThatAreNoPluginsAreReported) {
    Host host;
    EXPECT_FALSE(host.load("/nonexistent/libnothing.so"));
    ASSERT_EQ(host.problems().size(), 1u);
    // Only the start of the message is fixed, so the test checks it as a substring.
    EXPECT_TRUE(contains(host.problems()[0], "cannot load /nonexistent/libnothing.so"));
    // A system library found through the loader's search path, which exports no REALPluginMain.
    EXPECT_FALSE(host.load("libm.so.6"));
    EXPECT_EQ(host.problems().back(), "libm.so.6: exports no REALPluginMain");
    EXPECT_TRUE(host.plugins().empty());
}

// The published glue has no guard against a second REALPluginMain: the plugin registers its
// records again, and the host refuses every one by name.
TEST(HostLoading, LoadingAPluginTwiceRefusesTheSecondRegistrations) {
    // The second load returns false. Its first problem is the first record the plugin registers
    // again, the TKDescribable interface, refused because the same library already registered that
    // name.
    Host host;
    ASSERT_TRUE(host.load(TESTKIT_PLUGIN));
    EXPECT_FALSE(host.load(TESTKIT_PLUGIN));
    ASSERT_FALSE(host.problems().empty());
    EXPECT_EQ(host.problems()[0],
              "libhost_testkit.so: interface \"TKDescribable\": the name is already registered as interface "
              "\"TKDescribable\" (libhost_testkit.so)");
    EXPECT_EQ(host.create("TKCounter", {3}).get("count").asInt(), 3);  // the first registration stands
}

// The inner host is destroyed while a counter is still alive. A second host can then load the same
// library without problems, and the module counts no native objects, so nothing from the first
// host's run is still counted.
TEST(HostLoading, AHostUnloadsItsPluginsSoTheNextCanLoadThemAgain) {
    {
        Host host;
        ASSERT_TRUE(host.load(TESTKIT_PLUGIN));
        host.create("TKCounter", {1});
    }
    Host host;
    ASSERT_TRUE(host.load(TESTKIT_PLUGIN)) << ::testing::PrintToString(host.problems());
    EXPECT_EQ(host.callModule("TKModule", "liveNatives").asInt(), 0);
}

// holdObject keeps a reference inside the plugin, so the counter outlives the temporary Value and
// is still live when the test body ends.
TEST(HostLoading, InstancesLeftAliveAreDestroyedWithTheHost) {
    Host host;
    ASSERT_TRUE(host.load(TESTKIT_PLUGIN));
    host.callModule("TKHost", "holdObject", {host.create("TKCounter", {2})});
    EXPECT_EQ(host.liveInstances("TKCounter"), 1u);
    // The host's destructor runs the class destructors (freeing the native object) before it
    // unloads the plugin; the sanitizer build would report the leak otherwise.
}

// Each test plugin must define exactly one global or weak dynamic symbol, REALPluginMain. The
// plugin path is printed with any mismatch.
TEST(HostLoading, PluginsExportOnlyREALPluginMain) {
    for (const char* plugin : {TESTKIT_PLUGIN, TESTSTUB_PLUGIN, TESTBROKEN_PLUGIN}) {
        EXPECT_EQ(exportedSymbols(plugin), std::set<std::string>{"REALPluginMain"}) << plugin;
    }
}

TEST(HostLoading, ApiAsJson) {
    Host host;
    ASSERT_TRUE(host.load(TESTKIT_PLUGIN));
    // apiJson returns text, so it is parsed before fields are read.
    const json api = json::parse(host.apiJson());
    EXPECT_EQ(api["registration_order"], json(kTestKitOrder));

    const json& object = api["classes"]["TKObject"];
    EXPECT_EQ(object["plugin"], "libhost_testkit.so");
    EXPECT_TRUE(object["super"].is_null());
    EXPECT_EQ(object["interfaces"], json({"TKDescribable"}));
    // Flags are compared as raw numbers, both here and for the module method below.
    EXPECT_EQ(object["flags"], 4);

    const json& counter = api["classes"]["TKCounter"];
    EXPECT_EQ(counter["super"], "TKObject");
    EXPECT_EQ(counter["interfaces"], json::array());
    // Properties are listed in declaration order, each with its name, type, read-only mark and
    // param value.
    EXPECT_EQ(counter["properties"][0],
              json({{"name", "count"}, {"type", "Integer"}, {"readonly", false}, {"param", 0}}));
    EXPECT_EQ(counter["properties"][1],
              json({{"name", "step"}, {"type", "Integer"}, {"readonly", false}, {"param", 1}}));
    EXPECT_EQ(counter["properties"][2],
              json({{"name", "total"}, {"type", "Int64"}, {"readonly", true}, {"param", 0}}));
    EXPECT_EQ(counter["constructors"],
              json({"Constructor()", "Constructor(start as Integer)", "Constructor(other as TKCounter)"}));
    // Default values keep their spacing exactly, "= 1" next to "=2". Only index 4 and the total of
    // 18 methods are checked.
    EXPECT_EQ(counter["methods"][4], "bump(by as Integer = 1, times as UInt64=2) as Integer");
    EXPECT_EQ(counter["methods"].size(), 18u);
    EXPECT_EQ(counter["shared_methods"],
              json({"make(start as Integer) as TKCounter", "make(label as String) as TKCounter"}));
    // Constants keep their JSON value types: integer, string, double and integer here. Indexes 0
    // and 4 are not checked.
    EXPECT_EQ(counter["constants"][1], json({{"name", "kPadded"}, {"value", 7}}));
    EXPECT_EQ(counter["constants"][2], json({{"name", "kName"}, {"value", "counter"}}));
    EXPECT_EQ(counter["constants"][3], json({{"name", "kRatio"}, {"value", 0.5}}));
    EXPECT_EQ(counter["constants"][5], json({{"name", "kTyped"}, {"value", 200}}));

    EXPECT_EQ(api["interfaces"]["TKDescribable"]["methods"],
              json({"describe() as String", "weight() as Double"}));

    const json& module = api["modules"]["TKModule"];
    bool sawExtension = false;
    // The extension method is found by its declaration text rather than by its position, and it
    // must carry flags 20.
    for (const json& method : module["methods"]) {
        if (method["decl"] == "doubled(extends c as TKCounter) as Integer") {
            sawExtension = method["flags"] == 20;
        }
    }
    EXPECT_TRUE(sawExtension);
    // 5000000000 does not fit in 32 bits, so the listing must keep the full 64-bit value.
    EXPECT_EQ(module["constants"][2], json({{"name", "kBig"}, {"value", 5000000000LL}}));
    EXPECT_EQ(module["constants"][3], json({{"name", "kFlag"}, {"value", true}}));
    EXPECT_FALSE(api["classes"].contains("MemoryBlock"));  // built-ins are not listed
}

TEST(HostLoading, ApiAsText) {
    Host host;
    ASSERT_TRUE(host.load(TESTKIT_PLUGIN));
    const std::string text = host.apiText();
    for (const char* line :
         {"interface TKDescribable  (libhost_testkit.so)\n",
          "class TKCounter  (libhost_testkit.so)\n  super: TKObject  interfaces: -  flags: 4\n",
          "  property total as Int64  [param 0, read-only]\n",
          "  constructor Constructor(start as Integer)\n", "  shared make(label as String) as TKCounter\n",
          "  constant kName = \"counter\"\n",
          "  method describeBlock(extends mb as MemoryBlock, prefix as String = \"mb\") as String  [flags "
          "20]\n",
          "  constant kBig = 5000000000\n"}) {
        // Printing the expected line on failure shows which fragment of the listing is missing.
        EXPECT_TRUE(contains(text, line)) << line;
    }
}
