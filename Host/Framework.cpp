// Framework.cpp: the host's global functions that plugins load by declaration
// (REALLoadFrameworkMethod): VarType, Chr, MsgBox and LenB.
#include "internal/BuiltinSupport.h"

namespace ZEL::ZELHost::detail {

namespace {

// VarType(v as variant) as integer: a Variant answers for its content, any other object is 9
// (a Date 7), nil 0.
RBInteger frameworkVarType(REALobject value) {
    if (!value) return kREALVarTypeNil;
    if (!Runtime::current()->instances.check(value, "VarType")) return kREALVarTypeNil;
    return varTypeOf(Value::borrow(value));
}

// Chr(char as integer) as string: the character of that code point, in UTF-8; "" for a value
// that is no code point.
REALstring frameworkChr(RBInteger code) {
    std::string text;
    const auto c = static_cast<std::uint32_t>(code);
    if (code < 0 || code > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        text.clear();
    } else if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return newUtf8String(text);
}

// LenB(s as string) as integer: the string's bytes.
RBInteger frameworkLenB(REALstring text) {
    const StringRecord* record = Runtime::current()->strings.check(text, "LenB");
    return record ? static_cast<RBInteger>(record->bytes.size()) : 0;
}

// MsgBox(msg as string): the host shows no window; it keeps the text (Host::messages).
void frameworkMsgBox(REALstring message) {
    Runtime::current()->messages.push_back(utf8Of(message));
}

REALmethodDefinition kFrameworkMethods[] = {
    builtinMethod(bound(frameworkVarType), "VarType(v as variant) as integer"),
    builtinMethod(bound(frameworkChr), "Chr(char as integer) as string"),
    builtinMethod(bound(frameworkMsgBox), "MsgBox(msg as string)", 0),
    builtinMethod(bound(frameworkLenB), "LenB(s as string) as integer"),
};

REALmoduleDefinition frameworkDefinition() {
    REALmoduleDefinition definition{};
    definition.version = kCurrentREALControlVersion;
    definition.name = "Framework";
    definition.methods = kFrameworkMethods;
    definition.methodCount = countOf(kFrameworkMethods);
    return definition;
}

REALmoduleDefinition kFramework = frameworkDefinition();

}  // namespace

REALmoduleDefinition* frameworkModule() {
    return &kFramework;
}

}  // namespace ZEL::ZELHost::detail
