// Value.cpp: host values, their references, and member access on object values.
#include "Value.h"

#include <cstdio>
#include <cstring>

#include "internal/Builtins.h"
#include "internal/Runtime.h"

namespace ZEL::ZELHost {

using namespace detail;

// Returns "?" for a value outside the enumeration.
const char* valueTypeName(ValueType type) {
    switch (type) {
        case ValueType::Nil:
            return "Nil";
        case ValueType::Boolean:
            return "Boolean";
        case ValueType::Int8:
            return "Int8";
        case ValueType::Int16:
            return "Int16";
        case ValueType::Int32:
            return "Int32";
        case ValueType::Int64:
            return "Int64";
        case ValueType::UInt8:
            return "UInt8";
        case ValueType::UInt16:
            return "UInt16";
        case ValueType::UInt32:
            return "UInt32";
        case ValueType::UInt64:
            return "UInt64";
        case ValueType::Single:
            return "Single";
        case ValueType::Double:
            return "Double";
        case ValueType::String:
            return "String";
        case ValueType::Ptr:
            return "Ptr";
        case ValueType::Object:
            return "Object";
    }
    return "?";
}

namespace {

Runtime& requireRuntime() {
    Runtime* runtime = Runtime::current();
    // Every member that needs the registry or the call machinery goes through here, so using a
    // Value with no live Host throws HostError.
    if (!runtime) throw HostError("no Host is alive");
    return *runtime;
}

bool isUnsignedType(ValueType type) {
    return type == ValueType::UInt8 || type == ValueType::UInt16 || type == ValueType::UInt32 ||
           type == ValueType::UInt64;
}

// Calling a member of nil: the host raises NilObjectException in the calling code.
Value raiseNilObject(Runtime& runtime) {
    CallScope scope(runtime);
    // Without a registered NilObjectException class nothing is raised, and the caller still gets
    // nil.
    if (const ClassInfo* cls = runtime.registry.findClass("NilObjectException")) {
        REALobject exception = runtime.instances.create(*cls);
        runtime.raise(exception);
        // create hands back a reference that is dropped once raise has taken the runtime's own
        // lock, so only the runtime keeps the exception alive.
        runtime.instances.unlock(exception);
    }
    scope.end();
    return Value();
}

}  // namespace

// ---- making values ---------------------------------------------------------------------------------

Value::Value(bool value) : m_type(ValueType::Boolean) {
    // Stored as 0 or 1 in the unsigned slot, which is what operator== compares for Booleans.
    m_scalar.u = value ? 1 : 0;
}
Value::Value(float value) : m_type(ValueType::Single) {
    // Single and Double both keep a double, so a float is widened here, and describe and asDouble
    // read the same slot.
    m_scalar.d = value;
}
Value::Value(double value) : m_type(ValueType::Double) {
    m_scalar.d = value;
}
// A null pointer becomes the empty string. Both string constructors keep the default encoding;
// only Value::string sets one.
Value::Value(const char* utf8) : m_type(ValueType::String), m_bytes(utf8 ? utf8 : "") {}
Value::Value(std::string utf8) : m_type(ValueType::String), m_bytes(std::move(utf8)) {}

Value Value::string(std::string bytes, std::uint32_t encoding) {
    Value value(std::move(bytes));
    value.m_encoding = encoding;
    return value;
}

Value Value::ptr(void* address) {
    Value value;
    value.m_type = ValueType::Ptr;
    value.m_scalar.p = address;
    return value;
}

// Takes over a reference the caller already holds, without locking. It stamps the live Runtime's
// generation so that later copies and release can tell whether the object still belongs to that
// Runtime.
Value Value::adopt(REALobject instance) {
    Value value;
    if (!instance) return value;
    value.m_type = ValueType::Object;
    value.m_object = instance;
    value.m_generation = requireRuntime().generation();
    return value;
}

Value Value::borrow(REALobject instance) {
    // The lock here gives the new Value its own reference and leaves the caller's untouched.
    if (instance) requireRuntime().instances.lock(instance);
    return adopt(instance);
}

Value::Value(const Value& other)
    : m_type(other.m_type),
      m_scalar(other.m_scalar),
      m_bytes(other.m_bytes),
      m_encoding(other.m_encoding),
      m_object(other.m_object),
      m_generation(other.m_generation) {
    // A copy takes a lock only when the object comes from the live Runtime and is still alive.
    // release checks the same conditions, so locks and unlocks stay paired.
    Runtime* runtime = Runtime::current();
    if (m_object && runtime && runtime->generation() == m_generation && runtime->instances.isLive(m_object)) {
        runtime->instances.lock(m_object);
    }
}

Value::Value(Value&& other) noexcept
    : m_type(other.m_type),
      m_scalar(other.m_scalar),
      m_bytes(std::move(other.m_bytes)),
      m_encoding(other.m_encoding),
      m_object(other.m_object),
      m_generation(other.m_generation) {
    // The source becomes Nil with no object, so its destructor unlocks nothing, and the reference
    // now belongs to this Value.
    other.m_type = ValueType::Nil;
    other.m_object = nullptr;
}

Value& Value::operator=(const Value& other) {
    // Copying into a temporary first locks the new object before the move assignment releases the
    // old one.
    if (this != &other) *this = Value(other);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this == &other) return *this;
    // The current object is released before its fields are overwritten.
    release();
    m_type = other.m_type;
    m_scalar = other.m_scalar;
    m_bytes = std::move(other.m_bytes);
    m_encoding = other.m_encoding;
    m_object = other.m_object;
    m_generation = other.m_generation;
    other.m_type = ValueType::Nil;
    other.m_object = nullptr;
    return *this;
}

Value::~Value() {
    release();
}

void Value::release() {
    Runtime* runtime = Runtime::current();
    // An object from an earlier Runtime, or one already destroyed, is not unlocked. The pointer is
    // cleared either way, but the type is left as it was.
    if (m_object && runtime && runtime->generation() == m_generation && runtime->instances.isLive(m_object)) {
        runtime->instances.unlock(m_object);
    }
    m_object = nullptr;
}

// ---- reading ---------------------------------------------------------------------------------------

bool Value::isInteger() const {
    switch (m_type) {
        case ValueType::Int8:
        case ValueType::Int16:
        case ValueType::Int32:
        case ValueType::Int64:
        case ValueType::UInt8:
        case ValueType::UInt16:
        case ValueType::UInt32:
        case ValueType::UInt64:
            return true;
        default:
            return false;
    }
}

const Value& Value::content() const {
    if (m_type != ValueType::Object || !Runtime::current()) return *this;
    // For an object, variantContent gives the value it boxes, if any. Otherwise, or when no
    // Runtime is alive, the Value stands for itself.
    const Value* held = variantContent(m_object);
    return held ? *held : *this;
}

bool Value::asBool() const {
    const Value& v = content();
    if (v.m_type != ValueType::Boolean) throw HostError("not a Boolean: " + describe());
    return v.m_scalar.u != 0;
}

std::int64_t Value::asInt() const {
    const Value& v = content();
    if (!v.isInteger()) throw HostError("not an integer: " + describe());
    // Unsigned values are reinterpreted, so a UInt64 holding 18446744073709551615 reads as -1.
    return isUnsignedType(v.m_type) ? static_cast<std::int64_t>(v.m_scalar.u) : v.m_scalar.i;
}

std::uint64_t Value::asUInt() const {
    const Value& v = content();
    if (!v.isInteger()) throw HostError("not an integer: " + describe());
    // A negative signed value wraps, so -1 reads as 18446744073709551615.
    return isUnsignedType(v.m_type) ? v.m_scalar.u : static_cast<std::uint64_t>(v.m_scalar.i);
}

double Value::asDouble() const {
    const Value& v = content();
    // Floating values are returned as stored, and integers are accepted and converted.
    if (v.isFloating()) return v.m_scalar.d;
    if (!v.isInteger()) throw HostError("not a number: " + describe());
    return isUnsignedType(v.m_type) ? static_cast<double>(v.m_scalar.u) : static_cast<double>(v.m_scalar.i);
}

const std::string& Value::asString() const {
    const Value& v = content();
    if (v.m_type != ValueType::String) throw HostError("not a String: " + describe());
    return v.m_bytes;
}

std::uint32_t Value::encoding() const {
    const Value& v = content();
    if (v.m_type != ValueType::String) throw HostError("not a String: " + describe());
    return v.m_encoding;
}

void* Value::asPtr() const {
    // Unlike the other readers, this one does not look through a boxed value; nil reads as a null
    // pointer.
    if (m_type == ValueType::Nil) return nullptr;
    if (m_type != ValueType::Ptr) throw HostError("not a Ptr: " + describe());
    return m_scalar.p;
}

bool Value::operator==(const Value& other) const {
    // Types must match exactly, so Int32 5 and Int64 5 differ. Objects compare by identity, and
    // strings by both bytes and encoding.
    if (m_type != other.m_type) return false;
    switch (m_type) {
        case ValueType::Nil:
            return true;
        case ValueType::String:
            return m_bytes == other.m_bytes && m_encoding == other.m_encoding;
        case ValueType::Object:
            return m_object == other.m_object;
        case ValueType::Single:
        case ValueType::Double:
            return m_scalar.d == other.m_scalar.d;
        default:
            return m_scalar.u == other.m_scalar.u;
    }
}

std::string Value::describe() const {
    switch (m_type) {
        case ValueType::Nil:
            return "nil";
        case ValueType::Boolean:
            return m_scalar.u ? "true" : "false";
        case ValueType::String: {
            const std::size_t kShown = 40;
            // A string longer than 40 bytes is cut and marked with an ellipsis inside the quotes.
            return "\"" + m_bytes.substr(0, kShown) + (m_bytes.size() > kShown ? "...\"" : "\"");
        }
        case ValueType::Single:
        case ValueType::Double: {
            char text[40];
            std::snprintf(text, sizeof text, "%g", m_scalar.d);
            return text;
        }
        case ValueType::Ptr: {
            char text[40];
            std::snprintf(text, sizeof text, "Ptr(%p)", m_scalar.p);
            return text;
        }
        case ValueType::Object: {
            const ClassInfo* cls = classOfValue(*this);
            // An object for which classOfValue finds no class is shown as dead.
            if (!cls) return "<dead object>";
            return "<" + cls->name + " #" + std::to_string(headerOf(m_object)->serial) + ">";
        }
        default:
            return isUnsignedType(m_type) ? std::to_string(m_scalar.u) : std::to_string(m_scalar.i);
    }
}

// ---- objects ---------------------------------------------------------------------------------------

std::string Value::className() const {
    const ClassInfo* cls = classOfValue(*this);
    return cls ? cls->name : "";
}

bool Value::isA(std::string_view classOrInterface) const {
    const ClassInfo* cls = classOfValue(*this);
    // ClassInfo::isA gives false for a null entity, so a name the registry returns nothing for
    // never matches.
    return cls && cls->isA(requireRuntime().registry.find(classOrInterface));
}

namespace {

const ClassInfo& classOrThrow(const Value& value) {
    const ClassInfo* cls = classOfValue(value);
    if (!cls) throw HostError("not a live instance: " + value.describe());
    return *cls;
}

const Property& propertyOrThrow(const ClassInfo& cls, std::string_view name) {
    const Property* property = cls.findProperty(name);
    if (!property) throw HostError("class " + cls.name + " has no property \"" + std::string(name) + "\"");
    return *property;
}

}  // namespace

Value Value::get(std::string_view property) const {
    Runtime& runtime = requireRuntime();
    // Nil does not throw: it raises NilObjectException in the host and returns nil. A missing
    // class or property throws HostError.
    if (isNil()) return raiseNilObject(runtime);
    const Property& found = propertyOrThrow(classOrThrow(*this), property);
    return callFromHost(runtime, [&] { return runtime.calls.getProperty(found, m_object); });
}

void Value::set(std::string_view property, const Value& value) const {
    Runtime& runtime = requireRuntime();
    if (isNil()) {
        raiseNilObject(runtime);
        return;
    }
    const Property& found = propertyOrThrow(classOrThrow(*this), property);
    // Writability is checked before any host call is made.
    if (!found.writable()) throw HostError("property \"" + found.declaration + "\" is read-only");
    callFromHost(runtime, [&] {
        runtime.calls.setProperty(found, m_object, value);
        return Value();
    });
}

Value Value::call(std::string_view method, std::vector<Value> args) const {
    Runtime& runtime = requireRuntime();
    if (isNil()) return raiseNilObject(runtime);
    const ClassInfo& cls = classOrThrow(*this);
    std::vector<const Method*> candidates = cls.findMethods(method);
    bool extension = false;
    // Module methods are considered only when the class chain has no member by this name. They
    // qualify when their first parameter is marked extends and calls.score accepts this value for
    // it.
    if (candidates.empty()) {  // module methods extending this value's class
        for (const ModuleInfo* module : runtime.registry.modules()) {
            for (const auto& m : module->methods) {
                if (sameName(m->sig.name, method) && !m->sig.params.empty() && m->sig.params[0].extends &&
                    runtime.calls.score(*this, m->sig.params[0].type)) {
                    candidates.push_back(m.get());
                }
            }
        }
        extension = !candidates.empty();
        // For an extension method the value itself becomes the first argument, and no receiver is
        // passed to invoke.
        if (extension) args.insert(args.begin(), *this);
    }
    if (candidates.empty()) {
        throw HostError("class " + cls.name + " has no method \"" + std::string(method) + "\"");
    }
    std::string error;
    // choose picks one candidate for the arguments, or leaves a reason in error that becomes the
    // HostError text.
    const Method* chosen = runtime.calls.choose(candidates, args, error);
    if (!chosen) throw HostError(cls.name + "." + std::string(method) + ": " + error);
    const std::vector<Value> complete = Calls::complete(*chosen, std::move(args));
    return callFromHost(
        runtime, [&] { return runtime.calls.invoke(*chosen, extension ? nullptr : m_object, complete); });
}

void Value::assign(std::string_view method, std::vector<Value> args, const Value& value) const {
    Runtime& runtime = requireRuntime();
    if (isNil()) {
        raiseNilObject(runtime);
        return;
    }
    const ClassInfo& cls = classOrThrow(*this);
    std::vector<const Method*> candidates;
    // Only methods with a setter function qualify; extension methods are not searched for
    // assignments.
    for (const Method* m : cls.findMethods(method)) {
        if (m->setterFunction) candidates.push_back(m);
    }
    if (candidates.empty()) {
        throw HostError("class " + cls.name + " has no method \"" + std::string(method) + "\" that takes an assignment");
    }
    std::string error;
    const Method* chosen = runtime.calls.choose(candidates, args, error);
    if (!chosen) throw HostError(cls.name + "." + std::string(method) + " = : " + error);
    const std::vector<Value> complete = Calls::complete(*chosen, std::move(args));
    callFromHost(runtime, [&] {
        runtime.calls.invokeSetter(*chosen, m_object, complete, value);
        return Value();
    });
}

void Value::setEventHandler(std::string_view event, void* handler) const {
    Runtime& runtime = requireRuntime();
    const ClassInfo& cls = classOrThrow(*this);
    const EventInfo* found = cls.findEvent(event);
    if (!found) throw HostError("class " + cls.name + " raises no event \"" + std::string(event) + "\"");
    // The event is looked up through the class chain, and the runtime stores the handler for this
    // object, replacing any earlier one for the same event.
    runtime.setEventHandler(m_object, *found, handler);
}

Value Value::callExact(std::string_view declaration, std::vector<Value> args) const {
    Runtime& runtime = requireRuntime();
    if (isNil()) return raiseNilObject(runtime);
    const ClassInfo& cls = classOrThrow(*this);
    Signature sig;
    // The declaration is parsed in the context of the value's class, and an empty result means it
    // parsed.
    const std::string problem = runtime.registry.parseSignature(declaration, &cls, sig);
    if (!problem.empty()) throw HostError(problem);
    // An exact signature match is required, result included, so neither overload choosing nor
    // extension methods apply.
    const Method* method = cls.findBySignature(sig);
    if (!method) throw HostError("class " + cls.name + " has no method \"" + std::string(declaration) + "\"");
    // The argument count must lie between the signature's required count and its parameter count,
    // e.g. 1 to 3 for three parameters with two optional.
    if (args.size() < sig.required || args.size() > sig.params.size()) {
        throw HostError(method->declaration + ": " + std::to_string(args.size()) + " arguments");
    }
    const std::vector<Value> complete = Calls::complete(*method, std::move(args));
    return callFromHost(runtime, [&] { return runtime.calls.invoke(*method, m_object, complete, false); });
}

Value Value::convert(std::string_view typeName) const {
    Runtime& runtime = requireRuntime();
    if (isNil()) return raiseNilObject(runtime);
    const ClassInfo& cls = classOrThrow(*this);
    TypeRef target;
    const std::string problem =
        runtime.registry.resolveType(TypeName{std::string(typeName), false}, &cls, target);
    if (!problem.empty()) throw HostError(problem);
    // The first Operator_Convert with no parameters whose result matches the resolved target is
    // used.
    for (const Method* method : cls.findMethods("Operator_Convert")) {
        if (method->sig.params.empty() && method->sig.result && sameType(*method->sig.result, target)) {
            return callFromHost(runtime, [&] { return runtime.calls.invoke(*method, m_object, {}); });
        }
    }
    throw HostError("class " + cls.name + " has no Operator_Convert() as " + std::string(typeName));
}

std::vector<std::uint8_t> Value::bytes() const {
    const MemoryBlockData* block = isObject() ? memoryBlockData(m_object) : nullptr;
    if (!block) throw HostError("not a MemoryBlock: " + describe());
    // A negative size means the block's length is unknown, so only the overload that takes a count
    // can read it.
    if (block->size < 0) throw HostError("the MemoryBlock's size is unknown; ask for a count of bytes");
    return std::vector<std::uint8_t>(block->bytes, block->bytes + block->size);
}

std::vector<std::uint8_t> Value::bytes(std::size_t count) const {
    const MemoryBlockData* block = isObject() ? memoryBlockData(m_object) : nullptr;
    if (!block) throw HostError("not a MemoryBlock: " + describe());
    // The count is bounded only when the size is known; with an unknown size, any count is read as
    // given.
    if (block->size >= 0 && count > static_cast<std::size_t>(block->size)) {
        throw HostError("the MemoryBlock holds " + std::to_string(block->size) + " bytes");
    }
    return std::vector<std::uint8_t>(block->bytes, block->bytes + count);
}

std::vector<Value> Value::elements() const {
    const ArrayData* array = isObject() ? arrayData(m_object) : nullptr;
    if (!array) throw HostError("not an array: " + describe());
    // Returns a copy, and each copied object Value takes its own lock under the copy constructor's
    // rules.
    return array->elements;
}

std::int32_t Value::varType() const {
    // Called only so that a missing Host throws HostError.
    requireRuntime();
    return varTypeOf(*this);
}

Value Value::unboxed() const {
    // Returns a copy of the boxed value, or of this Value when nothing is boxed.
    return content();
}

std::int32_t Value::refCount() const {
    const ClassInfo* cls = classOfValue(*this);
    // When classOfValue finds no class, 0 is reported.
    return cls ? headerOf(m_object)->refCount : 0;
}

}  // namespace ZEL::ZELHost
