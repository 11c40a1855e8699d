// Calls.h (internal): calling bound functions through libffi with the C signature their
// declaration implies, converting host values to C arguments and C results back, and choosing an
// overload from argument types.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Types.h"

namespace ZEL::ZELHost::detail {

class Runtime;

// The libffi type of a declared type (a REALobject, REALstring or REALarray is a pointer).
ffi_type* ffiTypeOf(const TypeRef& type);
// Prepares a site for R f([REALobject self,] [RBInteger param,] params...); a ByRef parameter is
// a pointer. "" or the problem.
std::string prepareCallSite(CallSite& site, bool self, bool propertyParam, const std::vector<const Param*>& params,
                            const TypeRef* result);

// One C argument or result in the width of its declared type.
union Slot {
    std::int8_t i8;
    std::int16_t i16;
    std::int32_t i32;
    std::int64_t i64;
    std::uint8_t u8;
    std::uint16_t u16;
    std::uint32_t u32;
    std::uint64_t u64;
    float f;
    double d;
    bool b;
    void* p;
    ffi_arg widened;  // what libffi writes for a small integer result
};

class Calls {
  public:
    explicit Calls(Runtime& runtime) : m_runtime(runtime) {}

    // Calls a method with complete arguments (one per parameter). checkClasses false passes object
    // arguments without testing their class. Answers the result (nil for no result); a string or
    // object result is adopted.
    Value invoke(const Method& method, REALobject self, const std::vector<Value>& args,
                 bool checkClasses = true);
    // The assignment form of a method: its setter function with the arguments and the value.
    void invokeSetter(const Method& method, REALobject self, const std::vector<Value>& args, const Value& value);
    // Instance properties take self; shared and module properties nil.
    Value getProperty(const Property& property, REALobject self);
    void setProperty(const Property& property, REALobject self, const Value& value);
    // The bare libffi call, inside a call bracket (see Runtime::beginCall).
    void callRaw(const CallSite& site, void* function, void** args, void* result);

    // How well a value fits a parameter type: 0 exact, higher is a looser fit, nothing: no fit.
    std::optional<int> score(const Value& value, const TypeRef& type) const;
    // The best overload for these arguments; nil with `error` set when none fits or two fit equally.
    const Method* choose(const std::vector<const Method*>& candidates, const std::vector<Value>& args,
                         std::string& error) const;
    // The arguments with the declared defaults of the missing trailing parameters appended.
    static std::vector<Value> complete(const Method& method, std::vector<Value> args);

    // The value in the representation of a declared type (a number in its width); "" or the problem.
    std::string coerce(const Value& value, const TypeRef& type, Value& out);

    // A C result as a host value (a string is copied and released, an object adopted); `context`
    // names the member in violations.
    Value resultValue(const TypeRef& type, const Slot& slot, const std::string& context);

    // A value written as the C type of a prim (strings and objects as new references); false when
    // the value does not convert.
    bool storeValue(const Value& value, Prim prim, void* out);
    // C memory of a prim's type read as a value (an object borrowed, a string copied).
    Value loadValue(Prim prim, const void* in);

    struct Temporaries;

  private:
    Value readField(const Property& property, REALobject self);
    void writeField(const Property& property, REALobject self, const Value& value);
    std::string toSlot(const Value& value, const TypeRef& type, bool checkClass, Slot& slot,
                       Temporaries& temps);

    Runtime& m_runtime;
};

// The class of a live instance value, or nil.
const ClassInfo* classOfValue(const Value& value);
// A scalar prim's C value as a host value.
Value scalarFromSlot(Prim prim, const Slot& slot);

// The size of a prim's C type.
// Whether a value of a C type (its prim) may be read from or written to a member of the declared
// type: the same prim, or numbers of any width.
bool kindFits(Prim kindPrim, const TypeRef& declared);
// A CString, WString or PString the plugin points to, as a string value.
Value textValue(Prim prim, const void* pointer);
bool isTextPrim(Prim prim);
std::size_t primSize(Prim prim);

}  // namespace ZEL::ZELHost::detail
