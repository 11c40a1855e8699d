// Declaration.cpp: tokenizer and recursive-descent parser of member declarations.
#include "Declaration.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace ZEL::ZELHost {

// Compares byte by byte after std::tolower on each char cast to unsigned char, so only single-byte
// case differences are ignored. Strings of different lengths are never equal, which makes the size
// check a fast exit rather than an optimisation that changes results.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Works on a copy, applying the same per-byte tolower as sameName. Two names that sameName calls
// equal therefore give the same lowered string.
std::string lowerName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

namespace {

// End is a sentinel that tokenize appends after the last real token. The Parser relies on it to
// stop reading.
enum class Tok { Ident, Number, String, LParen, RParen, Comma, Equals, Minus, Plus, Dot, End };

struct Token {
    Tok kind;
    std::string text;
    // The column is i + 1, counted in bytes of the declaration text. fail() quotes it in messages.
    std::size_t column;  // 1-based
};

bool isIdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Splits a declaration into tokens; answers an error message or "".
std::string tokenize(std::string_view s, std::vector<Token>& tokens) {
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        const std::size_t column = i + 1;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (isIdentStart(c)) {
            std::size_t j = i;
            while (j < s.size() && isIdentChar(s[j])) ++j;
            tokens.push_back({Tok::Ident, std::string(s.substr(i, j - i)), column});
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t j = i;
            // The scan is greedy. It takes letters, digits, dots, and a sign only right after e/E.
            // "1e-5" is one token, "1-2" is three, and "12abc" becomes one Number that
            // numberLiteral rejects.
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '.' ||
                                    ((s[j] == '+' || s[j] == '-') && (s[j - 1] == 'e' || s[j - 1] == 'E')))) {
                ++j;
            }
            tokens.push_back({Tok::Number, std::string(s.substr(i, j - i)), column});
            i = j;
        } else if (c == '&') {  // &h, &o, &b literals
            std::size_t j = i + 1;
            while (j < s.size() && std::isalnum(static_cast<unsigned char>(s[j]))) ++j;
            tokens.push_back({Tok::Number, std::string(s.substr(i, j - i)), column});
            i = j;
        } else if (c == '"') {
            std::string text;
            std::size_t j = i + 1;
            bool closed = false;
            while (j < s.size()) {
                if (s[j] == '"') {
                    // A doubled quote adds one quote to the content and does not end the string.
                    // `"a""b"` gives the text a"b.
                    if (j + 1 < s.size() && s[j + 1] == '"') {  // "" is a quote inside a string
                        text += '"';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                text += s[j++];
            }
            // The column reported is that of the opening quote.
            if (!closed) return "unterminated string at column " + std::to_string(column);
            tokens.push_back({Tok::String, text, column});
            i = j;
        } else {
            Tok kind;
            switch (c) {
                case '(':
                    kind = Tok::LParen;
                    break;
                case ')':
                    kind = Tok::RParen;
                    break;
                case ',':
                    kind = Tok::Comma;
                    break;
                case '=':
                    kind = Tok::Equals;
                    break;
                case '.':
                    kind = Tok::Dot;
                    break;
                case '-':
                    kind = Tok::Minus;
                    break;
                case '+':
                    kind = Tok::Plus;
                    break;
                default:
                    return std::string("unexpected character '") + c + "' at column " +
                           std::to_string(column);
            }
            tokens.push_back({kind, std::string(1, c), column});
            ++i;
        }
    }
    // The End column is one past the last byte. A message about a missing trailing token therefore
    // points just after the text.
    tokens.push_back({Tok::End, "", s.size() + 1});
    return "";
}

// These words cannot be used as names, so a parameter named "as" or "optional" is refused. "true",
// "false" and "nil" are not listed; literal() recognises them only in value position.
bool isReservedWord(std::string_view word) {
    for (const char* reserved : {"as", "extends", "assigns", "byref", "byval", "paramarray", "optional"}) {
        if (sameName(word, reserved)) return true;
    }
    return false;
}

// Reads a number token (with the sign already taken) into an integer or real literal.
std::string numberLiteral(const std::string& text, bool negative, Literal& out) {
    const std::string bad = "malformed number \"" + text + "\"";
    if (text[0] == '&') {
        if (text.size() < 3) return bad;
        const char base = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])));
        const int radix = base == 'h' ? 16 : base == 'o' ? 8 : base == 'b' ? 2 : 0;
        if (radix == 0) return bad;
        errno = 0;
        char* end = nullptr;
        const unsigned long long bits = std::strtoull(text.c_str() + 2, &end, radix);
        if (errno != 0 || *end != '\0') return bad;
        out.kind = Literal::Kind::Integer;
        // The negation happens in unsigned arithmetic and wraps, so "-&hFF" becomes 2^64-255,
        // which casts to -255. A positive value above INT64_MAX keeps its bits and is marked
        // isUnsigned.
        out.integer = static_cast<std::int64_t>(negative ? 0 - bits : bits);
        out.isUnsigned =
            !negative && bits > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
        return "";
    }
    // Any '.', 'e' or 'E' makes the literal Real. "1e3" is 1000.0 as a double, not an integer.
    const bool real = text.find_first_of(".eE") != std::string::npos;
    errno = 0;
    char* end = nullptr;
    if (real) {
        const double value = std::strtod(text.c_str(), &end);
        if (errno != 0 || *end != '\0') return bad;
        out.kind = Literal::Kind::Real;
        out.real = negative ? -value : value;
        return "";
    }
    const unsigned long long magnitude = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return bad;
    constexpr auto kMaxSigned = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    // The negative range reaches one beyond INT64_MAX. "-9223372036854775808" has magnitude 2^63,
    // passes this check, and wraps to INT64_MIN. Anything larger is reported with its sign.
    if (negative && magnitude > kMaxSigned + 1) return "number out of range: -" + text;
    out.kind = Literal::Kind::Integer;
    out.integer = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
    // An unsigned decimal above INT64_MAX, e.g. "18446744073709551615", is stored as its bit
    // pattern (-1) with isUnsigned set.
    out.isUnsigned = !negative && magnitude > kMaxSigned;
    return "";
}

// Reads the token vector with a cursor that never moves past End. Every grammar method returns
// false on failure after recording an error, so callers can chain steps with || and return error()
// at the first false. Callers must check ok() before parsing: after a tokenizer error there is no
// End sentinel for peek() to stop at.
class Parser {
  public:
    explicit Parser(std::string_view text) { m_error = tokenize(text, m_tokens); }

    const std::string& error() const { return m_error; }
    bool ok() const { return m_error.empty(); }

    const Token& peek() const { return m_tokens[m_next]; }
    // At the last token, which is End, the cursor stays put. Repeated take() calls keep answering
    // End instead of reading past the vector.
    const Token& take() { return m_tokens[m_next < m_tokens.size() - 1 ? m_next++ : m_next]; }
    bool accept(Tok kind) {
        if (peek().kind != kind) return false;
        take();
        return true;
    }
    bool acceptWord(const char* word) {
        if (peek().kind != Tok::Ident || !sameName(peek().text, word)) return false;
        take();
        return true;
    }

    // Only the first message is kept, with the column of the token where parsing stopped. Later
    // failures up the call chain do not overwrite the precise one. It always returns false so it
    // can end an || chain.
    bool fail(const std::string& message) {
        if (m_error.empty()) m_error = message + " at column " + std::to_string(peek().column);
        return false;
    }
    bool expect(Tok kind, const char* what) { return accept(kind) || fail(std::string("expected ") + what); }
    bool expectEnd() { return peek().kind == Tok::End || fail("unexpected \"" + peek().text + "\""); }

    // A reserved word in name position fails here. "x as as" therefore reports a missing type name
    // rather than accepting "as".
    bool name(std::string& out, const char* what) {
        if (peek().kind != Tok::Ident || isReservedWord(peek().text)) {
            return fail(std::string("expected ") + what);
        }
        out = take().text;
        return true;
    }

    // Type after "as": a name, possibly qualified ("REALbasic.Rect"), optionally followed by "()".
    bool type(TypeName& out) {
        if (!name(out.name, "a type name after \"as\"")) return false;
        // Joins qualified parts with single dots, so "REALbasic . Rect" is stored as
        // "REALbasic.Rect". The spacing of the source is not kept.
        while (accept(Tok::Dot)) {
            std::string part;
            if (!name(part, "a type name after \".\"")) return false;
            out.name += "." + part;
        }
        if (accept(Tok::LParen)) {
            if (!expect(Tok::RParen, "\")\" after \"(\" of an array type")) return false;
            out.isArray = true;
        }
        return true;
    }

    bool literal(Literal& out) {
        const Token& first = peek();
        // The content is stored without quotes. The spelled form re-adds one quote at each end but
        // does not re-double inner quotes.
        if (first.kind == Tok::String) {
            out.kind = Literal::Kind::String;
            out.text = take().text;
            out.spelled = "\"" + out.text + "\"";
            return true;
        }
        if (first.kind == Tok::Ident) {
            // Case-insensitive: "TRUE" is accepted. spelled keeps the spelling as written.
            if (sameName(first.text, "true") || sameName(first.text, "false")) {
                out.kind = Literal::Kind::Boolean;
                out.boolean = sameName(first.text, "true");
                out.spelled = take().text;
                return true;
            }
            if (sameName(first.text, "nil")) {
                out.kind = Literal::Kind::Nil;
                out.spelled = take().text;
                return true;
            }
            // Any other identifier fails, so a constant cannot refer to another name.
            return fail("expected a value, not \"" + first.text + "\"");
        }
        // At most one sign is taken. "+" changes nothing but is kept in spelled, so "+5" spells as
        // "+5" with value 5.
        bool negative = false;
        std::string sign;
        if (accept(Tok::Minus)) {
            negative = true;
            sign = "-";
        } else if (accept(Tok::Plus)) {
            sign = "+";
        }
        if (peek().kind != Tok::Number) return fail("expected a value");
        const std::string text = take().text;
        const std::string problem = numberLiteral(text, negative, out);
        if (!problem.empty()) return fail(problem);
        out.spelled = sign + text;
        return true;
    }

    // Modifiers come first, in any order, each at most once. byval is accepted and leaves no flag.
    // Then come the name, an optional "()", "as", the type, and an optional "= literal".
    bool parameter(ParamDecl& out) {
        for (;;) {
            if (acceptWord("extends")) {
                if (out.extends) return fail("\"extends\" given twice");
                out.extends = true;
            } else if (acceptWord("assigns")) {
                if (out.assigns) return fail("\"assigns\" given twice");
                out.assigns = true;
            } else if (acceptWord("byref")) {
                if (out.byRef) return fail("\"byref\" given twice");
                out.byRef = true;
            } else if (acceptWord("optional")) {
                if (out.optional) return fail("\"optional\" given twice");
                out.optional = true;
            } else if (acceptWord("paramarray")) {
                if (out.paramArray) return fail("\"paramarray\" given twice");
                out.paramArray = true;
            } else if (acceptWord("byval")) {
            } else {
                break;
            }
        }
        if (!name(out.name, "a parameter name")) return false;
        bool arrayParameter = false;
        if (accept(Tok::LParen)) {
            if (!expect(Tok::RParen, "\")\" after \"(\" of an array parameter")) return false;
            arrayParameter = true;
        }
        if (!acceptWord("as")) return fail("expected \"as\" after parameter \"" + out.name + "\"");
        if (!type(out.type)) return false;
        // Either spelling marks an array: "a() as integer" or "a as integer()". Both spellings
        // together still give a single array.
        out.type.isArray = out.type.isArray || arrayParameter;
        if (accept(Tok::Equals)) {
            Literal value;
            if (!literal(value)) return false;
            out.defaultValue = value;
        }
        return true;
    }

  private:
    std::vector<Token> m_tokens;
    std::size_t m_next = 0;
    std::string m_error;
};

// Rules on the parameter list as a whole.
std::string checkParameters(const MethodDecl& method) {
    const auto& params = method.params;
    bool defaultSeen = false;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const ParamDecl& p = params[i];
        const bool last = i + 1 == params.size();
        if (p.extends && i != 0) return "\"extends\" is allowed on the first parameter only";
        if (p.assigns && !last) return "\"assigns\" is allowed on the last parameter only";
        if (p.assigns && method.result) return "a method with an \"assigns\" parameter has no result";
        if (p.paramArray && !last) return "\"paramarray\" is allowed on the last parameter only";
        // Optional and paramarray parameters count as defaulted. In (a as integer = 1, b as
        // integer) the check fails at b, while (a as integer, optional b as integer) passes.
        if (p.defaultValue || p.optional || p.paramArray) {
            defaultSeen = true;
        } else if (defaultSeen) {
            return "parameter \"" + p.name + "\" needs a default: it follows a parameter that has one";
        }
        // Compares with every earlier name via sameName, so "X" and "x" clash.
        for (std::size_t j = 0; j < i; ++j) {
            if (sameName(params[j].name, p.name)) return "parameter \"" + p.name + "\" is declared twice";
        }
    }
    return "";
}

}  // namespace

// Grammar: name "(" [parameter {"," parameter}] ")" ["as" type] End. For example, Foo(x as
// integer, y as string = "a") as boolean. out is reset first; on an error it can still hold the
// parts parsed before the failure.
std::string parseMethodDeclaration(std::string_view text, MethodDecl& out) {
    Parser p(text);
    out = MethodDecl{};
    if (!p.ok()) return p.error();
    if (!p.name(out.name, "a method name") || !p.expect(Tok::LParen, "\"(\" after the method name")) {
        return p.error();
    }
    // An immediate ")" means no parameters. Otherwise at least one parameter is required, so
    // "Foo(,)" fails on the comma.
    if (!p.accept(Tok::RParen)) {
        do {
            ParamDecl param;
            if (!p.parameter(param)) return p.error();
            out.params.push_back(std::move(param));
        } while (p.accept(Tok::Comma));
        if (!p.expect(Tok::RParen, "\",\" or \")\" in the parameter list")) return p.error();
    }
    if (p.acceptWord("as")) {
        TypeName result;
        if (!p.type(result)) return p.error();
        out.result = result;
    }
    if (!p.expectEnd()) return p.error();
    // Semantic rules run only once the whole text has parsed. Their message carries no column.
    return checkParameters(out);
}

// Grammar: name "as" type End. Unlike a constant, the type is mandatory.
std::string parsePropertyDeclaration(std::string_view text, PropertyDecl& out) {
    Parser p(text);
    out = PropertyDecl{};
    if (!p.ok()) return p.error();
    if (!p.name(out.name, "a property name")) return p.error();
    // fail() is called directly so the message can name the property. Its false result is not
    // needed because error() is returned next.
    if (!p.acceptWord("as")) {
        p.fail("expected \"as\" after property \"" + out.name + "\"");
        return p.error();
    }
    if (!p.type(out.type) || !p.expectEnd()) return p.error();
    return "";
}

// Grammar: name ["as" type] "=" literal End. The optional type is recorded as written; whether the
// literal fits it is not checked here.
std::string parseConstantDeclaration(std::string_view text, ConstantDecl& out) {
    Parser p(text);
    out = ConstantDecl{};
    if (!p.ok()) return p.error();
    if (!p.name(out.name, "a constant name")) return p.error();
    if (p.acceptWord("as")) {
        TypeName type;
        if (!p.type(type)) return p.error();
        out.type = type;
    }
    if (!p.expect(Tok::Equals, "\"=\" after the constant name") || !p.literal(out.value) || !p.expectEnd()) {
        return p.error();
    }
    return "";
}

}  // namespace ZEL::ZELHost
