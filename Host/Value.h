// Value.h: one host value as tests and tools see it: nil, a Boolean, a number of a declared width,
// a string with its encoding, a Ptr, or a reference to a host instance (plugin object, MemoryBlock,
// Date, FolderItem, Variant, array, exception ...). Values carry host references: copying one
// locks the instance, destroying one unlocks it, so a test that drops its values leaves nothing
// alive. A value must not be used after its Host is gone (it then releases nothing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "HostCodes.h"

namespace ZEL::ZELHost {

// Misuse of the host API (unknown class or member, no matching overload, wrong value kind, a
// plugin that cannot be loaded is *not* one: see Host::load). Host exceptions raised by plugin
// code are no C++ exceptions: see Host::lastException.
class HostError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class ValueType : std::uint8_t {
    Nil,
    Boolean,
    Int8,
    Int16,
    Int32,  // the host's Integer
    Int64,
    UInt8,
    UInt16,
    UInt32,
    UInt64,
    Single,
    Double,
    String,
    Ptr,
    Object,
};

const char* valueTypeName(ValueType type);

class Value {
  public:
    // ---- making values -------------------------------------------------------------------------
    Value() = default;  // nil
    Value(std::nullptr_t) {}
    Value(bool value);
    // Integers take the declared width of their C++ type: int is Int32 (the host's Integer),
    // std::int64_t Int64, std::uint32_t UInt32, std::uint8_t UInt8, and so on.
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T value) : m_type(integerType<T>()) {
        if constexpr (std::is_signed_v<T>) {
            m_scalar.i = static_cast<std::int64_t>(value);
        } else {
            m_scalar.u = static_cast<std::uint64_t>(value);
        }
    }
    Value(float value);
    Value(double value);
    Value(const char* utf8);  // a UTF-8 string
    Value(std::string utf8);
    // A string of these bytes tagged with an encoding (kREALEncodingNone: raw bytes).
    static Value string(std::string bytes, std::uint32_t encoding);
    static Value ptr(void* address);

    // A value holding a host instance: adopt takes over one reference the caller owns, borrow adds
    // its own. nil gives nil.
    static Value adopt(REALobject instance);
    static Value borrow(REALobject instance);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    // ---- reading ---------------------------------------------------------------------------------
    // The accessors throw HostError for a value of another kind. A Variant answers for its content.
    ValueType type() const { return m_type; }
    bool isNil() const { return m_type == ValueType::Nil; }
    bool isObject() const { return m_type == ValueType::Object; }
    bool isString() const { return m_type == ValueType::String; }
    bool isInteger() const;
    bool isFloating() const { return m_type == ValueType::Single || m_type == ValueType::Double; }

    bool asBool() const;
    std::int64_t asInt() const;           // any integer type (UInt64 as its bits)
    std::uint64_t asUInt() const;         // any integer type
    double asDouble() const;              // any number
    const std::string& asString() const;  // the bytes
    std::uint32_t encoding() const;       // of a string
    void* asPtr() const;
    REALobject object() const { return m_object; }  // the instance, or nil

    // The same instance (objects), or equal kind and content (everything else).
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // A short readable form for messages: 42, 1.5, "text", nil, <ZELPlgAES #12>.
    std::string describe() const;

    // ---- objects -----------------------------------------------------------------------------------
    // Members are found by name without regard to case, in the instance's class and its
    // superclasses. Calling on nil raises the host's NilObjectException (see Host::lastException)
    // and answers nil, as host code would.
    std::string className() const;  // "" for nil
    bool isA(std::string_view classOrInterface) const;
    Value get(std::string_view property) const;
    void set(std::string_view property, const Value& value) const;  // HostError when read-only
    // A method, operator or constructor-free member: the overload is chosen from the argument
    // types (exact types first, then widening numbers, then boxing into a Variant). Missing
    // trailing arguments take their declared defaults. An assigns parameter is passed last like any
    // other. When the class has no such method, a module method whose extends parameter accepts
    // this value is called with the value first.
    Value call(std::string_view method, std::vector<Value> args = {}) const;
    // The overload whose declaration matches `declaration` (as REALLoadObjectMethod matches). Object
    // arguments are passed without a class check, so a test can hand a bound function any
    // instance (robustness sweeps).
    Value callExact(std::string_view declaration, std::vector<Value> args = {}) const;
    // The assignment form obj.method(args) = value (the method record's setterFunction).
    void assign(std::string_view method, std::vector<Value> args, const Value& value) const;
    // Installs the handler the plugin gets from REALGetEventInstance when this instance raises the
    // event (its class's or a superclass's): a C function R f(REALobject self, params...) with the
    // event's declared types. nullptr removes it; the instance's handlers go with it.
    void setEventHandler(std::string_view event, void* handler) const;
    // Operator_Convert to the named result type: v.convert("String").
    Value convert(std::string_view typeName) const;

    // A MemoryBlock's bytes (HostError when its size is unknown), or `count` bytes from its address.
    std::vector<std::uint8_t> bytes() const;
    std::vector<std::uint8_t> bytes(std::size_t count) const;
    // An array's elements, index 0 first.
    std::vector<Value> elements() const;
    // What "VarType" answers for this value (boxed as a Variant when it is not one).
    std::int32_t varType() const;
    // The content of a Variant; any other value itself.
    Value unboxed() const;
    // References held on the instance (this value's included); 0 for non-objects.
    std::int32_t refCount() const;

  private:
    template <typename T>
    static constexpr ValueType integerType() {
        if constexpr (std::is_signed_v<T>) {
            if constexpr (sizeof(T) == 1)
                return ValueType::Int8;
            else if constexpr (sizeof(T) == 2)
                return ValueType::Int16;
            else if constexpr (sizeof(T) == 4)
                return ValueType::Int32;
            else
                return ValueType::Int64;
        } else {
            if constexpr (sizeof(T) == 1)
                return ValueType::UInt8;
            else if constexpr (sizeof(T) == 2)
                return ValueType::UInt16;
            else if constexpr (sizeof(T) == 4)
                return ValueType::UInt32;
            else
                return ValueType::UInt64;
        }
    }
    void release();
    const Value& content() const;  // the Variant's content or *this

    ValueType m_type = ValueType::Nil;
    union {
        std::int64_t i;
        std::uint64_t u;
        double d;
        void* p;
    } m_scalar{};
    std::string m_bytes;
    std::uint32_t m_encoding = kREALEncodingUTF8;
    REALobject m_object = nullptr;
    std::uint64_t m_generation = 0;  // of the host that owns m_object

    friend class Host;
};

}  // namespace ZEL::ZELHost
