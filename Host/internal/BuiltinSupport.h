// BuiltinSupport.h (internal): what the built-in class files share: typed access to an instance's
// data block through the class's own definition, and host strings to and from UTF-8.
#pragma once

#include <string>

#include "Builtins.h"
#include "Runtime.h"

namespace ZEL::ZELHost::detail {

// The data block of a built-in class inside an instance of it (or of a subclass); nil for nil, a
// dead handle or an instance of another class.
template <typename Data>
Data* builtinData(REALobject object, REALclassDefinition& definition) {
    Runtime* runtime = Runtime::current();
    if (!runtime || !runtime->instances.isLive(object)) return nullptr;
    const ClassInfo* cls = runtime->registry.classOfDefinition(&definition);
    if (!cls || !headerOf(object)->cls->derivesFrom(cls)) return nullptr;
    return static_cast<Data*>(runtime->classData(object, &definition, definition.name));
}

// A new host string (one reference) holding UTF-8 text.
inline REALstring newUtf8String(const std::string& text) {
    return Runtime::current()->strings.build(text.data(), text.size(), kREALEncodingUTF8);
}

// The UTF-8 bytes of a host string; "" for nil or when it cannot be converted.
inline std::string utf8Of(REALstring string) {
    const StringRecord* record = Runtime::current()->strings.check(string, "host string");
    if (!record) return "";
    return Strings::convert(record->bytes, record->encoding, kREALEncodingUTF8).value_or("");
}

// A bound function as the records hold it.
template <typename Function>
REALproc bound(Function* function) {
    return reinterpret_cast<REALproc>(function);
}

template <typename T, std::size_t N>
constexpr std::size_t countOf(const T (&)[N]) {
    return N;
}

// Records of built-in members, console-safe. Accessors take (REALobject self, RBInteger param).
inline REALproperty builtinProperty(const char* name, const char* type, REALproc getter, REALproc setter,
                                    std::int32_t param = 0) {
    REALproperty property{};
    property.name = name;
    property.type = type;
    property.flags = REALconsoleSafe;
    property.getter = getter;
    property.setter = setter;
    property.param = param;
    return property;
}

inline REALmethodDefinition builtinMethod(REALproc function, const char* declaration,
                                          std::uint32_t flags = REALconsoleSafe) {
    REALmethodDefinition method{};
    method.function = function;
    method.declaration = declaration;
    method.mFlags = flags;
    return method;
}

inline REALclassDefinition builtinClass(const char* name, const char* superName, std::size_t dataSize,
                                        void (*constructor)(REALobject), void (*destructor)(REALobject),
                                        REALproperty* properties, std::size_t propertyCount,
                                        REALmethodDefinition* methods, std::size_t methodCount) {
    REALclassDefinition definition{};
    definition.version = kCurrentREALControlVersion;
    definition.name = name;
    definition.superName = superName;
    definition.dataSize = dataSize;
    definition.constructor = reinterpret_cast<REALproc>(constructor);
    definition.destructor = reinterpret_cast<REALproc>(destructor);
    definition.properties = properties;
    definition.propertyCount = propertyCount;
    definition.methods = methods;
    definition.methodCount = methodCount;
    definition.mFlags = REALconsoleSafe;
    return definition;
}

// A new instance of a built-in class (class constructors run).
inline REALobject newBuiltin(REALclassDefinition& definition) {
    Runtime* runtime = Runtime::current();
    const ClassInfo* cls = runtime->registry.classOfDefinition(&definition);
    return cls ? runtime->instances.create(*cls) : nullptr;
}

}  // namespace ZEL::ZELHost::detail
