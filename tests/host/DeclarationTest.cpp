// The parser of member declarations: the forms the plugins use, and the faults it must name.
#include <gtest/gtest.h>

#include "Declaration.h"

using namespace ZEL::ZELHost;

namespace {

MethodDecl method(const char* text) {
    MethodDecl decl;
    const std::string error = parseMethodDeclaration(text, decl);
    EXPECT_EQ(error, "") << text;
    return decl;
}

}  // namespace

TEST(Declaration_Names, CompareWithoutCase) {
    EXPECT_TRUE(sameName("MemoryBlock", "memoryblock"));
    EXPECT_TRUE(sameName("OutOfboundsException", "OutOfBoundsException"));
    EXPECT_FALSE(sameName("Memoryblock", "MemoryBlocks"));
    EXPECT_EQ(lowerName("ZELPlgAES"), "zelplgaes");
}

TEST(Declaration_Method, ParametersResultAndCase) {
    const MethodDecl decl = method("FromData(data As MemoryBlock ) As Picture");
    EXPECT_EQ(decl.name, "FromData");
    ASSERT_EQ(decl.params.size(), 1u);
    EXPECT_EQ(decl.params[0].name, "data");
    EXPECT_EQ(decl.params[0].type.name, "MemoryBlock");
    EXPECT_FALSE(decl.params[0].type.isArray);
    ASSERT_TRUE(decl.result.has_value());
    EXPECT_EQ(decl.result->name, "Picture");

    const MethodDecl move = method("move(dx as double,dy as double, dz as double)");
    ASSERT_EQ(move.params.size(), 3u);
    EXPECT_EQ(move.params[2].name, "dz");
    EXPECT_FALSE(move.result.has_value());

    const MethodDecl none = method("Constructor()");
    EXPECT_TRUE(none.params.empty());
    EXPECT_FALSE(none.result.has_value());
}

TEST(Declaration_Method, ExtendsAssignsAndArrays) {
    const MethodDecl crc = method("crc(extends data as memoryblock,crcType as integer) as UInt64");
    EXPECT_TRUE(crc.params[0].extends);
    EXPECT_FALSE(crc.params[1].extends);

    const MethodDecl point = method("point(i as UInt32, assigns p as ZELPlgPoint)");
    EXPECT_TRUE(point.params[1].assigns);
    EXPECT_FALSE(point.params[0].assigns);

    const MethodDecl plane = method("Constructor(points() as ZELPlgPoint3D)");
    EXPECT_TRUE(plane.params[0].type.isArray);
    EXPECT_EQ(plane.params[0].type.name, "ZELPlgPoint3D");

    const MethodDecl make = method("makeCounters(count as Integer) as TKCounter()");
    ASSERT_TRUE(make.result.has_value());
    EXPECT_TRUE(make.result->isArray);
}

TEST(Declaration_Method, ByRefOptionalParamArrayAndQualifiedTypes) {
    const MethodDecl grow = method("grow(ByRef r as REALbasic.Rect, Optional by as Integer, ParamArray more as Double)");
    ASSERT_EQ(grow.params.size(), 3u);
    EXPECT_TRUE(grow.params[0].byRef);
    EXPECT_EQ(grow.params[0].type.name, "REALbasic.Rect");
    EXPECT_TRUE(grow.params[1].optional);
    EXPECT_FALSE(grow.params[1].defaultValue.has_value());
    EXPECT_TRUE(grow.params[2].paramArray);
    EXPECT_FALSE(grow.params[0].optional || grow.params[0].paramArray || grow.params[2].byRef);
}

TEST(Declaration_Method, Defaults) {
    const MethodDecl buffer = method("Constructor(size as UInt64=0)");
    ASSERT_TRUE(buffer.params[0].defaultValue.has_value());
    EXPECT_EQ(buffer.params[0].defaultValue->kind, Literal::Kind::Integer);
    EXPECT_EQ(buffer.params[0].defaultValue->integer, 0);

    const MethodDecl play = method("play(rate as double=1.0)");
    EXPECT_EQ(play.params[0].defaultValue->kind, Literal::Kind::Real);
    EXPECT_DOUBLE_EQ(play.params[0].defaultValue->real, 1.0);

    const MethodDecl quoted =
        method("greet(name as String = \"a \"\"b\"\"\", loud as Boolean = TRUE, x as Int8 = -8)");
    EXPECT_EQ(quoted.params[0].defaultValue->text, "a \"b\"");
    EXPECT_TRUE(quoted.params[1].defaultValue->boolean);
    EXPECT_EQ(quoted.params[2].defaultValue->integer, -8);

    const MethodDecl hex = method("mask(m as UInt64 = &hFFFFFFFFFFFFFFFF, o as Object = nil)");
    EXPECT_TRUE(hex.params[0].defaultValue->isUnsigned);
    EXPECT_EQ(static_cast<std::uint64_t>(hex.params[0].defaultValue->integer), UINT64_MAX);
    EXPECT_EQ(hex.params[1].defaultValue->kind, Literal::Kind::Nil);
}

TEST(Declaration_Method, FaultsAreNamed) {
    const struct {
        const char* text;
        const char* expected;  // part of the message
    } cases[] = {
        {"frob(x as ) as Integer", "expected a type name after \"as\""},
        {"frob(x Integer)", "expected \"as\" after parameter \"x\""},
        {"frob(a as Integer", "\",\" or \")\""},
        {"frob(a as Integer) as", "expected a type name"},
        {"(a as Integer)", "expected a method name"},
        {"frob(a as Integer) extra", "unexpected \"extra\""},
        {"frob(a as Integer, extends b as Integer)", "\"extends\" is allowed on the first parameter only"},
        {"frob(assigns a as Integer, b as Integer)", "\"assigns\" is allowed on the last parameter only"},
        {"frob(assigns a as Integer) as Integer", "has no result"},
        {"frob(a as Integer = 1, b as Integer)", "parameter \"b\" needs a default"},
        {"frob(a as Integer, A as Double)", "parameter \"A\" is declared twice"},
        {"frob(ByRef byref a as Integer)", "\"byref\" given twice"},
        {"frob(ParamArray a as Integer, b as Integer)", "\"paramarray\" is allowed on the last parameter only"},
        {"frob(Optional a as Integer, b as Integer)", "parameter \"b\" needs a default"},
        {"frob(a as REALbasic.)", "expected a type name after \".\""},
        {"frob(s as String = \"open)", "unterminated string"},
        {"frob(a as Integer = )", "expected a value"},
        {"frob(a as Integer = 99999999999999999999)", "malformed number"},
        {"frob(a as Integer = -9223372036854775809)", "out of range"},
        {"frob(a as Integer) as Integer$", "unexpected character '$'"},
        {"frob(as as Integer)", "expected a parameter name"},
        {"", "expected a method name"},
    };
    for (const auto& c : cases) {
        MethodDecl decl;
        const std::string error = parseMethodDeclaration(c.text, decl);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(Declaration_Property, FormsAndFaults) {
    PropertyDecl decl;
    EXPECT_EQ(parsePropertyDeclaration("key as string", decl), "");
    EXPECT_EQ(decl.name, "key");
    EXPECT_EQ(decl.type.name, "string");
    EXPECT_EQ(parsePropertyDeclaration("  objPtr   as   integer ", decl), "");
    EXPECT_EQ(decl.name, "objPtr");
    for (const char* bad :
         {"size as", "size UInt64", "size as UInt64 = 0", "as Integer", "size as UInt64 extra"}) {
        EXPECT_NE(parsePropertyDeclaration(bad, decl), "") << bad;
    }
}

TEST(Declaration_Constant, FormsAndFaults) {
    ConstantDecl decl;
    EXPECT_EQ(parseConstantDeclaration("kSMPTEType24        = 0", decl), "");
    EXPECT_EQ(decl.name, "kSMPTEType24");
    EXPECT_EQ(decl.value.integer, 0);
    EXPECT_EQ(parseConstantDeclaration("mode_ECB = 1", decl), "");
    EXPECT_EQ(decl.name, "mode_ECB");
    EXPECT_EQ(decl.value.integer, 1);
    EXPECT_FALSE(decl.type.has_value());
    EXPECT_EQ(parseConstantDeclaration("paramErr = -50", decl), "");
    EXPECT_EQ(decl.value.integer, -50);
    EXPECT_EQ(decl.value.spelled, "-50");
    EXPECT_EQ(parseConstantDeclaration("pluginVersionStr = \"1.0.0\"", decl), "");
    EXPECT_EQ(decl.value.kind, Literal::Kind::String);
    EXPECT_EQ(decl.value.text, "1.0.0");
    EXPECT_EQ(parseConstantDeclaration("kRatio = 2.5e-1", decl), "");
    EXPECT_DOUBLE_EQ(decl.value.real, 0.25);
    EXPECT_EQ(parseConstantDeclaration("kTyped as UInt8 = 200", decl), "");
    ASSERT_TRUE(decl.type.has_value());
    EXPECT_EQ(decl.type->name, "UInt8");
    for (const char* bad : {"kBroken = ", "= 5", "k = 1 2", "k as = 1", "k 1", "k = 1.0.0", "k = &q12"}) {
        EXPECT_NE(parseConstantDeclaration(bad, decl), "") << bad;
    }
}
