// Every host function of REALplugin.h, called from inside a plugin (the test kit's TKHost module)
// the way the bridge layer calls it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Host.h"

using namespace ZEL::ZELHost;
using Bytes = std::vector<std::uint8_t>;

namespace {

// 2082844800 = 24107 days × 86400 s. That is 66 years of 365 days from 1904 to 1970, plus 17 leap
// days.
constexpr double kSeconds1970 = 2082844800.0;  // 1970-01-01 00:00:00 in Date seconds (since 1904)

// Each test starts with the test kit loaded. TearDown then checks that nothing leaked and that the
// number of violations is exactly the number the test announced through newViolation.
class HostSdk : public ::testing::Test {
  protected:
    void SetUp() override {
        // An ASSERT in SetUp stops the test before its body runs if the plugin fails to load.
        ASSERT_TRUE(host.load(TESTKIT_PLUGIN)) << ::testing::PrintToString(host.problems());
    }

    void TearDown() override {
        // Anything the plugin kept through holdObject or holdString is dropped first, so the
        // checks below see only real leaks. clearException clears any exception a test left
        // raised, such as the out-of-bounds one.
        host.callModule("TKHost", "releaseHeld");
        host.clearException();
        // Every instance, string, string buffer and locked picture made during the test must be
        // gone, and the module's native count must be back to zero.
        EXPECT_EQ(host.liveInstances(), 0u);
        EXPECT_EQ(host.liveStrings(), 0u);
        EXPECT_EQ(host.liveStringData(), 0u);
        EXPECT_EQ(host.lockedPictures(), 0u);
        EXPECT_EQ(host.callModule("TKModule", "liveNatives").asInt(), 0);
        // Unexpected extra violations fail here, as do announced ones that never happened.
        EXPECT_EQ(host.violations().size(), expectedViolations)
            << ::testing::PrintToString(host.violations());
    }

    Value probe(const char* name, std::vector<Value> args = {}) {
        // Each probe is a TKHost module method that exercises one SDK function from inside the
        // plugin.
        return host.callModule("TKHost", name, std::move(args));
    }

    // The last violation, after checking that exactly one more was recorded.
    std::string newViolation() {
        // The counter goes up even when the count differs, so TearDown still compares with the
        // number the test expected. For example, after two calls it expects exactly 2.
        ++expectedViolations;
        // On a count mismatch this returns a marker rather than an unrelated violation, so the
        // caller's string comparison fails visibly.
        return host.violations().size() == expectedViolations ? host.violations().back() : "(count differs)";
    }

    Host host;
    std::size_t expectedViolations = 0;
};

Bytes bytesOf(const std::string& text) {
    // Copies the characters as unsigned bytes, keeping embedded zero and high bytes.
    return Bytes(text.begin(), text.end());
}

}  // namespace

// ---- classes and instances -----------------------------------------------------------------------

TEST_F(HostSdk, GetClassRefKnowsClassesAndInterfacesByAnyCase) {
    // The lookup ignores case and covers plugin classes, interfaces and built-ins such as
    // MemoryBlock. A module is not found.
    EXPECT_TRUE(probe("hasClass", {"TKCounter"}).asBool());
    EXPECT_TRUE(probe("hasClass", {"tkcounter"}).asBool());
    EXPECT_TRUE(probe("hasClass", {"TKDescribable"}).asBool());
    EXPECT_TRUE(probe("hasClass", {"Memoryblock"}).asBool());
    EXPECT_FALSE(probe("hasClass", {"TKModule"}).asBool());  // a module is no class
    EXPECT_FALSE(probe("hasClass", {"NoSuchClass"}).asBool());
}

TEST_F(HostSdk, NewInstanceByReferenceAndByName) {
    // Both creation paths, by class reference and by name, must behave the same.
    for (const char* form : {"newByRef", "newByName"}) {
        const Value made = probe(form, {"TKCounter"});
        EXPECT_EQ(made.className(), "TKCounter") << form;
        EXPECT_EQ(made.get("step").asInt(), 1) << form;  // class constructors ran
        EXPECT_NE(made.get("id").asInt(), 0) << form;    // and so did Constructor(), as New runs it
        EXPECT_EQ(made.refCount(), 1) << form;           // the one reference the caller got
        // An interface or an unknown name gives nil instead of an instance.
        EXPECT_TRUE(probe(form, {"TKDescribable"}).isNil()) << form;
        EXPECT_TRUE(probe(form, {"NoSuchClass"}).isNil()) << form;
    }
}

TEST_F(HostSdk, DataBlocksSitWhereTheLayoutSays) {
    const Value counter = host.create("TKCounter", {1});
    // Root classes' blocks right after the header; a subclass's at the next multiple of 16 after
    // its superclass's (TKObject holds a pointer and a bool: 16 bytes).
    EXPECT_EQ(probe("pluginDataOffset", {counter, "TKObject"}).asInt(), kREALInstanceHeaderSize);
    // TKObject's 16-byte block comes first, so TKCounter's block starts 16 bytes after the header.
    EXPECT_EQ(probe("pluginDataOffset", {counter, "TKCounter"}).asInt(), kREALInstanceHeaderSize + 16);
    EXPECT_EQ(probe("pluginDataOffset", {host.memoryBlock({1}), "MemoryBlock"}).asInt(),
              kREALInstanceHeaderSize);
    // A class the object does not belong to, or a nil object, gives -1 instead of an offset.
    EXPECT_EQ(probe("pluginDataOffset", {counter, "MemoryBlock"}).asInt(), -1);
    EXPECT_EQ(probe("pluginDataOffset", {host.create("TKObject"), "TKCounter"}).asInt(), -1);
    EXPECT_EQ(probe("pluginDataOffset", {Value(), "TKObject"}).asInt(), -1);
}

TEST_F(HostSdk, ObjectIsAFollowsClassesInterfacesAndVariants) {
    const Value counter = host.create("TKCounter");
    EXPECT_TRUE(probe("isA", {counter, "TKObject"}).asBool());
    // An interface matches when any class in the chain implements it.
    EXPECT_TRUE(probe("isA", {counter, "TKDescribable"}).asBool());
    EXPECT_FALSE(probe("isA", {host.create("TKObject"), "TKCounter"}).asBool());
    EXPECT_FALSE(probe("isA", {Value(), "TKObject"}).asBool());
    EXPECT_FALSE(probe("isA", {counter, "NoSuchClass"}).asBool());
    EXPECT_TRUE(probe("isA", {host.variant(counter), "TKCounter"}).asBool());  // looks through a variant
    // A variant itself also counts as an instance of Variant.
    EXPECT_TRUE(probe("isA", {host.variant(1), "Variant"}).asBool());
}

TEST_F(HostSdk, LockAndUnlockCountReferences) {
    const Value counter = host.create("TKCounter");
    EXPECT_EQ(counter.refCount(), 1);
    {
        // retain hands back the same object with one more reference, and the count drops again
        // when again leaves its scope.
        const Value again = probe("retain", {counter});
        EXPECT_TRUE(again == counter);
        EXPECT_EQ(counter.refCount(), 2);
    }
    EXPECT_EQ(counter.refCount(), 1);

    // Reading the log empties it, so the reads below show only the events since the previous read.
    host.callModule("TKModule", "lifecycleLog");
    probe("holdObject", {host.create("TKCounter")});
    EXPECT_EQ(host.liveInstances("TKCounter"), 2u);  // the plugin keeps the dropped one alive
    // Constructors run from the superclass down.
    EXPECT_EQ(host.callModule("TKModule", "lifecycleLog").asString(), "TKObject.ctor TKCounter.ctor ");
    probe("releaseHeld");
    EXPECT_EQ(host.liveInstances("TKCounter"), 1u);
    // Destructors run in reverse order, from the subclass up.
    EXPECT_EQ(host.callModule("TKModule", "lifecycleLog").asString(), "TKCounter.dtor TKObject.dtor ");
}

TEST_F(HostSdk, UnlockingMoreThanLockedIsAViolation) {
    probe("holdObject", {host.memoryBlock({1})});  // the plugin's reference is the only one left
    // The first release frees the block. The second unlock therefore meets an object that is no
    // longer live and is recorded as a violation.
    probe("releaseHeldTwice");
    EXPECT_EQ(host.liveInstances("MemoryBlock"), 0u);
    EXPECT_EQ(newViolation(), "REALUnlockObject: not a live host object");
}

// ---- strings and encodings -----------------------------------------------------------------------

TEST_F(HostSdk, StringDataConvertsWherePossible) {
    // Each row gives the source bytes and their encoding, the encoding requested, whether
    // conversion succeeds, and the expected bytes when it does.
    const struct {
        const char* name;
        std::string bytes;
        std::uint32_t encoding;
        std::uint32_t requested;
        bool converts;
        std::string expected;
    } cases[] = {
        {"UTF-8 as UTF-8", "h\xC3\xA9", kREALEncodingUTF8, kREALEncodingUTF8, true, "h\xC3\xA9"},
        {"UTF-8 as Latin-1", "h\xC3\xA9", kREALEncodingUTF8, kREALEncodingLatin1, true, "h\xE9"},
        {"UTF-8 as ASCII", "h\xC3\xA9", kREALEncodingUTF8, kREALEncodingASCII, false, ""},
        {"euro as Latin-1", "\xE2\x82\xAC", kREALEncodingUTF8, kREALEncodingLatin1, false, ""},
        {"malformed UTF-8 as Latin-1", "\xFF", kREALEncodingUTF8, kREALEncodingLatin1, false, ""},
        {"Latin-1 as UTF-8", "h\xE9", kREALEncodingLatin1, kREALEncodingUTF8, true, "h\xC3\xA9"},
        {"Latin-1 as ASCII", "abc", kREALEncodingLatin1, kREALEncodingASCII, true, "abc"},
        {"ASCII as UTF-8", "abc", kREALEncodingASCII, kREALEncodingUTF8, true, "abc"},
        {"raw bytes as UTF-8", std::string("\xFF\x00\x80", 3), kREALEncodingNone, kREALEncodingUTF8, true,
         std::string("\xFF\x00\x80", 3)},
        {"UTF-8 as raw bytes", "h\xC3\xA9", kREALEncodingUTF8, kREALEncodingNone, true, "h\xC3\xA9"},
        {"unknown encoding as UTF-8", "abc", 0x1234, kREALEncodingUTF8, false, ""},
        {"unknown encoding as itself", "abc", 0x1234, 0x1234, true, "abc"},
        {"empty as ASCII", "", kREALEncodingUTF8, kREALEncodingASCII, true, ""},
    };
    for (const auto& c : cases) {
        // The bytes are tagged with the row's encoding and requested in another. A nil block means
        // the conversion was refused.
        const Value block = probe("bytesOf", {Value::string(c.bytes, c.encoding), c.requested});
        // ASSERT stops at the first mismatch, so bytes() is never read from a nil block.
        ASSERT_EQ(!block.isNil(), c.converts) << c.name;
        if (c.converts) {
            EXPECT_EQ(block.bytes(), bytesOf(c.expected)) << c.name;
        }
    }
}

TEST_F(HostSdk, BuildStringTagsTheEncodingWithoutConverting) {
    // build tags the block's bytes with the given encoding and copies them without conversion.
    const Value built = probe("build", {host.memoryBlock(bytesOf("caf\xE9")), kREALEncodingLatin1});
    EXPECT_EQ(built.asString(), "caf\xE9");
    EXPECT_EQ(built.encoding(), kREALEncodingLatin1);
    EXPECT_EQ(probe("encodingOf", {built}).asUInt(), kREALEncodingLatin1);
    // A plain Value string is tagged UTF-8.
    EXPECT_EQ(probe("encodingOf", {Value("x")}).asUInt(), kREALEncodingUTF8);
    // An empty memory block yields an empty string rather than nil.
    const Value empty = probe("build", {host.memoryBlock(Bytes{}), kREALEncodingUTF8});
    EXPECT_EQ(empty.asString(), "");
}

TEST_F(HostSdk, AddStringsKeepsOrUnifiesEncodings) {
    const Value latin = Value::string("\xE9", kREALEncodingLatin1);
    // Two operands in the same encoding keep it.
    const Value same = probe("concat", {latin, latin});
    EXPECT_EQ(same.asString(), "\xE9\xE9");
    EXPECT_EQ(same.encoding(), kREALEncodingLatin1);
    // Mixed encodings produce UTF-8, with the Latin-1 operand converted into it.
    const Value mixed = probe("concat", {Value("a"), latin});
    EXPECT_EQ(mixed.asString(), "a\xC3\xA9");
    EXPECT_EQ(mixed.encoding(), kREALEncodingUTF8);
    // An empty UTF-8 operand does not force conversion, so the result keeps the other side's
    // Latin-1 tag.
    const Value withEmpty = probe("concat", {Value(""), latin});
    EXPECT_EQ(withEmpty.encoding(), kREALEncodingLatin1);
    // Two raw operands stay raw, and their bytes are joined unchanged.
    const Value raw =
        probe("concat", {Value::string("\x01", kREALEncodingNone), Value::string("\x02", kREALEncodingNone)});
    EXPECT_EQ(raw.asString(), "\x01\x02");
    EXPECT_EQ(raw.encoding(), kREALEncodingNone);
}

TEST_F(HostSdk, StringsKeptByAPluginStayAlive) {
    // A string that is only echoed back leaves no live string behind.
    EXPECT_EQ(host.callModule("TKModule", "echoString", {"kept"}).asString(), "kept");
    EXPECT_EQ(host.liveStrings(), 0u);
    // holdString keeps one reference inside the plugin until releaseHeld drops it.
    probe("holdString", {"held"});
    EXPECT_EQ(host.liveStrings(), 1u);
    probe("releaseHeld");
    EXPECT_EQ(host.liveStrings(), 0u);
}

// ---- variants ------------------------------------------------------------------------------------

TEST_F(HostSdk, VariantsMadeByThePlugin) {
    // Each row gives the type the variant is made with, the number stored, the property it is read
    // through, and the number expected back.
    const struct {
        std::int32_t varType;
        double value;
        const char* property;
        double read;
    } cases[] = {
        {kREALVarTypeInt32, 42, "Int32Value", 42},
        {kREALVarTypeInt64, -1, "Int64Value", -1},
        {kREALVarTypeSingle, 1.5, "SingleValue", 1.5},
        {kREALVarTypeDouble, 0.1, "DoubleValue", 0.1},
        {kREALVarTypeOSType, 0x41424344, "OSTypeValue", 0x41424344},
        {kREALVarTypeDouble, 2.75, "Int32Value", 2},
    };
    for (const auto& c : cases) {
        const Value variant = probe("newVariant", {c.varType, c.value});
        EXPECT_EQ(variant.className(), "Variant");
        EXPECT_EQ(probe("varType", {variant}).asInt(), c.varType);
        EXPECT_EQ(variant.varType(), c.varType);
        // The last row reads a Double through Int32Value. 2.75 becomes 2, so the fraction is
        // dropped.
        EXPECT_DOUBLE_EQ(probe("variantNumber", {variant, c.property}).asDouble(), c.read) << c.property;
    }
    // Unboxing an Int64 variant yields an Int64 host value, not a double.
    EXPECT_EQ(probe("newVariant", {kREALVarTypeInt64, -1.0}).unboxed().type(), ValueType::Int64);

    // String variants keep their encoding tag, both when stored and when read back.
    const Value text = probe("newStringVariant", {Value::string("\xE9", kREALEncodingLatin1)});
    EXPECT_EQ(probe("varType", {text}).asInt(), kREALVarTypeString);
    const Value read = probe("variantString", {text});
    EXPECT_EQ(read.asString(), "\xE9");
    EXPECT_EQ(read.encoding(), kREALEncodingLatin1);
    // An Int32 variant read as a string gives its decimal text.
    EXPECT_EQ(probe("variantString", {probe("newVariant", {kREALVarTypeInt32, 42.0})}).asString(), "42");
}

TEST_F(HostSdk, VarTypeOfHostValues) {
    // Plain host values are boxed on entry, and varType reports each value's kind.
    EXPECT_EQ(probe("varType", {Value()}).asInt(), kREALVarTypeNil);
    EXPECT_EQ(probe("varType", {7}).asInt(), kREALVarTypeInt32);  // boxed on the way in
    EXPECT_EQ(probe("varType", {std::int64_t{7}}).asInt(), kREALVarTypeInt64);
    EXPECT_EQ(probe("varType", {"s"}).asInt(), kREALVarTypeString);
    EXPECT_EQ(probe("varType", {true}).asInt(), kREALVarTypeBoolean);
    EXPECT_EQ(probe("varType", {host.date(0)}).asInt(), kREALVarTypeDate);
    EXPECT_EQ(probe("varType", {host.variantOSType(1)}).asInt(), kREALVarTypeOSType);
    const Value counter = host.create("TKCounter");
    EXPECT_EQ(probe("varType", {counter}).asInt(), kREALVarTypeObject);
    // Reading an object variant returns the very same object, while a non-object variant gives
    // nil.
    EXPECT_TRUE(probe("variantObject", {counter}) == counter);
    EXPECT_TRUE(probe("variantObject", {7}).isNil());
}

// ---- arrays --------------------------------------------------------------------------------------

TEST_F(HostSdk, ArraysMadeAndReadByThePlugin) {
    // makeCounters(3) builds counters with counts 1, 2 and 3, so sum gives 1 + 2 + 3 = 6.
    const Value counters = probe("makeCounters", {3});
    const std::vector<Value> elements = counters.elements();
    ASSERT_EQ(elements.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(elements[i].className(), "TKCounter");
        EXPECT_EQ(elements[i].get("count").asInt(), i + 1);
    }
    // UBound is the last index: 3 elements give 2, while nil and an empty array give -1.
    EXPECT_EQ(probe("arrayUBound", {counters}).asInt(), 2);
    EXPECT_EQ(probe("arrayUBound", {Value()}).asInt(), -1);
    EXPECT_EQ(probe("arrayUBound", {probe("makeCounters", {0})}).asInt(), -1);
    EXPECT_EQ(host.create("TKCounter").call("sum", {counters}).asInt(), 6);

    const std::vector<Value> strings = probe("makeStrings", {"x", 2}).elements();
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[1].asString(), "x");

    // Storing at index 0 replaces the first counter, and the host array sees the change.
    EXPECT_TRUE(probe("storeInArray", {counters, 0, host.create("TKCounter", {9})}).asBool());
    EXPECT_EQ(counters.elements()[0].get("count").asInt(), 9);
    EXPECT_TRUE(probe("storeInArray", {counters, 3, Value()}).isNil());  // out of range: raised, no violation
    // An out-of-range store raises the named exception.
    EXPECT_EQ(host.lastException(), "OutOfBoundsException");
    EXPECT_TRUE(host.violations().empty());
}

TEST_F(HostSdk, ArrayKindAndClassMismatchesAreViolations) {
    // An Integer array is read through the Double get procedure. The violation names the kind the
    // array really holds.
    EXPECT_FALSE(probe("readIntegersAsDoubles", {host.array("Integer", {1})}).asBool());
    EXPECT_EQ(newViolation(), "array get procedure: the array holds Integer");
    const Value typed = host.array("TKCounter", {host.create("TKCounter")});
    // An array typed TKCounter refuses a MemoryBlock, and the violation names both classes.
    EXPECT_FALSE(probe("storeInArray", {typed, 0, host.memoryBlock({1})}).asBool());
    EXPECT_EQ(newViolation(), "array set: a MemoryBlock in an array of TKCounter");
    // The array makeCounters returns accepts a MemoryBlock without a violation, unlike the array
    // host.array typed as TKCounter.
    EXPECT_TRUE(probe("storeInArray", {probe("makeCounters", {1}), 0, host.memoryBlock({1})}).asBool());
}

// ---- properties by name --------------------------------------------------------------------------

TEST_F(HostSdk, PropertiesByName) {
    // A built-in class with plain properties: width 3 times height 4 gives 12 through controlArea.
    const Value control = host.create("RectControl");
    control.set("width", 3);
    control.set("height", 4);
    EXPECT_EQ(probe("controlArea", {control}).asInt(), 12);
    // Property names match without regard to case, so "LEFT" sets left.
    EXPECT_TRUE(probe("setIntegerProperty", {control, "LEFT", 5}).asBool());
    EXPECT_EQ(control.get("left").asInt(), 5);
    const Value counter = host.create("TKCounter");
    EXPECT_TRUE(probe("setIntegerProperty", {counter, "step", 6}).asBool());  // a plugin's own property
    EXPECT_EQ(counter.get("step").asInt(), 6);
    EXPECT_FALSE(probe("setIntegerProperty", {counter, "nothing", 1}).asBool());  // absent: no violation
    // A nil control gives -1 instead of reading anything.
    EXPECT_EQ(probe("controlArea", {Value()}).asInt(), -1);
    EXPECT_TRUE(host.violations().empty());
}

TEST_F(HostSdk, PropertyKindMismatchesAreViolations) {
    const Value block = host.memoryBlock({1, 2});
    EXPECT_FALSE(probe("readSizeAsString", {block}).asBool());
    // Reading an Integer property as a String is a kind mismatch, and the message names the
    // property's real type.
    EXPECT_EQ(newViolation(), "REALGetPropValueString(\"Size\"): the property is Integer");
    EXPECT_FALSE(probe("setIntegerProperty", {block, "Size", 5}).asBool());
    // Size is read-only, so setting it fails whatever the value.
    EXPECT_EQ(newViolation(), "REALSetPropValueInteger(\"Size\"): the property is read-only");
    const Value exception = host.create("RuntimeException");
    EXPECT_FALSE(probe("setIntegerProperty", {exception, "Message", 5}).asBool());
    EXPECT_EQ(newViolation(), "REALSetPropValueInteger(\"Message\"): the property is String");
    // Numbers convert between widths, as an assignment in the language converts them.
    const Value date = host.date(0);
    EXPECT_TRUE(probe("setIntegerProperty", {date, "TotalSeconds", 5}).asBool());
    // The integer 5 stored into a Double property reads back as 5.0.
    EXPECT_DOUBLE_EQ(date.get("TotalSeconds").asDouble(), 5.0);
}

// ---- memory blocks through methods loaded by declaration -------------------------------------------

TEST_F(HostSdk, MemoryBlocksThroughLoadedMethods) {
    const Value block = probe("makeBlock", {4, 7});
    // makeBlock(4, 7) gives a 4-byte block filled with 7.
    EXPECT_EQ(block.bytes(), Bytes(4, 7));
    EXPECT_EQ(probe("blockSize", {block}).asInt(), 4);
    EXPECT_EQ(probe("blockSize", {probe("makeBlock", {0, 0})}).asInt(), 0);
    // The address the plugin gets equals the block converted to Ptr.
    EXPECT_EQ(probe("blockAddress", {block}).asPtr(), block.convert("Ptr").asPtr());

    std::uint8_t outside[4] = {9, 8, 7, 6};
    // Memory the host does not own, wrapped in a block. Its size is unknown, so blockSize gives
    // -1, while the address and the first two bytes, 9 and 8, come through.
    const Value wrapped = probe("wrapAddress", {Value::ptr(outside)});
    EXPECT_EQ(probe("blockSize", {wrapped}).asInt(), -1);
    EXPECT_EQ(probe("blockAddress", {wrapped}).asPtr(), outside);
    EXPECT_EQ(wrapped.bytes(2), (Bytes{9, 8}));
}

TEST_F(HostSdk, LoadObjectMethodMatchesDeclarationsStructurally) {
    const Value block = host.memoryBlock({1});
    const Value counter = host.create("TKCounter");
    const struct {
        const Value* object;
        const char* declaration;
        bool found;
    } cases[] = {
        {&block, "Constructor(bytes as integer)", true},
        {&block, "constructor( BYTES as INTEGER )", true},
        {&block, "Constructor(n as Int64)", true},  // Integer is Int64
        {&block, "Constructor(n as Int32)", false},
        {&block, "Constructor(bytes as double)", false},
        {&block, "Operator_Convert() as Ptr", true},
        {&block, "Operator_Convert() as String", false},
        {&block, "Operator_Convert(p as Ptr)", true},
        {&counter, "describe() as String", true},
        {&counter, "describe()", false},         // the result type counts
        {&counter, "weight() as Double", true},  // inherited
        {&counter, "add(other as TKCounter) as TKCounter", true},
        {&counter, "add(other as TKObject) as TKCounter", false},
    };
    for (const auto& c : cases) {
        // Matching ignores case and spacing, and treats Integer as Int64. The result type counts,
        // inherited methods match, and parameter types must be equal, so TKObject does not match a
        // TKCounter parameter.
        EXPECT_EQ(probe("hasMethod", {*c.object, c.declaration}).asBool(), c.found) << c.declaration;
    }
    // An unparseable declaration returns false and records a violation. find is used because
    // parser detail follows the fixed start of the message.
    EXPECT_FALSE(probe("hasMethod", {block, "Constructor("}).asBool());
    EXPECT_NE(newViolation().find("REALLoadObjectMethod: cannot parse method declaration \"Constructor(\""),
              std::string::npos);
}

// ---- framework functions -------------------------------------------------------------------------

TEST_F(HostSdk, FrameworkFunctions) {
    for (const char* declaration : {"VarType(v as variant) as integer", "Chr(char as integer) as string",
                                    "MsgBox(msg as string)", "vartype(x as Variant) as Int64",
                                    "LenB(s as String) as Integer"}) {
        // Names and types match without regard to case, and Integer stands for Int64 here too.
        EXPECT_TRUE(probe("hasFrameworkMethod", {declaration}).asBool()) << declaration;
    }
    // A wrong result type, or a function the framework lacks, is not found.
    EXPECT_FALSE(probe("hasFrameworkMethod", {"Chr(char as integer) as integer"}).asBool());
    EXPECT_FALSE(probe("hasFrameworkMethod", {"Beep()"}).asBool());

    // chr encodes code points in UTF-8. 65 takes one byte, 0xE9 two, 0x20AC three and 0x1F600
    // four. The surrogate 0xD800 and negative values give an empty string.
    EXPECT_EQ(probe("chr", {65}).asString(), "A");
    EXPECT_EQ(probe("chr", {0xE9}).asString(), "\xC3\xA9");
    EXPECT_EQ(probe("chr", {0x20AC}).asString(), "\xE2\x82\xAC");
    EXPECT_EQ(probe("chr", {0x1F600}).asString(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(probe("chr", {0xD800}).asString(), "");
    EXPECT_EQ(probe("chr", {-1}).asString(), "");
    EXPECT_EQ(probe("chr", {65}).encoding(), kREALEncodingUTF8);

    // MsgBox texts are collected in messages(), with the Latin-1 one converted to UTF-8.
    probe("msgBox", {"hello"});
    probe("msgBox", {Value::string("\xE9", kREALEncodingLatin1)});
    EXPECT_EQ(host.messages(), (std::vector<std::string>{"hello", "\xC3\xA9"}));
}

// ---- environment: debug mode and the project folder -------------------------------------------------

TEST_F(HostSdk, DebugLogGoesToTheProjectFolderUnderTheDebugger) {
    // The folder name contains spaces, so the log path has them too.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zel project folder";
    std::filesystem::create_directories(folder);
    const std::filesystem::path log = folder / "zelRSPluginDebug.txt";
    // Any log left from an earlier run is removed, so the existence check below means something.
    std::filesystem::remove(log);
    host.setProjectFolder(folder.string());

    // Outside debug mode, debugLog returns false and creates no file.
    EXPECT_FALSE(probe("inDebugMode").asBool());
    EXPECT_FALSE(probe("debugLog", {"not written"}).asBool());
    EXPECT_FALSE(std::filesystem::exists(log));

    host.setDebugMode(true);
    EXPECT_TRUE(probe("inDebugMode").asBool());
    // Each call appends to the file: "one " and then "two" give "one two".
    EXPECT_TRUE(probe("debugLog", {"one "}).asBool());
    EXPECT_TRUE(probe("debugLog", {"two"}).asBool());
    std::ifstream in(log);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "one two");
    // Removes the folder and the log inside it.
    std::filesystem::remove_all(folder);
}

// ---- dates and folder items ----------------------------------------------------------------------

TEST_F(HostSdk, DatesSetFieldByField) {
    host.setCurrentTime(5000.0);
    // A ctime of 0 falls back to the host's current time, 5000 here.
    EXPECT_DOUBLE_EQ(probe("dateFromCTime", {0}).get("TotalSeconds").asDouble(),
                     5000.0);  // the host's default
    const Value date = probe("dateFromCTime", {1});
    // A ctime of 1 gives kSeconds1970 + 1, so ctime counts seconds from 1970.
    EXPECT_DOUBLE_EQ(date.get("TotalSeconds").asDouble(), kSeconds1970 + 1);
    EXPECT_EQ(date.get("Year").asInt(), 1970);
    EXPECT_EQ(date.get("Second").asInt(), 1);
    const Value later = probe("dateFromCTime", {951827696});  // 2000-02-29 12:34:56 UTC
    EXPECT_DOUBLE_EQ(later.get("TotalSeconds").asDouble(), kSeconds1970 + 951827696);
    EXPECT_DOUBLE_EQ(probe("dateSeconds", {later, false}).asDouble(), kSeconds1970 + 951827696);
    later.set("GMTOffset", 2.0);
    // A GMTOffset of 2 hours makes dateSeconds with true subtract 2 × 3600 = 7200 seconds.
    EXPECT_DOUBLE_EQ(probe("dateSeconds", {later, true}).asDouble(), kSeconds1970 + 951827696 - 7200);
}

TEST_F(HostSdk, FolderItemsByPathAndByUrl) {
    // A native path comes back as given, and a URL has %20 decoded into a space.
    EXPECT_EQ(probe("pathOf", {probe("itemFor", {"/tmp/a b", kREALPathTypeNative})}).asString(), "/tmp/a b");
    EXPECT_EQ(probe("pathOf", {probe("itemFor", {"file:///tmp/a%20b", kREALPathTypeURL})}).asString(),
              "/tmp/a b");
    EXPECT_EQ(probe("pathOf", {probe("itemFor", {"file:///tmp/a%20b", kREALPathTypeNative})}).asString(),
              (std::filesystem::current_path() / "file:/tmp/a%20b").lexically_normal().string());
    // A nil item gives an empty path.
    EXPECT_EQ(probe("pathOf", {Value()}).asString(), "");
}

// ---- pictures ------------------------------------------------------------------------------------

TEST_F(HostSdk, PicturesDescriptionsAndHandles) {
    // The description is width x height x depth, and nil gives "none".
    EXPECT_EQ(probe("pictureDescription", {probe("newPicture", {4, 3, 32})}).asString(), "4x3x32");
    EXPECT_EQ(probe("pictureDescription", {probe("newPicture", {4, 3, 8})}).asString(), "4x3x8");
    EXPECT_EQ(probe("pictureDescription", {Value()}).asString(), "none");

    // A P6 header with a comment line and 2 × 1 pixels of 3 bytes each. The picture made from it
    // reports depth 32.
    const std::string ppm = std::string("P6\n# two by one\n2 1\n255\n") + "\x01\x02\x03\x04\x05\x06";
    const Value picture = probe("pictureFromBlock", {host.memoryBlock(bytesOf(ppm))});
    EXPECT_EQ(probe("pictureDescription", {picture}).asString(), "2x1x32");
    // Data holding 1 of the 6 pixel bytes, or a header that is not P6, yields nil.
    EXPECT_TRUE(probe("pictureFromBlock", {host.memoryBlock(bytesOf("P6\n2 1\n255\n\x01"))}).isNil());
    EXPECT_TRUE(probe("pictureFromBlock", {host.memoryBlock(bytesOf("GIF89a"))}).isNil());

    // graphicsHandle gives a nonzero handle for kind 1. It gives zero for kind 2 or for a nil
    // picture.
    EXPECT_NE(probe("graphicsHandle", {picture, 1}).asInt(), 0);
    EXPECT_EQ(probe("graphicsHandle", {picture, 2}).asInt(), 0);
    EXPECT_EQ(probe("graphicsHandle", {Value(), 1}).asInt(), 0);
    // A Window instance yields a nonzero window handle.
    EXPECT_NE(probe("windowHandle", {host.create("Window")}).asInt(), 0);
}
