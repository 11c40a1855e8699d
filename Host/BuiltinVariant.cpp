// BuiltinVariant.cpp: Variant (any value boxed in an object, with its VarType) and the host's
// arrays (elements of one declared type).
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Declaration.h"
#include "internal/BuiltinSupport.h"

namespace ZEL::ZELHost::detail {

namespace {

// Per-instance block of a Variant. `content` is a heap Value owned by the instance and freed by
// variantDestructor. `varType` is set once in newVariant, either as given or derived from the
// content.
struct VariantData {
    Value* content;
    std::int32_t varType;
};

// Per-instance block of an Array. `data` is allocated in newArray and deleted by arrayDestructor.
struct ArrayBlock {
    ArrayData* data;
};

// Declared ahead so the helpers below can name both classes before their definitions, which need
// the property table.
extern REALclassDefinition kVariantClass;
extern REALclassDefinition kArrayClass;

// builtinData can yield null, and every caller checks for it, so a null result means "not a
// Variant".
VariantData* variantOf(REALobject self) {
    return builtinData<VariantData>(self, kVariantClass);
}

// Always hands back a reference. A non-Variant, or a Variant whose content was already deleted,
// reads as the shared static nil.
const Value& contentOf(REALobject self) {
    static const Value kNil;
    const VariantData* variant = variantOf(self);
    return variant && variant->content ? *variant->content : kNil;
}

// The pointer is cleared after the delete so a later contentOf sees nil instead of freed memory.
void variantDestructor(REALobject self) {
    if (VariantData* variant = variantOf(self)) {
        delete variant->content;
        variant->content = nullptr;
    }
}

// The content as a number: numbers as they are, Booleans 0 or 1, strings read as decimal text.
double numberOf(const Value& value) {
    if (value.isInteger() || value.isFloating()) return value.asDouble();
    if (value.type() == ValueType::Boolean) return value.asBool() ? 1.0 : 0.0;
    // strtod skips leading spaces and stops at the first character it cannot use, so "12abc" gives
    // 12 and text with no leading number gives 0.
    if (value.isString()) return std::strtod(value.asString().c_str(), nullptr);
    return 0.0;
}

// Integers pass through exactly. Everything else goes through numberOf and is truncated toward
// zero, so "3.9" gives 3 and -2.5 gives -2.
std::int64_t integerOf(const Value& value) {
    if (value.isInteger()) return value.asInt();
    const double number = numberOf(value);
    // NaN and magnitudes near or past the int64 limit give 0 instead of reaching an out-of-range
    // cast.
    if (std::isnan(number) || std::fabs(number) >= 9.2e18) return 0;
    return static_cast<std::int64_t>(number);
}

// The RBInteger argument is unused by all the getters here. The int32 form is a plain narrowing of
// the 64-bit result.
std::int32_t variantInt32(REALobject self, RBInteger) {
    return static_cast<std::int32_t>(integerOf(contentOf(self)));
}
std::int64_t variantInt64(REALobject self, RBInteger) {
    return integerOf(contentOf(self));
}
float variantSingle(REALobject self, RBInteger) {
    return static_cast<float>(numberOf(contentOf(self)));
}
double variantDouble(REALobject self, RBInteger) {
    return numberOf(contentOf(self));
}

// Booleans as they are. Strings are true only when sameName matches "true", so "1" is false.
// Anything else is true when its number is non-zero.
bool variantBoolean(REALobject self, RBInteger) {
    const Value& value = contentOf(self);
    if (value.type() == ValueType::Boolean) return value.asBool();
    if (value.isString()) return sameName(value.asString(), "true");
    return numberOf(value) != 0.0;
}

// Strings are rebuilt with their own encoding. UInt64 prints through asUInt, so values above
// INT64_MAX stay positive. Doubles use %.15g, so 0.1 gives "0.1" and 1e20 gives "1e+20". Nil,
// pointers and objects give an empty string.
REALstring variantString(REALobject self, RBInteger) {
    const Value& value = contentOf(self);
    Runtime& runtime = *Runtime::current();
    if (value.isString()) {
        return runtime.strings.build(value.asString().data(), value.asString().size(), value.encoding());
    }
    if (value.type() == ValueType::Boolean) return newUtf8String(value.asBool() ? "True" : "False");
    if (value.isInteger()) {
        return newUtf8String(value.type() == ValueType::UInt64 ? std::to_string(value.asUInt())
                                                               : std::to_string(value.asInt()));
    }
    if (value.isFloating()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", value.asDouble());
        return newUtf8String(text);
    }
    return newUtf8String("");
}

// A four-character code: an integer's low 32 bits, or a 4-byte string read most significant first.
std::uint32_t variantOSType(REALobject self, RBInteger) {
    const Value& value = contentOf(self);
    if (value.isInteger()) return static_cast<std::uint32_t>(value.asUInt());
    if (value.isString() && value.asString().size() == 4) {
        std::uint32_t code = 0;
        // Each byte is shifted in from the right, so the bytes 01 02 03 04 give 0x01020304.
        // Strings of any other length give 0.
        for (unsigned char c : value.asString()) code = code << 8 | c;
        return code;
    }
    return 0;
}

REALobject variantObject(REALobject self, RBInteger) {
    const Value& value = contentOf(self);
    if (!value.isObject()) return nullptr;
    // The returned object gets an extra lock. This matches resultValue in Calls.cpp, which adopts
    // an object a getter answers.
    Runtime::current()->instances.lock(value.object());
    return value.object();
}

ArrayData* arrayOf(REALobject self) {
    const ArrayBlock* block = builtinData<ArrayBlock>(self, kArrayClass);
    return block ? block->data : nullptr;
}

// Same pattern as variantDestructor: delete, then null the pointer.
void arrayDestructor(REALobject self) {
    if (auto* block = builtinData<ArrayBlock>(self, kArrayClass)) {
        delete block->data;
        block->data = nullptr;
    }
}

// Every property is read-only (its setter is null). IntegerValue shares the Int64 getter.
REALproperty kVariantProperties[] = {
    builtinProperty("Int32Value", "Int32", bound(variantInt32), nullptr),
    builtinProperty("Int64Value", "Int64", bound(variantInt64), nullptr),
    builtinProperty("IntegerValue", "Integer", bound(variantInt64), nullptr),
    builtinProperty("SingleValue", "Single", bound(variantSingle), nullptr),
    builtinProperty("DoubleValue", "Double", bound(variantDouble), nullptr),
    builtinProperty("StringValue", "String", bound(variantString), nullptr),
    builtinProperty("BooleanValue", "Boolean", bound(variantBoolean), nullptr),
    builtinProperty("OSTypeValue", "UInt32", bound(variantOSType), nullptr),
    builtinProperty("ObjectValue", "Object", bound(variantObject), nullptr),
};

REALclassDefinition kVariantClass = builtinClass("Variant", nullptr, sizeof(VariantData), nullptr, variantDestructor, kVariantProperties, countOf(kVariantProperties), nullptr, 0);

// Arrays carry no properties; their elements are reached through arrayData.
REALclassDefinition kArrayClass = builtinClass("Array", nullptr, sizeof(ArrayBlock), nullptr, arrayDestructor, nullptr, 0, nullptr, 0);

}  // namespace

std::vector<REALclassDefinition*> variantAndArrayClasses() {
    return {&kVariantClass, &kArrayClass};
}

// The content is copied into a new heap Value that the Variant owns. A negative varType means
// "derive it from the content".
REALobject newVariant(const Value& content, std::int32_t varType) {
    REALobject variant = newBuiltin(kVariantClass);
    VariantData* data = variantOf(variant);
    data->content = new Value(content);
    data->varType = varType >= 0 ? varType : varTypeOf(content);
    return variant;
}

// Null for anything that is not a Variant. The pointer stays valid only until the Variant's
// destructor runs.
const Value* variantContent(REALobject object) {
    const VariantData* variant = variantOf(object);
    return variant ? variant->content : nullptr;
}

// Narrow integers map to Int32. Int64, UInt32 and UInt64 map to Int64, since UInt32 values can
// exceed int32.
std::int32_t varTypeOf(const Value& value) {
    switch (value.type()) {
        case ValueType::Nil:
            return kREALVarTypeNil;
        case ValueType::Boolean:
            return kREALVarTypeBoolean;
        case ValueType::Int8:
        case ValueType::Int16:
        case ValueType::Int32:
        case ValueType::UInt8:
        case ValueType::UInt16:
            return kREALVarTypeInt32;
        case ValueType::Int64:
        case ValueType::UInt32:
        case ValueType::UInt64:
            return kREALVarTypeInt64;
        case ValueType::Single:
            return kREALVarTypeSingle;
        case ValueType::Double:
            return kREALVarTypeDouble;
        case ValueType::String:
            return kREALVarTypeString;
        case ValueType::Ptr:
            return kREALVarTypePtr;
        case ValueType::Object:
            break;
    }
    // A boxed Variant reports the varType stored with it. Other objects are Date only when their
    // class is named "Date", otherwise Object.
    if (const VariantData* variant = variantOf(value.object())) return variant->varType;
    const ClassInfo* cls = classOfValue(value);
    return cls && sameName(cls->name, "Date") ? kREALVarTypeDate : kREALVarTypeObject;
}

ArrayData* arrayData(REALobject object) {
    return arrayOf(object);
}

// The element vector is moved into the new ArrayData, which the Array's block then owns.
REALobject newArray(const TypeRef& element, std::vector<Value> elements) {
    REALobject array = newBuiltin(kArrayClass);
    builtinData<ArrayBlock>(array, kArrayClass)->data = new ArrayData{element, std::move(elements)};
    return array;
}

// The default for a type: nil for arrays and reference prims, "" for String, and zero or false for
// scalars via a zeroed Slot. Prims that scalarFromSlot does not list also come back nil.
Value neutralValue(const TypeRef& type) {
    if (type.isArray || isReferencePrim(type.prim)) return Value();
    if (type.prim == Prim::String) return Value("");
    return scalarFromSlot(type.prim, Slot{});
}

}  // namespace ZEL::ZELHost::detail
