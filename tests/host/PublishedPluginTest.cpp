// A plugin written against the published interface only (tests/host/plugins/published), driven
// through the host: standard and custom accessors, constructors, events, shared and module members,
// enums, structures, ByRef / Optional / Assigns / Extends, the assignment form, arrays, variants,
// 64-bit Integers and records of interface versions 15 and 10.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>

#include "Host.h"

using namespace ZEL::ZELHost;

namespace {

constexpr std::int64_t kBeyond32Bits = std::int64_t{1} << 40;

// Event handlers host code installs: R f(REALobject self, event parameters...).
RBBoolean keepEvenCounts(REALobject, RBInteger newCount) {
    return newCount % 2 == 0;
}
RBBoolean refuseAll(REALobject, RBInteger) {
    return 0;
}

class PublishedPlugin : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host.load(PUBLISHED_PLUGIN)) << ::testing::PrintToString(host.problems());
    }

    void TearDown() override {
        host.clearException();
        EXPECT_EQ(host.liveInstances(), 0u);
        EXPECT_EQ(host.liveStrings(), 0u);
        EXPECT_EQ(host.liveStringData(), 0u);
        EXPECT_TRUE(host.violations().empty()) << ::testing::PrintToString(host.violations());
    }

    Value module(const char* method, std::vector<Value> args = {}) {
        return host.callModule("PBModule", method, std::move(args));
    }

    Host host;
};

}  // namespace

TEST_F(PublishedPlugin, StandardAccessorsReadAndWriteTheFieldsTheirParamNames) {
    const Value shape = host.create("PBShape");
    const Value tag = host.memoryBlock({1, 2});
    shape.set("Count", kBeyond32Bits + 1);
    shape.set("Ratio", 0.25);
    shape.set("Flag", true);
    shape.set("Name", "n\xC3\xA9");
    shape.set("Tag", tag);
    EXPECT_EQ(shape.get("Count").asInt(), kBeyond32Bits + 1);
    EXPECT_EQ(shape.get("Count").type(), ValueType::Int64);
    EXPECT_DOUBLE_EQ(shape.get("Ratio").asDouble(), 0.25);
    EXPECT_TRUE(shape.get("Flag").asBool());
    EXPECT_EQ(shape.get("Name").asString(), "n\xC3\xA9");
    EXPECT_TRUE(shape.get("Tag") == tag);
    EXPECT_EQ(tag.refCount(), 2);  // the field holds its own reference
    shape.set("Tag", Value());
    EXPECT_EQ(tag.refCount(), 1);  // and lets go of it when replaced
    shape.set("Tag", tag);
    EXPECT_EQ(shape.call("Describe").asString(), "n\xC3\xA9/" + std::to_string(kBeyond32Bits + 1));
}

TEST_F(PublishedPlugin, CustomAccessorsAreToldApartByParam) {
    const Value shape = host.create("PBShape");
    shape.set("Width", 3);
    EXPECT_EQ(shape.get("Width").asInt(), 3);
    EXPECT_EQ(shape.get("Height").asInt(), 0);
    EXPECT_THROW(shape.set("Height", 4), HostError);  // no setter: read-only
}

TEST_F(PublishedPlugin, ConstructorOverloadsRunAfterTheInitializer) {
    const Value plain = host.create("PBShape");
    EXPECT_DOUBLE_EQ(plain.get("Ratio").asDouble(), 0.5);
    EXPECT_EQ(plain.call("Item", {0}).asInt(), -1);  // set by the class initializer
    const Value named = host.create("PBShape", {7, "seven"});
    EXPECT_EQ(named.get("Count").asInt(), 7);
    EXPECT_EQ(named.get("Name").asString(), "seven");
    EXPECT_DOUBLE_EQ(named.get("Ratio").asDouble(), 0.0);
}

TEST_F(PublishedPlugin, EventsReachTheHandlerHostCodeInstalled) {
    const Value shape = host.create("PBShape");
    EXPECT_TRUE(shape.call("Bump", {1}).asBool());  // no handler: the change stands
    shape.setEventHandler("Changed", reinterpret_cast<void*>(&keepEvenCounts));
    EXPECT_FALSE(shape.call("Bump", {2}).asBool());  // 3 is refused
    EXPECT_EQ(shape.get("Count").asInt(), 1);
    EXPECT_TRUE(shape.call("Bump", {1}).asBool());
    EXPECT_EQ(shape.get("Count").asInt(), 2);
    EXPECT_FALSE(shape.call("ClosingHandled").asBool());  // an event nobody handles answers nil
    const Value other = host.create("PBShape");
    EXPECT_TRUE(other.call("Bump", {1}).asBool());  // handlers belong to one instance
    EXPECT_THROW(shape.setEventHandler("NoSuchEvent", nullptr), HostError);
}

TEST_F(PublishedPlugin, ASubclassHandlesItsSuperclassEventUnlessHostCodeDoes) {
    const Value square = host.create("PBSquare");
    EXPECT_TRUE(square.call("Bump", {50}).asBool());
    EXPECT_FALSE(square.call("Bump", {60}).asBool());  // the square refuses counts above 100
    EXPECT_EQ(square.get("Count").asInt(), 50);
    EXPECT_EQ(square.get("Changes").asInt(), 2);
    square.setEventHandler("Changed", reinterpret_cast<void*>(&refuseAll));
    EXPECT_FALSE(square.call("Bump", {1}).asBool());
    EXPECT_EQ(square.get("Changes").asInt(), 2);  // the instance's handler came first
}

TEST_F(PublishedPlugin, SharedMethodsAndProperties) {
    host.setShared("PBShape", "Made", 0);
    const Value made = host.callShared("PBShape", "Make", {kBeyond32Bits});
    EXPECT_EQ(made.className(), "PBShape");
    EXPECT_EQ(made.get("Count").asInt(), kBeyond32Bits);
    EXPECT_EQ(host.getShared("PBShape", "Made").asInt(), 1);
    EXPECT_EQ(host.getShared("PBSquare", "Made").asInt(), 1);  // inherited
    EXPECT_EQ(module("MadeThroughLoadedMethod", {4}).asInt(), 4);
    EXPECT_EQ(host.getShared("PBShape", "Made").asInt(), 2);
    EXPECT_THROW(host.getShared("PBShape", "Nothing"), HostError);
}

TEST_F(PublishedPlugin, ModuleConstantsPropertiesEnumsAndStructures) {
    EXPECT_EQ(host.constant("PBModule", "kAnswer").asInt(), 42);
    EXPECT_EQ(host.constant("PBModule", "kGreeting").asString(), "hello");
    EXPECT_EQ(host.constant("PBModule", "kHuge").asInt(), 6000000000);
    EXPECT_EQ(host.constant("PBShape", "kSides").asInt(), 4);
    host.setShared("PBModule", "Counter", kBeyond32Bits);
    EXPECT_EQ(host.getShared("PBModule", "Counter").asInt(), kBeyond32Bits);
    EXPECT_EQ(module("FruitCode", {12}).asInt(), 12);  // an Int8 enum
    struct {
        std::int64_t a;
        double b;
    } pair{3, 0.5};
    EXPECT_DOUBLE_EQ(module("SumPair", {Value::ptr(&pair)}).asDouble(), 3.5);  // by reference
}

TEST_F(PublishedPlugin, ParameterFormsAndTypes) {
    EXPECT_EQ(module("Big").asInt(), 5000000000);
    EXPECT_EQ(module("Twice", {kBeyond32Bits}).asInt(), 2 * kBeyond32Bits);  // Extends Integer
    EXPECT_EQ(module("SwapIn", {5, 9}).asInt(), 5);                          // ByRef: read through the address
    EXPECT_DOUBLE_EQ(module("Scale", {2.0}).asDouble(), 0.0);               // Optional: its type's neutral value
    EXPECT_DOUBLE_EQ(module("Scale", {2.0, 1.5}).asDouble(), 3.0);
    EXPECT_EQ(module("Paint", {std::uint32_t{0xFF123456}}).asUInt(), 0x123456u);  // Color
    EXPECT_EQ(module("Cents", {std::int64_t{250000}}).asInt(), 2500);           // Currency
    EXPECT_EQ(module("CLength", {"abc"}).asInt(), 3);                          // CString
    EXPECT_EQ(host.callModule("", "PBGlobalAnswer").asInt(), 7);               // a global method
}

TEST_F(PublishedPlugin, AssignsAndTheAssignmentForm) {
    const Value shape = host.create("PBShape");
    shape.call("Label", {"labelled"});
    EXPECT_EQ(shape.get("Name").asString(), "labelled");
    shape.assign("Item", {1}, 9);
    EXPECT_EQ(shape.call("Item", {1}).asInt(), 9);
    shape.assign("Item", {4}, 1);
    EXPECT_EQ(host.lastException(), "OutOfBoundsException");
    EXPECT_THROW(shape.assign("Describe", {}, "x"), HostError);  // no setter function
}

TEST_F(PublishedPlugin, ArraysOfSeveralElementTypes) {
    const std::vector<Value> integers = module("MakeIntegers", {3, kBeyond32Bits}).elements();
    ASSERT_EQ(integers.size(), 3u);
    EXPECT_EQ(integers[2].asInt(), kBeyond32Bits + 2);
    const std::vector<Value> doubles = module("MakeDoubles", {3}).elements();  // built by inserting at 0
    ASSERT_EQ(doubles.size(), 3u);
    EXPECT_DOUBLE_EQ(doubles[0].asDouble(), 1.0);
    EXPECT_DOUBLE_EQ(doubles[2].asDouble(), 0.0);
    const std::vector<Value> words = module("Reversed", {host.array("String", {"a", "b", "c"})}).elements();
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].asString() + words[1].asString() + words[2].asString(), "cba");
    EXPECT_EQ(module("SumBytes", {host.array("UInt8", {std::uint8_t{1}, std::uint8_t{250}})}).asInt(), 251);
    EXPECT_EQ(module("CountTrue", {host.array("Boolean", {true, false, true})}).asInt(), 2);
    const std::vector<Value> shapes = module("MakeShapes", {2}).elements();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[1].get("Count").asInt(), 1);
}

TEST_F(PublishedPlugin, VariantsBoxedByTheHost) {
    EXPECT_EQ(module("Box", {0}).unboxed().asInt(), 5000000000);
    EXPECT_DOUBLE_EQ(module("Box", {1}).unboxed().asDouble(), 2.5);
    EXPECT_TRUE(module("Box", {2}).unboxed().asBool());
    EXPECT_EQ(module("Box", {3}).unboxed().asString(), "boxed");
    EXPECT_EQ(module("Box", {4}).unboxed().asString(), "c-text");
    EXPECT_EQ(module("Box", {5}).unboxed().asUInt(), UINT64_MAX);
    EXPECT_EQ(module("UnboxText", {host.variant(Value("x"))}).asString(), "x");
    EXPECT_EQ(module("UnboxInteger", {host.variant(Value(kBeyond32Bits))}).asInt(), kBeyond32Bits);
}

TEST_F(PublishedPlugin, StringAndEnvironmentEntries) {
    EXPECT_EQ(module("Stripped", {"&Open && Save"}).asString(), "Open & Save");
    EXPECT_EQ(module("PascalLength", {"four"}).asInt(), 4);
    EXPECT_EQ(module("PascalLength", {std::string(300, 'x')}).asInt(), 255);
    EXPECT_EQ(module("BackgroundTask").asInt(), -1);  // no event loop to run it from
}

TEST_F(PublishedPlugin, InterfaceRoutines) {
    const Value shape = host.create("PBShape", {2, "n"});
    EXPECT_TRUE(shape.isA("PBNamed"));
    EXPECT_EQ(module("DescribeThroughInterface", {shape}).asString(), "n/2");
}

TEST_F(PublishedPlugin, TheListingShowsPropertiesAsNameAndType) {
    const nlohmann::json api = nlohmann::json::parse(host.apiJson());
    const auto& shape = api["classes"]["PBShape"];
    EXPECT_EQ(shape["properties"][0]["name"], "Count");
    EXPECT_EQ(shape["properties"][0]["type"], "Integer");
    EXPECT_EQ(shape["properties"][6]["readonly"], true);
    EXPECT_EQ(shape["member_flags"]["Count as Integer"], REALconsoleSafe);
    EXPECT_EQ(api["registration_order"], (nlohmann::json{"PBNamed", "PBShape", "PBSquare", "PBModule"}));
}

TEST_F(PublishedPlugin, RecordsOfVersionTenEndWhereTheirVersionSays) {
    ASSERT_TRUE(host.load(PUBLISHED_V10_PLUGIN)) << ::testing::PrintToString(host.problems());
    const Value old = host.create("PBOld");
    old.set("Value", 21);
    EXPECT_EQ(old.call("Doubled").asInt(), 42);
    // Every root class's block starts right after the instance header; the host wrote that offset.
    EXPECT_EQ(host.callModule("PBOldModule", "DataOffset").asInt(), kREALInstanceHeaderSize);
    EXPECT_TRUE(host.unknownHostFunctions().empty()) << ::testing::PrintToString(host.unknownHostFunctions());
}
