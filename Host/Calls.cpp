// Calls.cpp: libffi call sites, argument and result conversion, overload choice.
#include "internal/Calls.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "internal/Builtins.h"
#include "internal/Runtime.h"

namespace ZEL::ZELHost::detail {

namespace {

// A double as the bits of a 64-bit integer, truncated toward zero and clamped (no undefined cast).
std::uint64_t truncatedBits(double value, bool toUnsigned) {
    // NaN gives 0. Unsigned targets map negatives and zero to 0 and anything at or above 2^64 to
    // UINT64_MAX. Signed targets clamp to INT64_MAX or INT64_MIN, so -3.7 gives the bits of -3.
    if (std::isnan(value)) return 0;
    if (toUnsigned) {
        if (value <= 0) return 0;
        if (value >= 18446744073709551616.0) return UINT64_MAX;
        return static_cast<std::uint64_t>(value);
    }
    if (value >= 9223372036854775808.0) return static_cast<std::uint64_t>(INT64_MAX);
    if (value < -9223372036854775808.0) return static_cast<std::uint64_t>(INT64_MIN);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

// Keeps only the low bits the target width holds, so 300 stored as UInt8 gives 44 and -1 stored as
// Int16 stays -1. Non-integer prims leave the slot untouched.
void storeInteger(Prim prim, std::uint64_t bits, Slot& slot) {
    switch (prim) {
        case Prim::Int8:
            slot.i8 = static_cast<std::int8_t>(bits);
            break;
        case Prim::Int16:
            slot.i16 = static_cast<std::int16_t>(bits);
            break;
        case Prim::Int32:
            slot.i32 = static_cast<std::int32_t>(bits);
            break;
        case Prim::Int64:
            slot.i64 = static_cast<std::int64_t>(bits);
            break;
        case Prim::UInt8:
            slot.u8 = static_cast<std::uint8_t>(bits);
            break;
        case Prim::UInt16:
            slot.u16 = static_cast<std::uint16_t>(bits);
            break;
        case Prim::UInt32:
            slot.u32 = static_cast<std::uint32_t>(bits);
            break;
        case Prim::UInt64:
            slot.u64 = bits;
            break;
        default:
            break;
    }
}

bool isUnsignedPrim(Prim prim) {
    return prim == Prim::UInt8 || prim == Prim::UInt16 || prim == Prim::UInt32 || prim == Prim::UInt64;
}

// Renders the argument list for choose's error text, for example "(a, b)".
std::string describeArgs(const std::vector<Value>& args) {
    std::string text = "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) text += ", ";
        text += args[i].describe();
    }
    return text + ")";
}

// Whether the elements of an array value suit an array parameter's element type.
bool elementsFit(const ArrayData& array, const TypeRef& wanted) {
    // Non-object elements must match exactly, so an Int32 array does not fit an Int64 array
    // parameter.
    if (wanted.prim != Prim::Object) return array.element.prim == wanted.prim;
    if (array.element.prim != Prim::Object) return false;
    // Without a wanted class, any object array fits. Otherwise each non-nil element must be a live
    // instance whose class isA the wanted entity. Dead elements fail because classOfValue gives
    // null, and an empty array always fits.
    if (!wanted.entity) return true;
    for (const Value& element : array.elements) {
        const ClassInfo* cls = classOfValue(element);
        if (!element.isNil() && (!cls || !cls->isA(wanted.entity))) return false;
    }
    return true;
}

}  // namespace

// ---- libffi ------------------------------------------------------------------------------------

ffi_type* ffiTypeOf(const TypeRef& type) {
    // Arrays travel as the pointer to their Array object. Booleans travel as one unsigned byte.
    // All text and reference prims are pointers. A prim outside the switch falls back to void.
    if (type.isArray) return &ffi_type_pointer;
    switch (type.prim) {
        case Prim::Int8:
            return &ffi_type_sint8;
        case Prim::Int16:
            return &ffi_type_sint16;
        case Prim::Int32:
            return &ffi_type_sint32;
        case Prim::Int64:
            return &ffi_type_sint64;
        case Prim::UInt8:
            return &ffi_type_uint8;
        case Prim::UInt16:
            return &ffi_type_uint16;
        case Prim::UInt32:
            return &ffi_type_uint32;
        case Prim::UInt64:
            return &ffi_type_uint64;
        case Prim::Single:
            return &ffi_type_float;
        case Prim::Double:
            return &ffi_type_double;
        case Prim::Boolean:
            return &ffi_type_uint8;
        case Prim::String:
        case Prim::Ptr:
        case Prim::CString:
        case Prim::WString:
        case Prim::PString:
        case Prim::Variant:
        case Prim::Object:
            return &ffi_type_pointer;
    }
    return &ffi_type_void;
}

// The argument order is an optional self pointer, then an int64 property parameter, then each
// parameter, with ByRef ones as pointers. ffi_prep_cif keeps a pointer to site.argTypes, so that
// vector must not change while the cif is in use. The result is an empty string on success.
std::string prepareCallSite(CallSite& site, bool self, bool propertyParam, const std::vector<const Param*>& params,
                            const TypeRef* result) {
    site.argTypes.clear();
    if (self) site.argTypes.push_back(&ffi_type_pointer);
    if (propertyParam) site.argTypes.push_back(&ffi_type_sint64);
    for (const Param* param : params) {
        site.argTypes.push_back(param->byRef ? &ffi_type_pointer : ffiTypeOf(param->type));
    }
    ffi_type* returns = result ? ffiTypeOf(*result) : &ffi_type_void;
    const auto status = ffi_prep_cif(&site.cif, FFI_DEFAULT_ABI, static_cast<unsigned>(site.argTypes.size()),
                                     returns, site.argTypes.data());
    return status == FFI_OK ? "" : "libffi cannot describe its C signature";
}

// Reads the Slot member that matches the prim. String, text and reference prims come back nil.
Value scalarFromSlot(Prim prim, const Slot& slot) {
    switch (prim) {
        case Prim::Int8:
            return Value(slot.i8);
        case Prim::Int16:
            return Value(slot.i16);
        case Prim::Int32:
            return Value(slot.i32);
        case Prim::Int64:
            return Value(slot.i64);
        case Prim::UInt8:
            return Value(slot.u8);
        case Prim::UInt16:
            return Value(slot.u16);
        case Prim::UInt32:
            return Value(slot.u32);
        case Prim::UInt64:
            return Value(slot.u64);
        case Prim::Single:
            return Value(slot.f);
        case Prim::Double:
            return Value(slot.d);
        case Prim::Boolean:
            return Value(slot.b);
        case Prim::Ptr:
            return Value::ptr(slot.p);
        default:
            return Value();
    }
}

const ClassInfo* classOfValue(const Value& value) {
    Runtime* runtime = Runtime::current();
    // The header is read only after isLive confirms the object. Non-objects, a missing runtime or
    // a dead instance give null.
    if (!value.isObject() || !runtime || !runtime->instances.isLive(value.object())) return nullptr;
    return headerOf(value.object())->cls;
}

// ---- C types of values (properties by name, arrays) ---------------------------------------------

bool kindFits(Prim kindPrim, const TypeRef& declared) {
    // Arrays and reference types accept only an object kind. Any numeric kind fits any numeric
    // declared type. All other kinds must match exactly.
    if (declared.isArray || isReferencePrim(declared.prim)) return kindPrim == Prim::Object;
    // Numbers convert between widths as the language converts them on assignment.
    if (isIntegerPrim(kindPrim) || isFloatingPrim(kindPrim)) {
        return isIntegerPrim(declared.prim) || isFloatingPrim(declared.prim);
    }
    return kindPrim == declared.prim;
}

// Byte width used when copying a Slot to or from storage. Everything not listed, including
// pointers, counts as 8 bytes.
std::size_t primSize(Prim prim) {
    switch (prim) {
        case Prim::Int8:
        case Prim::UInt8:
        case Prim::Boolean:
            return 1;
        case Prim::Int16:
        case Prim::UInt16:
            return 2;
        case Prim::Int32:
        case Prim::UInt32:
        case Prim::Single:
            return 4;
        default:
            return 8;
    }
}

// ---- conversions -------------------------------------------------------------------------------

struct Calls::Temporaries {
    explicit Temporaries(Runtime& r) : runtime(r) {}
    ~Temporaries() {
        for (REALstring s : strings) runtime.strings.unlock(s);
        for (REALobject o : objects) runtime.instances.unlock(o);
    }
    Runtime& runtime;
    std::vector<REALstring> strings;
    std::vector<REALobject> objects;
    std::vector<std::unique_ptr<std::string>> bytes;     // CString and PString arguments
    std::vector<std::unique_ptr<std::wstring>> wide;     // WString arguments
};

namespace {

// UTF-8 to code points; bytes that are no UTF-8 count as Latin-1 characters.
std::wstring widen(const std::string& utf8) {
    std::wstring out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte decides the number of continuation bytes. The mask keeps its payload bits:
        // 0x1F, 0x0F or 0x07. The bytes C3 A9 decode to 0xE9.
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        std::uint32_t code = extra ? (c & (0x3F >> extra)) : c;
        // For a multi-byte lead, this checks that all continuation bytes lie inside the string. A
        // single byte is always in range.
        bool valid = i + extra < utf8.size() + (extra ? 0 : 1);
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // A truncated or malformed sequence, or a stray continuation byte, becomes one character
        // equal to its byte value, and decoding moves on by one byte. A lone E9 at the end gives
        // 0xE9.
        if (!valid || (c >= 0x80 && c < 0xC0)) {
            code = c;
            ++i;
        } else {
            i += static_cast<std::size_t>(extra) + 1;
        }
        out += static_cast<wchar_t>(code);
    }
    return out;
}

// Encodes each wide character as UTF-8 of one to four bytes, so 0xE9 gives C3 A9. It stops at the
// terminating zero, and a null pointer gives "".
std::string narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text) {
        const auto c = static_cast<std::uint32_t>(*text);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

// Copies text out of memory the callee owns. A null pointer gives "". A PString is one length byte
// followed by that many bytes, read with no encoding.
Value textValue(Prim prim, const void* pointer) {
    if (!pointer) return Value("");
    switch (prim) {
        case Prim::CString:
            return Value(std::string(static_cast<const char*>(pointer)));
        case Prim::WString:
            return Value(narrow(static_cast<const wchar_t*>(pointer)));
        case Prim::PString: {
            const auto* bytes = static_cast<const unsigned char*>(pointer);
            return Value::string(std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]), kREALEncodingNone);
        }
        default:
            return Value();
    }
}

bool isTextPrim(Prim prim) {
    return prim == Prim::CString || prim == Prim::WString || prim == Prim::PString;
}

// Converts one value into the C slot for a declared type. The result is an empty string on success
// or the problem text. Anything allocated for the call is recorded in temps, and text buffers stay
// valid only while temps lives.
std::string Calls::toSlot(const Value& value, const TypeRef& type, bool checkClass, Slot& slot,
                          Temporaries& temps) {
    const std::string wanted = "expected " + type.spelled + ", got " + value.describe();
    // Zeroing first means narrow stores leave the upper bytes of the 8-byte slot at zero.
    slot.u64 = 0;
    if (type.isArray) {
        // A nil array passes a null pointer. Any other value must be an Array object.
        if (value.isNil()) return "";
        if (!value.isObject() || !arrayData(value.object())) return wanted;
        slot.p = value.object();
        return "";
    }
    if (isIntegerPrim(type.prim)) {
        if (value.isInteger()) {
            // Integer values are stored by bit pattern, so a negative value sent to an unsigned
            // parameter keeps its two's-complement low bits. Floats are truncated and clamped
            // first.
            storeInteger(type.prim, value.asUInt(), slot);
        } else if (value.isFloating()) {
            storeInteger(type.prim, truncatedBits(value.asDouble(), isUnsignedPrim(type.prim)), slot);
        } else {
            return wanted;
        }
        return "";
    }
    switch (type.prim) {
        case Prim::Single:
        case Prim::Double:
            if (!value.isInteger() && !value.isFloating()) return wanted;
            if (type.prim == Prim::Single) {
                slot.f = static_cast<float>(value.asDouble());
            } else {
                slot.d = value.asDouble();
            }
            return "";
        case Prim::Boolean:
            if (value.type() != ValueType::Boolean) return wanted;
            slot.b = value.asBool();
            return "";
        case Prim::String: {
            if (!value.isString()) return wanted;
            const std::string& bytes = value.asString();
            REALstring string = m_runtime.strings.build(bytes.data(), bytes.size(), value.encoding());
            // The built string is recorded so Temporaries unlocks it after the call. The callee
            // gets no lasting reference.
            temps.strings.push_back(string);
            slot.p = string;
            return "";
        }
        case Prim::Ptr:
            if (value.type() == ValueType::Ptr) {
                slot.p = value.asPtr();
            } else if (!value.isNil()) {
                return wanted;
            }
            return "";
        case Prim::CString:
        case Prim::PString: {
            if (!value.isString()) return wanted;
            std::string bytes = value.asString();
            if (type.prim == Prim::PString) {
                // One length byte limits a PString to 255 bytes. The length is then put in front
                // of the bytes.
                if (bytes.size() > 255) return "a PString holds at most 255 bytes";
                bytes.insert(bytes.begin(), static_cast<char>(bytes.size()));
            }
            temps.bytes.push_back(std::make_unique<std::string>(std::move(bytes)));
            slot.p = temps.bytes.back()->data();
            return "";
        }
        case Prim::WString:
            if (!value.isString()) return wanted;
            temps.wide.push_back(std::make_unique<std::wstring>(widen(value.asString())));
            slot.p = temps.wide.back()->data();
            return "";
        case Prim::Variant:
            // An existing Variant is passed as it is. Any other value, nil included, is boxed in a
            // temporary Variant released after the call.
            if (value.isObject() && variantContent(value.object())) {
                slot.p = value.object();
            } else {
                REALobject box = newVariant(value);
                temps.objects.push_back(box);
                slot.p = box;
            }
            return "";
        case Prim::Object: {
            if (value.isNil()) return "";
            if (!value.isObject()) return wanted;
            const ClassInfo* cls = classOfValue(value);
            // A dead instance is reported separately rather than as a type mismatch. The class is
            // enforced only when checkClass is set and the type names an entity.
            if (!cls) return "the instance is no longer alive";
            if (checkClass && type.entity && !cls->isA(type.entity)) return wanted;
            slot.p = value.object();
            return "";
        }
        default:
            return wanted;
    }
}

// Turns a callee's result slot into a Value for the declared type.
Value Calls::resultValue(const TypeRef& type, const Slot& slot, const std::string& context) {
    if (type.isArray || isReferencePrim(type.prim)) {
        auto object = static_cast<REALobject>(slot.p);
        if (!object) return Value();
        // An object result is checked with instances.check and then adopted, which takes over the
        // reference the callee answered. A wrong class is reported through violation, but the
        // object is still returned.
        InstanceHeader* header = m_runtime.instances.check(object, context.c_str());
        if (!header) return Value();
        if (!type.isArray && type.prim == Prim::Object && type.entity && !header->cls->isA(type.entity)) {
            m_runtime.violation(context + ": answered a " + header->cls->name + ", not a " + type.spelled);
        }
        return Value::adopt(object);
    }
    // Text results are copied and the callee's memory is left alone.
    if (isTextPrim(type.prim)) return textValue(type.prim, slot.p);  // the plugin's own memory
    if (type.prim == Prim::String) {
        auto string = static_cast<REALstring>(slot.p);
        const StringRecord* record = m_runtime.strings.check(string, context.c_str());
        if (!record) return Value::string("", kREALEncodingNone);
        // The bytes are copied before unlocking, which releases the reference the returned string
        // carried.
        Value result = Value::string(record->bytes, record->encoding);
        m_runtime.strings.unlock(string);
        return result;
    }
    return scalarFromSlot(type.prim, slot);
}

// Writes a value into raw storage of primSize bytes. Objects get a lock and strings are built
// fresh, so the storage holds its own reference. Other prims go through toSlot without class
// checks. Returns false on a type mismatch.
bool Calls::storeValue(const Value& value, Prim prim, void* out) {
    Slot slot{};
    TypeRef type;
    type.prim = prim;
    type.spelled = "element";
    if (prim == Prim::Object) {
        if (!value.isNil() && !value.isObject()) return false;
        slot.p = value.object();
        if (value.object()) m_runtime.instances.lock(value.object());
    } else if (prim == Prim::String) {
        if (!value.isString()) return false;
        slot.p = m_runtime.strings.build(value.asString().data(), value.asString().size(), value.encoding());
    } else {
        Temporaries none(m_runtime);
        if (!toSlot(value, type, false, slot, none).empty()) return false;
    }
    std::memcpy(out, &slot, primSize(prim));
    return true;
}

// The reverse of storeValue. Stored objects are borrowed (no new lock) if still live, and stored
// strings are copied out. A dead object or string reads as nil or "".
Value Calls::loadValue(Prim prim, const void* in) {
    Slot slot{};
    std::memcpy(&slot, in, primSize(prim));
    if (prim == Prim::Object) {
        auto object = static_cast<REALobject>(slot.p);
        return m_runtime.instances.check(object, "stored object") ? Value::borrow(object) : Value();
    }
    if (isTextPrim(prim)) return textValue(prim, slot.p);
    if (prim == Prim::String) {
        const StringRecord* record =
            m_runtime.strings.check(static_cast<REALstring>(slot.p), "stored string");
        return record ? Value::string(record->bytes, record->encoding) : Value::string("", kREALEncodingNone);
    }
    return scalarFromSlot(prim, slot);
}

// Accepts only what score accepts. Numeric targets are converted to the exact declared width
// through toSlot, so 3.9 to Int32 gives Int32 3 and 300 to UInt8 gives 44. All other values are
// passed through unchanged.
std::string Calls::coerce(const Value& value, const TypeRef& type, Value& out) {
    if (!score(value, type)) return "expected " + type.spelled + ", got " + value.describe();
    if (type.isArray || (!isIntegerPrim(type.prim) && !isFloatingPrim(type.prim))) {
        out = value;
        return "";
    }
    Temporaries none(m_runtime);
    Slot slot{};
    const std::string problem = toSlot(value, type, true, slot, none);
    if (problem.empty()) out = scalarFromSlot(type.prim, slot);
    return problem;
}

// ---- calling -----------------------------------------------------------------------------------

void Calls::callRaw(const CallSite& site, void* function, void** args, void* result) {
    // ffi_call takes a non-const cif, hence the cast.
    ffi_call(const_cast<ffi_cif*>(&site.cif), FFI_FN(function), result, args);
}

// Calls a plugin method with exactly as many arguments as parameters. The caller must fill omitted
// defaults first.
Value Calls::invoke(const Method& method, REALobject self, const std::vector<Value>& args,
                    bool checkClasses) {
    const auto& params = method.sig.params;
    if (args.size() != params.size()) {
        throw HostError(method.declaration + ": " + std::to_string(args.size()) + " arguments for " +
                        std::to_string(params.size()) + " parameters");
    }
    Temporaries temps(m_runtime);
    // Both vectors are sized before any address is taken. Pointers into them must not move before
    // callRaw.
    std::vector<Slot> slots(params.size());
    std::vector<void*> byRef(params.size());  // a ByRef parameter passes the address of its slot
    std::vector<void*> pointers;
    if (method.hasSelf()) pointers.push_back(&self);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const std::string problem = toSlot(args[i], params[i].type, checkClasses, slots[i], temps);
        if (!problem.empty()) {
            throw HostError(method.declaration + ": parameter \"" + params[i].name + "\": " + problem);
        }
        byRef[i] = &slots[i];
        // A ByRef parameter passes the address of byRef[i], which holds the address of slots[i].
        // The callee therefore sees a pointer to the slot.
        pointers.push_back(params[i].byRef ? static_cast<void*>(&byRef[i]) : &slots[i]);
    }
    Slot result{};
    callRaw(method.site, method.function, pointers.data(), &result);
    // Temporaries are released only when this function returns, after resultValue has read the
    // result.
    return method.sig.result ? resultValue(*method.sig.result, result, method.declaration) : Value();
}

// Calls the assignment form. The arguments are laid out as in invoke, and the assigned value is
// converted to the getter's result type and passed last. The result slot is ignored. Class checks
// are always on here.
void Calls::invokeSetter(const Method& method, REALobject self, const std::vector<Value>& args,
                         const Value& value) {
    if (!method.setterFunction || !method.sig.result) {
        throw HostError(method.declaration + ": the method has no assignment form");
    }
    const auto& params = method.sig.params;
    if (args.size() != params.size()) {
        throw HostError(method.declaration + ": " + std::to_string(args.size()) + " arguments for " +
                        std::to_string(params.size()) + " parameters");
    }
    Temporaries temps(m_runtime);
    std::vector<Slot> slots(params.size());
    std::vector<void*> byRef(params.size());
    std::vector<void*> pointers;
    if (method.hasSelf()) pointers.push_back(&self);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const std::string problem = toSlot(args[i], params[i].type, true, slots[i], temps);
        if (!problem.empty()) throw HostError(method.declaration + ": parameter \"" + params[i].name + "\": " + problem);
        byRef[i] = &slots[i];
        pointers.push_back(params[i].byRef ? static_cast<void*>(&byRef[i]) : &slots[i]);
    }
    Slot assigned{};
    const std::string problem = toSlot(value, *method.sig.result, true, assigned, temps);
    if (!problem.empty()) throw HostError(method.declaration + " (assigned value): " + problem);
    pointers.push_back(&assigned);
    Slot ignored{};
    callRaw(method.setterSite, method.setterFunction, pointers.data(), &ignored);
}

namespace {

// The field of a standard accessor: at `param` inside the owning class's data block.
void* fieldAddress(const Property& property, REALobject self) {
    const auto* owner = static_cast<const ClassInfo*>(property.owner);
    return reinterpret_cast<char*>(self) + owner->dataOffset + property.param;
}

}  // namespace

Value Calls::readField(const Property& property, REALobject self) {
    Slot slot{};
    const bool reference = property.type.isArray || isReferencePrim(property.type.prim) ||
                           property.type.prim == Prim::String;
    // Reference-typed and String fields hold one pointer. Scalars copy only their primSize bytes
    // into the zeroed slot.
    std::memcpy(&slot, fieldAddress(property, self), reference ? sizeof(void*) : primSize(property.type.prim));
    // Any non-zero stored byte reads as true.
    if (property.type.prim == Prim::Boolean) slot.b = slot.i8 != 0;
    if (reference && property.type.prim != Prim::String) {
        auto object = static_cast<REALobject>(slot.p);
        // Object fields are borrowed without a new lock. A dead or invalid pointer reads as nil.
        return m_runtime.instances.check(object, "standard getter") ? Value::borrow(object) : Value();
    }
    return loadValue(property.type.prim, &slot);
}

void Calls::writeField(const Property& property, REALobject self, const Value& value) {
    void* field = fieldAddress(property, self);
    if (property.type.isArray || isReferencePrim(property.type.prim) || property.type.prim == Prim::String) {
        Slot slot{};
        Temporaries temps(m_runtime);
        const std::string problem = toSlot(value, property.type, true, slot, temps);
        if (!problem.empty()) throw HostError("property \"" + property.declaration + "\": " + problem);
        void* old = nullptr;
        // The previous pointer is read before overwriting so its reference can be released.
        std::memcpy(&old, field, sizeof(void*));
        // The field keeps its own reference: the new value is locked, the old one released.
        if (property.type.prim == Prim::String) {
            // Locking the new value before unlocking the old keeps a self-assignment from dropping
            // its last reference. The lock also outlives the temporary string toSlot built.
            if (slot.p) m_runtime.strings.lock(static_cast<REALstring>(slot.p));
            if (old) m_runtime.strings.unlock(static_cast<REALstring>(old));
        } else {
            if (slot.p) m_runtime.instances.lock(static_cast<REALobject>(slot.p));
            if (old) m_runtime.instances.unlock(static_cast<REALobject>(old));
        }
        std::memcpy(field, &slot.p, sizeof(void*));
        return;
    }
    Temporaries temps(m_runtime);
    Slot slot{};
    const std::string problem = toSlot(value, property.type, true, slot, temps);
    if (!problem.empty()) throw HostError("property \"" + property.declaration + "\": " + problem);
    std::memcpy(field, &slot, primSize(property.type.prim));
}

// A shared property's getter receives no arguments (null args). An instance getter receives self
// and the property's parameter as an int64.
Value Calls::getProperty(const Property& property, REALobject self) {
    if (property.standardGetter) return readField(property, self);
    RBInteger param = property.param;
    void* args[] = {&self, &param};
    Slot result{};
    callRaw(property.getSite, property.getter, property.shared ? nullptr : args, &result);
    return resultValue(property.type, result, "property " + property.declaration);
}

void Calls::setProperty(const Property& property, REALobject self, const Value& value) {
    if (property.standardSetter) {
        writeField(property, self, value);
        return;
    }
    if (!property.setter) throw HostError("property \"" + property.declaration + "\" is read-only");
    Temporaries temps(m_runtime);
    Slot slot{};
    const std::string problem = toSlot(value, property.type, true, slot, temps);
    if (!problem.empty()) throw HostError("property \"" + property.declaration + "\": " + problem);
    RBInteger param = property.param;
    void* args[] = {&self, &param, &slot};
    void* sharedArgs[] = {&slot};
    Slot ignored{};
    // A shared setter receives only the value. An instance setter receives self, the parameter,
    // then the value.
    callRaw(property.setSite, property.setter, property.shared ? sharedArgs : args, &ignored);
}

// ---- overloads ---------------------------------------------------------------------------------

std::optional<int> Calls::score(const Value& value, const TypeRef& type) const {
    if (type.isArray) {
        if (value.isNil()) return 0;
        const ArrayData* array = value.isObject() ? arrayData(value.object()) : nullptr;
        if (array && elementsFit(*array, type)) return 0;
        return std::nullopt;
    }
    if (isIntegerPrim(type.prim)) {
        if (value.isInteger()) return value.type() == valueTypeOf(type.prim) ? 0 : 1;
        if (value.isFloating()) return 3;
        return std::nullopt;
    }
    if (isFloatingPrim(type.prim)) {
        if (value.isFloating()) return value.type() == valueTypeOf(type.prim) ? 0 : 1;
        if (value.isInteger()) return 2;
        return std::nullopt;
    }
    switch (type.prim) {
        case Prim::Boolean:
            return value.type() == ValueType::Boolean ? std::optional<int>(0) : std::nullopt;
        case Prim::String:
            return value.isString() ? std::optional<int>(0) : std::nullopt;
        case Prim::Ptr:
            return value.type() == ValueType::Ptr || value.isNil() ? std::optional<int>(0) : std::nullopt;
        case Prim::CString:
        case Prim::WString:
        case Prim::PString:
            return value.isString() ? std::optional<int>(1) : std::nullopt;
        case Prim::Variant:
            return value.isObject() && variantContent(value.object()) ? 0 : 10;
        case Prim::Object: {
            if (value.isNil()) return 0;
            const ClassInfo* cls = classOfValue(value);
            if (!cls) return std::nullopt;
            // An untyped object parameter costs 8 and an interface match costs 5. A class
            // parameter costs the inheritance distance from the value's class, so a subclass one
            // level down costs 1.
            if (!type.entity) return 8;
            if (type.entity->kind == Entity::Kind::Interface) {
                return cls->isA(type.entity) ? std::optional<int>(5) : std::nullopt;
            }
            const int distance = cls->distanceTo(static_cast<const ClassInfo*>(type.entity));
            return distance >= 0 ? std::optional<int>(distance) : std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// Picks the candidate whose argument scores sum lowest. Candidates are skipped when the argument
// count is below `required` or above the parameter count. An Int32 argument scores 1 for f(Int64)
// and 2 for f(Double), so f(Int64) wins. If f(Int16) also scores 1, the call is ambiguous.
const Method* Calls::choose(const std::vector<const Method*>& candidates, const std::vector<Value>& args,
                            std::string& error) const {
    const Method* best = nullptr;
    int bestScore = INT_MAX;
    bool tie = false;
    for (const Method* method : candidates) {
        const auto& params = method->sig.params;
        if (args.size() > params.size() || args.size() < method->sig.required) continue;
        int total = 0;
        bool fits = true;
        for (std::size_t i = 0; i < args.size() && fits; ++i) {
            const std::optional<int> s = score(args[i], params[i].type);
            fits = s.has_value();
            total += s.value_or(0);
        }
        if (!fits) continue;
        // A strictly lower total clears any earlier tie. Equal totals mark a tie, which is
        // reported only if no lower total follows.
        if (total < bestScore) {
            best = method;
            bestScore = total;
            tie = false;
        } else if (total == bestScore) {
            tie = true;
        }
    }
    if (best && !tie) return best;
    std::string list;
    for (const Method* method : candidates) list += "\n  " + method->declaration;
    error = (best ? "ambiguous call " : "no overload accepts ") + describeArgs(args) + "; candidates:" + list;
    return nullptr;
}

// Appends each missing trailing parameter's default value, or nil where the parameter declares
// none.
std::vector<Value> Calls::complete(const Method& method, std::vector<Value> args) {
    for (std::size_t i = args.size(); i < method.sig.params.size(); ++i) {
        args.push_back(method.sig.params[i].defaultValue.value_or(Value()));
    }
    return args;
}

}  // namespace ZEL::ZELHost::detail
