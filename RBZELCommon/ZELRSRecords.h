// The definition records every plugin registers, written in one place: rows of member tables
// (methods, properties, constants) and the class, interface and module records built from them.
// Each record carries the interface version the glue reports; every member is console safe unless
// its row says otherwise. Records are static, writable data: the host writes a class's data offset
// into its record at registration.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rb_plugin.h"

namespace ZEL {
namespace ZELRSTUDIO {

// The flag of classes and members usable from console applications.
constexpr std::uint32_t kConsoleSafe = REALconsoleSafe;

// A bound function as the records hold it; the host calls it with the C signature its declaration
// implies.
template <typename F>
REALproc bound(F* function) {
    return reinterpret_cast<REALproc>(function);
}

// ---- member rows ---------------------------------------------------------------------------------

// A method, constructor, operator, shared or module method: "name(a as T) as R".
inline REALmethodDefinition method(REALproc function, const char* declaration, std::uint32_t flags = kConsoleSafe) {
    return {function, nullptr, declaration, flags, 0, nullptr};
}

// A method an interface requires (no function).
inline REALmethodDefinition interfaceMethod(const char* declaration, std::uint32_t flags = kConsoleSafe) {
    return method(nullptr, declaration, flags);
}

// A property with accessor functions; a nil setter makes it read-only. `param` reaches both
// accessors, so one pair can serve several properties:
//   T getter(REALobject self, RBInteger param)
//   void setter(REALobject self, RBInteger param, T value)
inline REALproperty property(const char* name, const char* type, REALproc getter, REALproc setter,
                             std::int32_t param = 0, std::uint32_t flags = kConsoleSafe) {
    return {nullptr, name, type, flags, getter, setter, param, nullptr, 0, nullptr, 0, nullptr};
}

// A constant: "name = literal".
inline REALconstant constant(const char* declaration) { return {declaration, nullptr, 0, 0, nullptr}; }

// ---- records ---------------------------------------------------------------------------------------

// A class record, field by field from the name and superclass on:
//   REALclassDefinition ZELPlgRange = ZELRSClassRecord("ZELPlgRange", "ZELPlgObject")
//                                         .properties(kRangeProperties).methods(kRangeMethods);
class ZELRSClassRecord {
  public:
    // A class of `superName` (nil for a root class) without data, members or interfaces.
    ZELRSClassRecord(const char* name, const char* superName) {
        m_record.version = kCurrentREALControlVersion;
        m_record.name = name;
        m_record.superName = superName;
        m_record.mFlags = kConsoleSafe;
    }

    // This class's own block of instance data, and the functions run when an instance is made and
    // when its last reference goes (nil: none).
    ZELRSClassRecord& data(std::size_t size, REALproc constructor = nullptr, REALproc destructor = nullptr) {
        m_record.dataSize = size;
        m_record.constructor = constructor;
        m_record.destructor = destructor;
        return *this;
    }
    template <std::size_t N>
    ZELRSClassRecord& properties(REALproperty (&rows)[N]) {
        m_record.properties = rows;
        m_record.propertyCount = N;
        return *this;
    }
    template <std::size_t N>
    ZELRSClassRecord& methods(REALmethodDefinition (&rows)[N]) {
        m_record.methods = rows;
        m_record.methodCount = N;
        return *this;
    }
    template <std::size_t N>
    ZELRSClassRecord& sharedMethods(REALmethodDefinition (&rows)[N]) {
        m_record.sharedMethods = rows;
        m_record.sharedMethodCount = N;
        return *this;
    }
    template <std::size_t N>
    ZELRSClassRecord& constants(REALconstant (&rows)[N]) {
        m_record.constants = rows;
        m_record.constantCount = N;
        return *this;
    }
    // The interfaces the class implements, comma separated.
    ZELRSClassRecord& interfaces(const char* names) {
        m_record.interfaces = names;
        return *this;
    }

    operator REALclassDefinition() const { return m_record; }

  private:
    REALclassDefinition m_record{};
};

// An interface record: the methods a class naming it must have.
template <std::size_t N>
REALinterfaceDefinition interfaceRecord(const char* name, REALmethodDefinition (&rows)[N]) {
    REALinterfaceDefinition record{};
    record.version = kCurrentREALControlVersion;
    record.name = name;
    record.methods = rows;
    record.methodCount = N;
    return record;
}

// A module record: global methods (some extending a value), and constants.
template <std::size_t M>
REALmoduleDefinition moduleRecord(const char* name, REALmethodDefinition (&methods)[M]) {
    REALmoduleDefinition record{};
    record.version = kCurrentREALControlVersion;
    record.name = name;
    record.methods = methods;
    record.methodCount = M;
    return record;
}

template <std::size_t M, std::size_t C>
REALmoduleDefinition moduleRecord(const char* name, REALmethodDefinition (&methods)[M], REALconstant (&constants)[C]) {
    REALmoduleDefinition record = moduleRecord(name, methods);
    record.constants = constants;
    record.constantCount = C;
    return record;
}

}  // namespace ZELRSTUDIO
}  // namespace ZEL
