// Types.h (internal): what the host knows about registered classes, interfaces, modules and
// their members, and the header it places before every instance's data blocks.
#pragma once

#include <ffi.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "REALplugin.h"
#include "Value.h"

namespace ZEL::ZELHost::detail {

// The primitive kind of a declared type; Object covers classes, interfaces and "Object".
enum class Prim : std::uint8_t {
    Int8,
    Int16,
    Int32,
    Int64,
    UInt8,
    UInt16,
    UInt32,
    UInt64,
    Single,
    Double,
    Boolean,
    String,
    Ptr,
    CString,  // const char*: a String value passed as NUL-terminated bytes
    WString,  // const wchar_t*: UTF-32 on this platform
    PString,  // const unsigned char*: a length byte, then the bytes
    Variant,
    Object,
};

bool isIntegerPrim(Prim prim);
bool isFloatingPrim(Prim prim);
bool isReferencePrim(Prim prim);   // passed as a REALobject
ValueType valueTypeOf(Prim prim);  // for the scalar prims

struct Entity {
    enum class Kind { Class, Interface, Module };
    explicit Entity(Kind k) : kind(k) {}
    virtual ~Entity() = default;
    Kind kind;
    std::string name;
    std::string plugin;  // file name of the registering plugin; "host" for built-ins
    bool builtin = false;
};

// A declared type after name resolution.
struct TypeRef {
    Prim prim = Prim::Int64;
    const Entity* entity = nullptr;  // Object: the class or interface; nil for any object
    bool isArray = false;            // an array whose elements are of the type above
    std::string spelled;             // as declared, "()" included for arrays
};

bool sameType(const TypeRef& a, const TypeRef& b);

struct Param {
    std::string name;
    TypeRef type;
    bool extends = false;
    bool assigns = false;
    bool byRef = false;       // the C parameter is a pointer to the value
    bool paramArray = false;  // the remaining arguments, passed as an array of the type
    std::optional<Value> defaultValue;
};

struct Signature {
    std::string name;
    std::vector<Param> params;
    std::optional<TypeRef> result;
    std::size_t required = 0;  // parameters without a default
};

// Same name (any case), parameter types and result type.
bool sameSignature(const Signature& a, const Signature& b);
// Same name and parameter types (an override or a duplicate).
bool sameParameters(const Signature& a, const Signature& b);

// The libffi description of one C signature.
struct CallSite {
    ffi_cif cif{};
    std::vector<ffi_type*> argTypes;
};

// Pattern: a declaration to be matched against registered ones (REALLoadObjectMethod, callExact);
// it binds no function and may use any parameter form.
enum class MethodKind { Instance, Constructor, Shared, Module, Interface, Pattern };

struct Method {
    const Entity* owner = nullptr;
    MethodKind kind = MethodKind::Instance;
    std::string declaration;  // as registered
    Signature sig;
    void* function = nullptr;
    void* setterFunction = nullptr;  // the assignment form obj.name(args) = value, or nil
    std::uint32_t flags = 0;
    CallSite site;
    CallSite setterSite;  // void (self, params..., result type)
    bool hasSelf() const { return kind == MethodKind::Instance || kind == MethodKind::Constructor; }
};

// A property of instances (accessors take self and param), or a shared or module property
// (accessors take neither). Standard accessors read and write the field at `param` inside the
// owning class's data block.
struct Property {
    const Entity* owner = nullptr;
    std::string declaration;  // "name as type", built from the record's fields
    std::string name;
    TypeRef type;
    void* getter = nullptr;
    void* setter = nullptr;  // nil: read-only
    bool standardGetter = false;
    bool standardSetter = false;
    bool shared = false;  // no self, no param
    std::int32_t param = 0;
    std::uint32_t flags = 0;
    bool writable() const { return setter != nullptr || standardSetter; }
    CallSite getSite;  // T (REALobject, RBInteger) or T (void)
    CallSite setSite;  // void (REALobject, RBInteger, T) or void (T)
};

// An event a class raises; host code installs handlers, the plugin asks for them by identifier.
struct EventInfo {
    const Entity* owner = nullptr;
    std::string declaration;
    Signature sig;
    RBInteger id = 0;
};

struct EventHandlerInfo {  // a plugin class's handler of a superclass event
    std::string name;
    void* implementation = nullptr;
};

struct Constant {
    std::string declaration;
    std::string name;
    Value value;
    std::uint32_t flags = 0;
};

// An enumeration or a structure: a type name declarations may use.
struct TypeAlias {
    std::string name;  // qualified with its module when it has one
    TypeRef type;      // an integer type for an enum; Ptr for a structure (passed by reference)
    std::vector<std::string> fields;
};

struct InterfaceInfo : Entity {
    InterfaceInfo() : Entity(Kind::Interface) {}
    std::vector<std::unique_ptr<Method>> methods;
};

struct ClassInfo : Entity {
    ClassInfo() : Entity(Kind::Class) {}
    const ClassInfo* super = nullptr;
    std::vector<const InterfaceInfo*> interfaces;
    std::uint32_t flags = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t dataOffset = 0;    // of this class's block
    std::uint32_t instanceSize = 0;  // header and every block of the chain
    std::uint32_t version = 0;       // of the definition record
    void (*constructor)(REALobject) = nullptr;
    void (*destructor)(REALobject) = nullptr;
    std::vector<std::unique_ptr<Method>> constructors;
    std::vector<std::unique_ptr<Method>> methods;
    std::vector<std::unique_ptr<Method>> shared;
    std::vector<std::unique_ptr<Property>> properties;
    std::vector<std::unique_ptr<Property>> sharedProperties;
    std::vector<std::unique_ptr<EventInfo>> events;
    std::vector<EventHandlerInfo> eventHandlers;
    std::vector<Constant> constants;
    mutable std::size_t live = 0;  // instances of exactly this class

    bool derivesFrom(const ClassInfo* other) const;  // itself or a superclass
    bool implements(const InterfaceInfo* interface) const;
    bool isA(const Entity* classOrInterface) const;
    // Steps up the chain to `other` (0 for itself); -1 when not a superclass.
    int distanceTo(const ClassInfo* other) const;

    // Lookups along the chain, most derived first (names without regard to case).
    const Property* findProperty(std::string_view name) const;
    const Property* findSharedProperty(std::string_view name) const;
    const EventInfo* findEvent(std::string_view name) const;
    // Instance methods of that name; a method overridden by a subclass (same parameters) is left out.
    std::vector<const Method*> findMethods(std::string_view name) const;
    std::vector<const Method*> findShared(std::string_view name) const;
    // The constructors of the most derived class that declares any.
    std::vector<const Method*> findConstructors() const;
    // The instance method or constructor with this exact signature.
    const Method* findBySignature(const Signature& sig) const;
};

struct ModuleInfo : Entity {
    ModuleInfo() : Entity(Kind::Module) {}
    std::vector<std::unique_ptr<Method>> methods;
    std::vector<Constant> constants;
    std::vector<std::unique_ptr<Property>> properties;
    std::vector<TypeAlias> types;  // its enums and structures
    std::uint32_t version = 0;
};

// The header in front of every instance (kREALInstanceHeaderSize bytes, data blocks after it). The
// data block of every root class starts right after it, so that root classes of the same data size
// registered by different plugins reach the same block.
struct InstanceHeader {
    std::uint32_t magic;
    std::int32_t refCount;
    const ClassInfo* cls;
    std::uint64_t serial;  // creation number, for readable names
    bool dying;            // destructors running
};
static_assert(sizeof(InstanceHeader) <= kREALInstanceHeaderSize, "instance header too large");

inline InstanceHeader* headerOf(REALobject object) {
    return reinterpret_cast<InstanceHeader*>(object);
}
inline REALobject objectOf(InstanceHeader* header) {
    return reinterpret_cast<REALobject>(header);
}

}  // namespace ZEL::ZELHost::detail
