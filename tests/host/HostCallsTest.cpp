// Calling plugin members through the host: constructors, properties with params, overloads,
// defaults, assigns, arrays, operators, shared methods, extension methods, constants, every
// declared type through libffi, and exceptions raised by bound functions.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "Host.h"

using namespace ZEL::ZELHost;

namespace {

class HostCalls : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host.load(TESTKIT_PLUGIN)) << ::testing::PrintToString(host.problems());
    }

    // Nothing may be left behind: no instance, string, string record or native object, and no
    // misuse of a host function.
    void TearDown() override {
        host.clearException();
        EXPECT_EQ(host.liveInstances(), 0u);
        EXPECT_EQ(host.liveStrings(), 0u);
        EXPECT_EQ(host.liveStringData(), 0u);
        EXPECT_EQ(host.callModule("TKModule", "liveNatives").asInt(), 0);
        if (!expectViolations) {
            EXPECT_TRUE(host.violations().empty()) << ::testing::PrintToString(host.violations());
        }
    }

    Value counter(int count) { return host.create("TKCounter", {count}); }
    std::string lifecycle() { return host.callModule("TKModule", "lifecycleLog").asString(); }

    Host host;
    bool expectViolations = false;
};

}  // namespace

TEST_F(HostCalls, ClassConstructorsRunRootFirstAndDestructorsMostDerivedFirst) {
    lifecycle();
    {
        const Value c = host.create("TKCounter");
        EXPECT_EQ(lifecycle(), "TKObject.ctor TKCounter.ctor ");
        EXPECT_EQ(c.get("step").asInt(), 1);  // set by TKCounter's class constructor
    }
    EXPECT_EQ(lifecycle(), "TKCounter.dtor TKObject.dtor ");
}

TEST_F(HostCalls, ConstructorOverloadsFollowTheArguments) {
    EXPECT_EQ(host.create("TKCounter").get("count").asInt(), 0);
    const Value five = counter(5);
    EXPECT_EQ(five.get("count").asInt(), 5);
    five.set("label", "five");
    const Value copy = host.create("TKCounter", {five});
    EXPECT_EQ(copy.get("count").asInt(), 5);
    EXPECT_EQ(copy.get("label").asString(), "five");
    EXPECT_NE(copy.get("id").asInt(), five.get("id").asInt());
    EXPECT_DOUBLE_EQ(host.create("TKObject", {2.5}).get("value").asDouble(), 2.5);
    EXPECT_DOUBLE_EQ(host.create("TKObject", {2}).get("value").asDouble(), 2.0);  // widened to Double
    EXPECT_THROW(host.create("TKObject", {"2"}), HostError);
    EXPECT_THROW(host.create("TKDescribable"), HostError);
}

TEST_F(HostCalls, AnExceptionFromAConstructorGivesNil) {
    EXPECT_TRUE(counter(-1).isNil());
    EXPECT_EQ(host.lastException(), "OutOfBoundsException");
    EXPECT_EQ(host.lastExceptionObject().get("Message").asString(), "a counter starts at 0 or above");
    EXPECT_EQ(host.liveInstances("TKCounter"), 0u);
}

TEST_F(HostCalls, NewInstanceRunsNoConstructorMethod) {
    const Value bare = host.newInstance("TKCounter");
    EXPECT_EQ(bare.className(), "TKCounter");
    EXPECT_EQ(bare.get("id").asInt(), 0);  // no native object: the Constructor method never ran
    EXPECT_EQ(bare.get("step").asInt(), 1);
    EXPECT_DOUBLE_EQ(bare.call("weight").asDouble(), 0.0);
}

TEST_F(HostCalls, PropertiesSharingAccessorsByParam) {
    const Value c = counter(3);
    c.set("step", 4);
    EXPECT_EQ(c.get("count").asInt(), 3);
    EXPECT_EQ(c.get("STEP").asInt(), 4);
    EXPECT_EQ(c.get("total").type(), ValueType::Int64);
    EXPECT_EQ(c.get("total").asInt(), 12);
    EXPECT_THROW(c.set("total", 1), HostError);
    EXPECT_THROW(c.set("count", "x"), HostError);
    EXPECT_THROW(c.get("nothing"), HostError);
    EXPECT_EQ(c.get("label").asString(), "");
    c.set("label", Value::string("caf\xE9", kREALEncodingLatin1));
    EXPECT_EQ(c.get("label").asString(), "caf\xE9");
    EXPECT_EQ(c.get("label").encoding(), kREALEncodingLatin1);
    c.set("value", 1.25);  // inherited from TKObject
    EXPECT_DOUBLE_EQ(c.get("Value").asDouble(), 1.25);
}

TEST_F(HostCalls, OverloadsAreChosenByArgumentType) {
    const Value c = counter(1);
    const Value n = c.call("add", {2});
    EXPECT_EQ(n.type(), ValueType::Int64);  // Integer is 64 bits wide
    EXPECT_EQ(n.asInt(), 3);
    const Value x = c.call("add", {0.5});
    EXPECT_EQ(x.type(), ValueType::Double);
    EXPECT_DOUBLE_EQ(x.asDouble(), 0.5);
    EXPECT_EQ(c.call("add", {"ab"}).asString(), "ab");
    EXPECT_EQ(c.call("ADD", {"cd"}).asString(), "abcd");
    const Value sum = c.call("add", {counter(10)});
    EXPECT_EQ(sum.className(), "TKCounter");
    EXPECT_EQ(sum.get("count").asInt(), 13);
    EXPECT_TRUE(c.call("add", {Value()}).isNil());  // nil fits only the object overload
    EXPECT_THROW(c.call("add", {true}), HostError);
    EXPECT_THROW(c.call("add", {1, 2}), HostError);
}

TEST_F(HostCalls, EqualFitsAreAmbiguous) {
    EXPECT_EQ(host.callModule("TKModule", "pick", {static_cast<std::int16_t>(1)}).asInt(), 16);
    EXPECT_EQ(host.callModule("TKModule", "pick", {static_cast<std::uint16_t>(1)}).asInt(), 17);
    try {
        host.callModule("TKModule", "pick", {1});
        ADD_FAILURE() << "an Int32 fits both overloads";
    } catch (const HostError& error) {
        EXPECT_NE(std::string(error.what()).find("ambiguous call (1)"), std::string::npos) << error.what();
    }
}

TEST_F(HostCalls, DefaultsFillMissingArguments) {
    const Value c = counter(0);
    EXPECT_EQ(c.call("bump").asInt(), 2);           // by 1, times 2
    EXPECT_EQ(c.call("bump", {3}).asInt(), 8);      // by 3, times 2
    EXPECT_EQ(c.call("bump", {1, 5}).asInt(), 13);  // by 1, times 5
}

TEST_F(HostCalls, AssignsParameterAndRaisedExceptions) {
    const Value c = counter(0);
    c.call("item", {1, 9});
    EXPECT_EQ(c.call("item", {1}).asInt(), 9);
    EXPECT_EQ(host.lastException(), "");
    EXPECT_TRUE(c.call("item", {7}).isNil());  // the result is dropped when the call raised
    EXPECT_EQ(host.lastException(), "OutOfBoundsException");
    EXPECT_EQ(host.lastExceptionObject().get("Message").asString(), "item index out of range");
    c.call("item", {4, 1});
    EXPECT_EQ(host.lastException(), "OutOfBoundsException");
    EXPECT_EQ(c.call("item", {0}).asInt(), 0);
    EXPECT_EQ(host.lastException(), "");  // cleared by the next call
}

TEST_F(HostCalls, ArrayParameters) {
    const Value c = counter(0);
    EXPECT_EQ(c.call("sum", {host.array("TKCounter", {counter(2), counter(5), Value()})}).asInt(), 7);
    EXPECT_EQ(c.call("sum", {host.array("TKCounter", {})}).asInt(), 0);
    EXPECT_EQ(c.call("sum", {Value()}).asInt(), 0);
    EXPECT_THROW(c.call("sum", {host.array("TKObject", {host.create("TKObject")})}), HostError);
    EXPECT_THROW(c.call("sum", {host.array("Integer", {1})}), HostError);
    EXPECT_EQ(host.callModule("TKModule", "sumInts", {host.array("Integer", {1, 2, -4})}).asInt(), -1);
}

TEST_F(HostCalls, SharedMethods) {
    const Value made = host.callShared("TKCounter", "make", {7});
    EXPECT_EQ(made.get("count").asInt(), 7);
    EXPECT_EQ(host.callShared("TKCounter", "MAKE", {"named"}).get("label").asString(), "named");
    EXPECT_THROW(host.callShared("TKCounter", "nothing"), HostError);
}

TEST_F(HostCalls, Operators) {
    const Value a = counter(7);
    const Value b = counter(3);
    EXPECT_EQ(a.call("Operator_Add", {b}).get("count").asInt(), 10);
    EXPECT_EQ(a.call("Operator_Add", {5}).get("count").asInt(), 12);
    EXPECT_EQ(a.call("Operator_Subtract", {b}).get("count").asInt(), 4);
    EXPECT_EQ(a.call("Operator_Multiply", {3}).get("count").asInt(), 21);
    EXPECT_DOUBLE_EQ(a.call("Operator_Divide", {2.0}).asDouble(), 3.5);
    EXPECT_EQ(a.call("Operator_Compare", {b}).asInt(), 1);
    EXPECT_EQ(b.call("Operator_Compare", {a}).asInt(), -1);
    EXPECT_EQ(a.call("Operator_Compare", {counter(7)}).asInt(), 0);
    EXPECT_EQ(a.call("Operator_Compare", {Value()}).asInt(), 1);
    EXPECT_EQ(a.convert("Integer").asInt(), 7);
    EXPECT_EQ(a.convert("string").asString(), "7");
    EXPECT_THROW(a.convert("Double"), HostError);
    a.call("Operator_Convert", {11});
    EXPECT_EQ(a.get("count").asInt(), 11);
}

TEST_F(HostCalls, Constants) {
    const struct {
        const char* owner;
        const char* name;
        Value value;
    } cases[] = {
        {"TKCounter", "kItems", Value(4)},
        {"TKCounter", "KPADDED", Value(7)},
        {"TKCounter", "kName", Value("counter")},
        {"TKCounter", "kRatio", Value(0.5)},
        {"TKCounter", "kNegative", Value(-3)},
        {"TKCounter", "kTyped", Value(static_cast<std::uint8_t>(200))},
        {"TKModule", "kVersion", Value(3)},
        {"TKModule", "kVersionText", Value("1.0.0")},
        {"TKModule", "kBig", Value(std::int64_t{5000000000})},
        {"TKModule", "kFlag", Value(true)},
    };
    for (const auto& c : cases) {
        const Value value = host.constant(c.owner, c.name);
        EXPECT_EQ(value.type(), c.value.type()) << c.name;
        EXPECT_TRUE(value == c.value) << c.name << ": " << value.describe();
    }
    EXPECT_THROW(host.constant("TKCounter", "kNothing"), HostError);
}

TEST_F(HostCalls, EveryDeclaredTypeCrossesUnchanged) {
    const struct {
        const char* function;
        Value value;
    } cases[] = {
        {"echoInt8", Value(std::int8_t{INT8_MIN})},
        {"echoInt8", Value(std::int8_t{INT8_MAX})},
        {"echoInt16", Value(std::int16_t{INT16_MIN})},
        {"echoInt32", Value(INT32_MIN)},
        {"echoInt32", Value(INT32_MAX)},
        {"echoInteger", Value(std::int64_t{INT64_MIN})},
        {"echoInteger", Value(std::int64_t{1} << 40)},
        {"echoInt64", Value(std::int64_t{INT64_MIN})},
        {"echoUInt8", Value(std::uint8_t{UINT8_MAX})},
        {"echoUInt16", Value(std::uint16_t{UINT16_MAX})},
        {"echoUInt32", Value(std::uint32_t{UINT32_MAX})},
        {"echoUInt64", Value(std::uint64_t{UINT64_MAX})},
        {"echoSingle", Value(-1.5f)},
        {"echoSingle", Value(FLT_MIN)},
        {"echoDouble", Value(DBL_MAX)},
        {"echoDouble", Value(-0.0)},
        {"echoBoolean", Value(true)},
        {"echoBoolean", Value(false)},
        {"echoString", Value("h\xC3\xA9llo")},
        {"echoString", Value::string(std::string("\x00\xFF", 2), kREALEncodingNone)},
        {"echoString", Value("")},
        {"echoPtr", Value::ptr(reinterpret_cast<void*>(0x1234))},
    };
    for (const auto& c : cases) {
        const Value result = host.callModule("TKModule", c.function, {c.value});
        EXPECT_EQ(result.type(), c.value.type()) << c.function << " " << c.value.describe();
        EXPECT_TRUE(result == c.value)
            << c.function << ": " << c.value.describe() << " came back as " << result.describe();
    }
    EXPECT_FALSE(host.callModule("TKModule", "negate", {true}).asBool());
    EXPECT_TRUE(host.callModule("TKModule", "negate", {false}).asBool());
    EXPECT_EQ(host.callModule("TKModule", "echoUInt8", {300}).asInt(), 44);  // narrowed like a C cast
    EXPECT_EQ(host.callModule("TKModule", "echoInt32", {2.9}).asInt(), 2);   // truncated toward zero
    EXPECT_EQ(host.callModule("TKModule", "echoInt32", {std::nan("")}).asInt(), 0);
}

TEST_F(HostCalls, ManyArgumentsReachTheStack) {
    const Value result =
        host.callModule("TKModule", "mix",
                        {std::int8_t{-3}, 0.5, 0.25f, std::int64_t{1} << 40, true, std::uint16_t{7}, "four",
                         1.0, -2, 0.125f, 2.0, 3.0, 4.0, 5.0, 6.0, std::uint64_t{9}});
    const double expected =
        -3 + 0.5 + 0.25 + 1099511627776.0 + 1000 + 7 + 4 + 1.0 - 2 + 0.125 + 2 + 3 + 4 + 5 + 6 + 9;
    EXPECT_DOUBLE_EQ(result.asDouble(), expected);
}

TEST_F(HostCalls, ExtensionMethods) {
    const Value block = host.memoryBlock({1, 2, 3});
    EXPECT_EQ(block.call("describeBlock").asString(), "mb:3");
    EXPECT_EQ(block.call("describeBlock", {"bytes"}).asString(), "bytes:3");
    EXPECT_EQ(host.callModule("TKModule", "describeBlock", {block}).asString(), "mb:3");
    EXPECT_EQ(counter(4).call("doubled").asInt(), 8);
    EXPECT_THROW(host.date(0).call("doubled"), HostError);
}

TEST_F(HostCalls, InheritanceAndInterfaces) {
    const Value c = counter(3);
    EXPECT_TRUE(c.isA("TKObject"));
    EXPECT_TRUE(c.isA("tkdescribable"));
    EXPECT_FALSE(c.isA("MemoryBlock"));
    EXPECT_EQ(c.call("describe").asString(), "TKCounter(3)");  // the subclass's own
    const Value o = host.create("TKObject", {1.5});
    EXPECT_EQ(o.call("describe").asString(), "TKObject#" + std::to_string(o.get("id").asInt()));
    EXPECT_DOUBLE_EQ(o.call("weight").asDouble(), 1.5);

    c.call("copyFrom", {o});  // a TKDescribable argument
    EXPECT_DOUBLE_EQ(c.get("value").asDouble(), 1.5);
    EXPECT_TRUE(c.call("same", {c}).asBool());
    EXPECT_FALSE(c.call("same", {o}).asBool());

    const Value clone = o.call("clone");
    EXPECT_EQ(clone.className(), "TKObject");
    EXPECT_DOUBLE_EQ(clone.get("value").asDouble(), 1.5);
    EXPECT_FALSE(clone == o);
}

TEST_F(HostCalls, WrongClassArgumentsReachThePluginOnlyThroughCallExact) {
    const Value o = host.create("TKObject");
    EXPECT_THROW(o.call("copyFrom", {host.memoryBlock({1})}), HostError);
    o.callExact("copyFrom(other as TKDescribable)", {host.memoryBlock({1})});
    EXPECT_EQ(host.lastException(), "TypeMismatchException");
    o.callExact("COPYFROM(x as tkdescribable)", {Value()});
    EXPECT_EQ(host.lastException(), "TypeMismatchException");
    EXPECT_THROW(o.callExact("copyFrom(other as TKObject)", {o}), HostError);  // no such overload
    EXPECT_THROW(o.callExact("copyFrom(", {o}), HostError);
}

TEST_F(HostCalls, ModuleAndSharedMethodsByDeclaration) {
    EXPECT_THROW(host.callModule("TKModule", "pick", {1}), HostError);  // ambiguous by type
    EXPECT_EQ(host.callExact("TKModule", "pick(v as UInt16) as Integer", {1}).asInt(), 17);
    EXPECT_EQ(host.callExact("tkmodule", "DESCRIBEBLOCK(extends b as memoryblock, p as string) as string",
                             {host.memoryBlock({1}), "m"})
                  .asString(),
              "m:1");
    EXPECT_EQ(
        host.callExact("TKCounter", "make(label as String) as TKCounter", {"x"}).get("label").asString(),
        "x");
    EXPECT_THROW(host.callExact("TKModule", "pick(v as Double) as Integer", {1}), HostError);
    EXPECT_THROW(host.callExact("TKDescribable", "describe() as String"), HostError);
    EXPECT_THROW(host.callExact("TKModule", "pick(v as Int16) as Integer"), HostError);  // too few arguments
}

TEST_F(HostCalls, ExceptionsReachTheCallerWhenTheFunctionReturns) {
    const Value result = host.callModule("TKHost", "raiseAndReturn", {"RuntimeException", "boom"});
    EXPECT_TRUE(result.isNil());  // the function's 42 is dropped
    EXPECT_EQ(host.lastException(), "RuntimeException");
    EXPECT_EQ(host.lastExceptionObject().get("Message").asString(), "boom");
    host.callModule("TKHost", "raiseAndReturn",
                    {"OutOfboundsException", "index"});  // names match in any case
    EXPECT_EQ(host.lastException(), "OutOfBoundsException");
    EXPECT_EQ(host.callModule("TKHost", "raiseAndReturn", {"NoSuchException", "x"}).asInt(), 42);
    EXPECT_EQ(host.lastException(), "");
}

TEST_F(HostCalls, RaisingAnObjectThatIsNoExceptionIsAViolation) {
    expectViolations = true;
    EXPECT_EQ(host.callModule("TKHost", "raiseAndReturn", {"MemoryBlock", "x"}).asInt(), 42);
    EXPECT_EQ(host.lastException(), "");
    ASSERT_EQ(host.violations().size(), 1u);
    EXPECT_EQ(host.violations()[0], "REALRaiseException: a MemoryBlock is not an exception");
}

TEST_F(HostCalls, MisuseIsAHostError) {
    const Value c = counter(1);
    EXPECT_THROW(c.call("nothing"), HostError);
    EXPECT_THROW(host.create("NoSuchClass"), HostError);
    EXPECT_THROW(host.callModule("TKModule", "echoInt32"), HostError);  // missing argument
    EXPECT_THROW(host.callModule("TKModule", "echoInt32", {"1"}), HostError);
    EXPECT_TRUE(Value().call("add", {1}).isNil());
    EXPECT_EQ(host.lastException(), "NilObjectException");
}
