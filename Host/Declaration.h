// Declaration.h: the parser of the member declarations carried by definition records (methods,
// properties, constants), as REALplugin.h describes their syntax. It checks syntax only; the
// registry resolves the type names afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZEL::ZELHost {

// Names of the host's language compare without regard to ASCII case.
bool sameName(std::string_view a, std::string_view b);
std::string lowerName(std::string_view name);

struct Literal {
    enum class Kind { Integer, Real, String, Boolean, Nil };
    Kind kind = Kind::Nil;
    std::int64_t integer = 0;  // Integer; an unsigned value above INT64_MAX is kept as its bits
    bool isUnsigned = false;   // set for those
    double real = 0.0;         // Real
    std::string text;          // String content, quotes removed
    bool boolean = false;      // Boolean
    std::string spelled;       // the literal as written ("-50", "\"1.0.0\"", "1.0")
};

struct TypeName {
    std::string name;  // as written
    bool isArray = false;
};

struct ParamDecl {
    std::string name;
    TypeName type;  // isArray for "name() as T"
    bool extends = false;
    bool assigns = false;
    bool byRef = false;       // passed as a pointer to the value
    bool optional = false;    // may be left out; takes the neutral value of its type
    bool paramArray = false;  // the last parameter: the remaining arguments, as an array
    std::optional<Literal> defaultValue;
};

struct MethodDecl {
    std::string name;
    std::vector<ParamDecl> params;
    std::optional<TypeName> result;
};

struct PropertyDecl {
    std::string name;
    TypeName type;
};

struct ConstantDecl {
    std::string name;
    std::optional<TypeName> type;
    Literal value;
};

// Each parser fills `out` and answers an empty string, or answers what is wrong (the caller adds
// whose declaration it was).
std::string parseMethodDeclaration(std::string_view text, MethodDecl& out);
std::string parsePropertyDeclaration(std::string_view text, PropertyDecl& out);
std::string parseConstantDeclaration(std::string_view text, ConstantDecl& out);

}  // namespace ZEL::ZELHost
