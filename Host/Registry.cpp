// Registry.cpp: checking and keeping definition records.
#include "internal/Registry.h"

#include <limits>

#include "internal/Builtins.h"
#include "internal/Calls.h"

namespace ZEL::ZELHost::detail {

namespace {

// One row of the name-to-primitive table below.
struct PrimName {
    const char* name;
    Prim prim;
};

// The primitive type names of declarations (matched without regard to case).
// Integer and UInteger are 64 bits wide on this platform; Color is a 32-bit RGB value and Currency
// a 64-bit count of ten-thousandths, so they travel as those integers.
constexpr PrimName kPrimNames[] = {
    {"Integer", Prim::Int64},    {"UInteger", Prim::UInt64},  {"Int8", Prim::Int8},
    {"Int16", Prim::Int16},      {"Int32", Prim::Int32},      {"Int64", Prim::Int64},
    {"UInt8", Prim::UInt8},      {"Byte", Prim::UInt8},       {"UInt16", Prim::UInt16},
    {"UInt32", Prim::UInt32},    {"UInt64", Prim::UInt64},    {"Single", Prim::Single},
    {"Double", Prim::Double},    {"Boolean", Prim::Boolean},  {"Color", Prim::UInt32},
    {"Currency", Prim::Int64},   {"String", Prim::String},    {"Ptr", Prim::Ptr},
    {"CString", Prim::CString},  {"WString", Prim::WString},  {"PString", Prim::PString},
    {"Variant", Prim::Variant},  {"Object", Prim::Object},
};

// The interface versions whose records the host reads.
constexpr std::uint32_t kOldestVersion = 10;
// Records outside this range are refused by versionProblem.
constexpr std::uint32_t kNewestVersion = 15;

// Empty for 10 through 15. Version 9 or 16 produces a message naming the accepted range.
std::string versionProblem(std::uint32_t version) {
    if (version >= kOldestVersion && version <= kNewestVersion) return "";
    return "definition version " + std::to_string(version) + ", the host reads versions " +
           std::to_string(kOldestVersion) + " to " + std::to_string(kNewestVersion);
}

// Rounds up to the next multiple of 16: 17 becomes 32, 32 stays 32 and 0 stays 0. This matches
// kInstanceAlignment, so every data block starts 16-byte aligned.
std::uint32_t alignBlock(std::uint32_t offset) {
    return (offset + 15u) & ~15u;
}

// A null name is shown as (nil) instead of being dereferenced.
std::string quoted(const char* text) {
    return std::string("\"") + (text ? text : "(nil)") + "\"";
}

const char* kindName(Entity::Kind kind) {
    switch (kind) {
        case Entity::Kind::Class:
            return "class";
        case Entity::Kind::Interface:
            return "interface";
        case Entity::Kind::Module:
            return "module";
    }
    // Reached only by a value outside the three listed kinds.
    return "";
}

// Uses sameName, the same comparison that matches primitive type names without regard to case.
bool isOperator(const Signature& sig, const char* name) {
    return sameName(sig.name, name);
}

// Shape rules of the operators the host calls by name.
std::string checkOperator(const Signature& sig) {
    // A conversion comes in two shapes: to another type, with no parameter and a result, or from
    // another type, with one parameter and no result.
    if (isOperator(sig, "Operator_Convert")) {
        const bool to = sig.params.empty() && sig.result;
        const bool from = sig.params.size() == 1 && !sig.result;
        return to || from ? ""
                          : "Operator_Convert takes no parameter and has a result, or takes one and has none";
    }
    // The answer must be a single integer of any width, not an array.
    if (isOperator(sig, "Operator_Compare")) {
        const bool ok =
            sig.params.size() == 1 && sig.result && !sig.result->isArray && isIntegerPrim(sig.result->prim);
        return ok ? "" : "Operator_Compare takes one parameter and answers an integer";
    }
    // Only arity and the presence of a result are checked here; the parameter and result types are
    // free.
    for (const char* binary : {"Operator_Add", "Operator_Subtract", "Operator_Multiply", "Operator_Divide"}) {
        if (isOperator(sig, binary)) {
            return sig.params.size() == 1 && sig.result
                       ? ""
                       : std::string(binary) + " takes one parameter and has a result";
        }
    }
    // Any other name, operator or not, passes.
    return "";
}

// Two members of one list that the host could not tell apart.
bool duplicates(const Method& a, const Method& b) {
    // Same parameters normally make two methods indistinguishable. The exception is parameterless
    // conversions with results: Operator_Convert() As Integer and Operator_Convert() As String may
    // coexist, and only a second one with the same result type is a duplicate.
    if (!sameParameters(a.sig, b.sig)) return false;
    if (isOperator(a.sig, "Operator_Convert") && a.sig.params.empty() && a.sig.result && b.sig.result) {
        return sameType(*a.sig.result, *b.sig.result);  // conversions differ by result type
    }
    return true;
}

// Each method is compared with every earlier one, and the first clash found is reported. The later
// declaration is named first in the message.
std::string checkDuplicates(const std::vector<std::unique_ptr<Method>>& methods) {
    for (std::size_t i = 0; i < methods.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (duplicates(*methods[i], *methods[j])) {
                return "method \"" + methods[i]->declaration + "\" has the same parameters as \"" +
                       methods[j]->declaration + "\"";
            }
        }
    }
    return "";
}

// Names are compared with sameName, so two constants differing only in letter case already clash.
std::string checkDuplicateConstants(const std::vector<Constant>& constants) {
    for (std::size_t i = 0; i < constants.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (sameName(constants[i].name, constants[j].name)) {
                return "constant \"" + constants[i].name + "\" is declared twice";
            }
        }
    }
    return "";
}

// A count with a null table is an error. A null table with a zero count is fine.
std::string tableCheck(const void* table, std::size_t count, const char* what) {
    return count > 0 && !table ? std::string(what) + " count " + std::to_string(count) + " without a table"
                               : "";
}

// Splits a comma-separated list, trims spaces and tabs, and drops empty items. "A, ,B " gives
// ["A", "B"]; a null list gives no names.
std::vector<std::string> splitNames(const char* list) {
    std::vector<std::string> names;
    if (!list) return names;
    std::string current;
    auto flush = [&] {
        const auto first = current.find_first_not_of(" \t");
        const auto last = current.find_last_not_of(" \t");
        if (first != std::string::npos) names.push_back(current.substr(first, last - first + 1));
        current.clear();
    };
    for (const char* c = list; *c; ++c) {
        if (*c == ',') {
            flush();
        } else {
            current += *c;
        }
    }
    flush();
    return names;
}

// Whether an integer literal fits the width of a prim.
bool fitsInteger(const Literal& literal, Prim prim) {
    // A literal flagged unsigned fits UInt64 only, whatever its value.
    if (literal.isUnsigned) return prim == Prim::UInt64;
    const std::int64_t v = literal.integer;
    // Signed values are range-checked against each width: 300 fits Int16 but not Int8 or UInt8,
    // and -1 fits none of the unsigned types.
    switch (prim) {
        case Prim::Int8:
            return v >= INT8_MIN && v <= INT8_MAX;
        case Prim::Int16:
            return v >= INT16_MIN && v <= INT16_MAX;
        case Prim::Int32:
            return v >= INT32_MIN && v <= INT32_MAX;
        case Prim::Int64:
            return true;
        case Prim::UInt8:
            return v >= 0 && v <= UINT8_MAX;
        case Prim::UInt16:
            return v >= 0 && v <= UINT16_MAX;
        case Prim::UInt32:
            return v >= 0 && v <= static_cast<std::int64_t>(UINT32_MAX);
        case Prim::UInt64:
            return v >= 0;
        default:
            return false;
    }
}

}  // namespace

// ---- values of literals ----------------------------------------------------------------------------

std::string literalValue(const Literal& literal, const TypeRef& type, Value& out) {
    // The message is built once and shared by every rejection below.
    const std::string mismatch = "default " + literal.spelled + " does not fit type " + type.spelled;
    // Arrays and objects accept only nil, which becomes the empty Value.
    if (type.isArray || type.prim == Prim::Object) {
        if (literal.kind != Literal::Kind::Nil) return mismatch;
        out = Value();
        return "";
    }
    // A Variant keeps the literal's own type, as literalValueOfOwnType chooses it.
    if (type.prim == Prim::Variant) {
        out = literalValueOfOwnType(literal);
        return "";
    }
    Slot slot{};
    // The 64-bit integer is stored in the slot and read back at the prim's width. fitsInteger has
    // already ruled out any truncation.
    if (isIntegerPrim(type.prim)) {
        if (literal.kind != Literal::Kind::Integer || !fitsInteger(literal, type.prim)) return mismatch;
        slot.u64 = static_cast<std::uint64_t>(literal.integer);
        out = scalarFromSlot(type.prim, slot);
        return "";
    }
    if (isFloatingPrim(type.prim)) {
        // An unsigned literal is reinterpreted as uint64 before conversion, so a value above
        // INT64_MAX stays positive as a double.
        if (literal.kind == Literal::Kind::Integer) {
            out = Value(literal.isUnsigned ? static_cast<double>(static_cast<std::uint64_t>(literal.integer))
                                           : static_cast<double>(literal.integer));
        } else if (literal.kind == Literal::Kind::Real) {
            out = Value(literal.real);
        } else {
            return mismatch;
        }
        // Single goes through float, so the default is rounded to single precision: 0.1 becomes
        // the nearest float.
        if (type.prim == Prim::Single) out = Value(static_cast<float>(out.asDouble()));
        return "";
    }
    switch (type.prim) {
        case Prim::Boolean:
            if (literal.kind != Literal::Kind::Boolean) return mismatch;
            out = Value(literal.boolean);
            return "";
        case Prim::String:
            if (literal.kind != Literal::Kind::String) return mismatch;
            out = Value(literal.text);
            return "";
        // A Ptr default can only be nil, which becomes a null pointer value.
        case Prim::Ptr:
            if (literal.kind != Literal::Kind::Nil) return mismatch;
            out = Value::ptr(nullptr);
            return "";
        default:
            return mismatch;
    }
}

// Signed integers within the Int32 range become 32-bit values and larger ones 64-bit: 5 gives an
// Int32, 3000000000 an Int64. Unsigned literals become UInt64.
Value literalValueOfOwnType(const Literal& literal) {
    switch (literal.kind) {
        case Literal::Kind::Integer:
            if (literal.isUnsigned) return Value(static_cast<std::uint64_t>(literal.integer));
            if (literal.integer >= INT32_MIN && literal.integer <= INT32_MAX) {
                return Value(static_cast<std::int32_t>(literal.integer));
            }
            return Value(literal.integer);
        case Literal::Kind::Real:
            return Value(literal.real);
        case Literal::Kind::String:
            return Value(literal.text);
        case Literal::Kind::Boolean:
            return Value(literal.boolean);
        case Literal::Kind::Nil:
            return Value();
    }
    return Value();
}

// ---- lookups ---------------------------------------------------------------------------------------

const Entity* Registry::find(std::string_view name) const {
    // Keys are lower-cased, so lookups ignore case. The global method module sits under the empty
    // key, so find("") returns it once it exists.
    const auto it = m_byName.find(lowerName(name));
    return it == m_byName.end() ? nullptr : it->second;
}

// A name registered as another kind gives nullptr, the same as an unknown name.
const ClassInfo* Registry::findClass(std::string_view name) const {
    const Entity* e = find(name);
    return e && e->kind == Entity::Kind::Class ? static_cast<const ClassInfo*>(e) : nullptr;
}

const InterfaceInfo* Registry::findInterface(std::string_view name) const {
    const Entity* e = find(name);
    return e && e->kind == Entity::Kind::Interface ? static_cast<const InterfaceInfo*>(e) : nullptr;
}

const ModuleInfo* Registry::findModule(std::string_view name) const {
    const Entity* e = find(name);
    return e && e->kind == Entity::Kind::Module ? static_cast<const ModuleInfo*>(e) : nullptr;
}

// Keyed by the plugin's own definition pointer, recorded when registerClass succeeds.
const ClassInfo* Registry::classOfDefinition(const REALclassDefinition* definition) const {
    const auto it = m_byDefinition.find(definition);
    return it == m_byDefinition.end() ? nullptr : it->second;
}

// A linear scan over every owned entity. A registered module, the global one included, still
// answers false.
bool Registry::knows(const void* entity) const {
    for (const auto& known : m_entities) {
        if (known.get() == entity) return known->kind != Entity::Kind::Module;
    }
    return false;
}

// Pattern kind lets a declaration without a function pass and allows "extends". text must outlive
// the call, because row holds its c_str pointer.
std::string Registry::parseSignature(std::string_view declaration, const Entity* owner,
                                     Signature& out) const {
    const std::string text(declaration);
    std::unique_ptr<Method> method;
    REALmethodDefinition row{};
    row.declaration = text.c_str();
    const std::string problem = buildMethod(row, MethodKind::Pattern, owner, method);
    if (!problem.empty()) return problem;
    out = method->sig;
    return "";
}

// Listed in registration order. The framework module is held apart from m_entities and never
// appears here.
std::vector<const ModuleInfo*> Registry::modules() const {
    std::vector<const ModuleInfo*> result;
    for (const auto& entity : m_entities) {
        if (entity->kind == Entity::Kind::Module) {
            result.push_back(static_cast<const ModuleInfo*>(entity.get()));
        }
    }
    return result;
}

// Primitive names are tried first, then aliases, then entities, so a primitive name cannot be
// overridden. The self test lets a class name itself in its own members while it is still being
// built and not yet findable.
std::string Registry::resolveType(const TypeName& name, const Entity* self, TypeRef& out) const {
    out = TypeRef{};
    out.isArray = name.isArray;
    out.spelled = name.name + (name.isArray ? "()" : "");
    for (const PrimName& prim : kPrimNames) {
        if (sameName(name.name, prim.name)) {
            out.prim = prim.prim;
            return "";
        }
    }
    if (const TypeAlias* alias = findAlias(name.name)) {
        out.prim = alias->type.prim;
        return "";
    }
    const Entity* entity = self && sameName(self->name, name.name) ? self : find(name.name);
    // A qualified name ("REALbasic.Rect", "Module.Class") names the same class as its last part.
    const auto dot = name.name.rfind('.');
    // Tried only when the full name is unknown. "Module.Class" then looks up "Class".
    if (!entity && dot != std::string::npos) entity = find(std::string_view(name.name).substr(dot + 1));
    if (!entity) return "unknown type \"" + name.name + "\"";
    if (entity->kind == Entity::Kind::Module) return "\"" + name.name + "\" is a module, not a type";
    // Every class or interface resolves to Object, with the entity kept for later type checks.
    out.prim = Prim::Object;
    out.entity = entity;
    return "";
}

// ---- building members ------------------------------------------------------------------------------

std::string Registry::buildMethod(const REALmethodDefinition& row, MethodKind kind, const Entity* owner,
                                  std::unique_ptr<Method>& out) const {
    // Returns an empty string and fills out on success; on any problem out is left untouched.
    if (!row.declaration) return "a method row without a declaration";
    const std::string declaration = row.declaration;
    const std::string where = "method \"" + declaration + "\": ";
    MethodDecl decl;
    const std::string syntax = parseMethodDeclaration(declaration, decl);
    if (!syntax.empty()) return "cannot parse method declaration \"" + declaration + "\": " + syntax;

    auto method = std::make_unique<Method>();
    method->owner = owner;
    method->kind = kind;
    method->declaration = declaration;
    method->function = reinterpret_cast<void*>(row.function);
    method->setterFunction = reinterpret_cast<void*>(row.setterFunction);
    method->flags = row.mFlags;
    method->sig.name = decl.name;
    // An instance method named Constructor becomes a constructor, and a shared one is refused.
    if (kind == MethodKind::Instance && sameName(decl.name, "Constructor")) {
        method->kind = MethodKind::Constructor;
    }
    if (kind == MethodKind::Shared && sameName(decl.name, "Constructor")) {
        return where + "a constructor cannot be shared";
    }

    for (const ParamDecl& p : decl.params) {
        Param param;
        param.name = p.name;
        param.extends = p.extends;
        param.assigns = p.assigns;
        param.byRef = p.byRef;
        param.paramArray = p.paramArray;
        // owner is passed as self, so parameters may use the owning class's own name.
        const std::string problem = resolveType(p.type, owner, param.type);
        if (!problem.empty()) return where + problem;
        // A ParamArray parameter becomes an array of its declared type: "ParamArray v As Integer"
        // is typed Integer().
        if (p.paramArray) {
            param.type.isArray = true;
            param.type.spelled += "()";
        }
        // Only module methods and parsed patterns may extend a type.
        if (p.extends && kind != MethodKind::Module && kind != MethodKind::Pattern) {
            return where + "\"extends\" is allowed in module methods only";
        }
        // An explicit default is converted to the parameter's type. An Optional parameter without
        // one gets the type's neutral value, and a ParamArray gets the empty Value.
        if (p.defaultValue) {
            Value value;
            const std::string bad = literalValue(*p.defaultValue, param.type, value);
            if (!bad.empty()) return where + bad;
            param.defaultValue = value;
        } else if (p.optional || p.paramArray) {
            param.defaultValue = p.paramArray ? Value() : neutralValue(param.type);
        } else {
            // required ends up as the position of the last mandatory parameter. For (a, Optional
            // b, c) it is 3, so b must be passed whenever c is.
            method->sig.required = method->sig.params.size() + 1;
        }
        method->sig.params.push_back(std::move(param));
    }
    if (decl.result) {
        TypeRef result;
        const std::string problem = resolveType(*decl.result, owner, result);
        if (!problem.empty()) return where + problem;
        method->sig.result = result;
    }
    if (method->kind == MethodKind::Constructor && method->sig.result) {
        return where + "a constructor has no result";
    }
    const std::string shape = checkOperator(method->sig);
    if (!shape.empty()) return where + shape;
    // Interface methods and patterns are only shapes; every other kind needs a function to call.
    if (kind != MethodKind::Interface && kind != MethodKind::Pattern && !row.function) {
        return where + "no function is bound to it";
    }

    // These point into sig.params, which is not changed after this point, so the pointers stay
    // valid while the call sites are prepared.
    std::vector<const Param*> params;
    for (const Param& p : method->sig.params) params.push_back(&p);
    std::string ffi = prepareCallSite(method->site, method->hasSelf(), false, params,
                                      method->sig.result ? &*method->sig.result : nullptr);
    // An assignment setter is called like the method, with one more parameter of the result type
    // and no result of its own.
    if (ffi.empty() && method->setterFunction) {
        if (!method->sig.result) return where + "an assignment setter needs a method with a result";
        Param assigned;
        assigned.name = "value";
        assigned.type = *method->sig.result;
        params.push_back(&assigned);
        ffi = prepareCallSite(method->setterSite, method->hasSelf(), false, params, nullptr);
    }
    // Reports a failure from either call site.
    if (!ffi.empty()) return where + ffi;
    out = std::move(method);
    return "";
}

namespace {

// An accessor counts as standard when it equals REALstandardGetter.
bool isStandardAccessor(REALproc accessor) {
    return accessor == REALstandardGetter;
}

// Bytes a field of the type takes inside a data block.
std::size_t fieldSize(const TypeRef& type) {
    // Arrays, references and strings take one pointer in the block; any other type takes its own
    // size.
    return type.isArray || isReferencePrim(type.prim) || type.prim == Prim::String ? sizeof(void*)
                                                                                    : primSize(type.prim);
}

}  // namespace

std::string Registry::buildProperty(const REALproperty& row, const Entity* owner, bool shared,
                                    std::unique_ptr<Property>& out) const {
    // Both parts are required and are joined into "name as type" so the declaration parser can
    // read them.
    if (!row.name || !*row.name || !row.type || !*row.type) return "a property row without a name or a type";
    const std::string declaration = std::string(row.name) + " as " + row.type;
    PropertyDecl decl;
    const std::string syntax = parsePropertyDeclaration(declaration, decl);
    if (!syntax.empty()) return "cannot parse property \"" + declaration + "\": " + syntax;
    auto property = std::make_unique<Property>();
    property->owner = owner;
    property->declaration = declaration;
    property->name = decl.name;
    property->param = row.param;
    property->flags = row.flags;
    property->shared = shared;
    // Standard accessors are stored as null functions, so no call site is prepared for them.
    property->standardGetter = isStandardAccessor(row.getter);
    property->standardSetter = isStandardAccessor(row.setter);
    property->getter = property->standardGetter ? nullptr : reinterpret_cast<void*>(row.getter);
    property->setter = property->standardSetter ? nullptr : reinterpret_cast<void*>(row.setter);
    const std::string where = "property \"" + declaration + "\": ";
    const std::string problem = resolveType(decl.type, owner, property->type);
    if (!problem.empty()) return where + problem;
    // A getter must be given even when it is the standard one.
    if (!row.getter) return where + "it has no getter";
    // Standard access reads a field at byte offset param in an instance's data block. With a
    // 16-byte block, an Int64 at offset 8 fits (8 + 8 = 16), but at offset 12 it does not.
    if (property->standardGetter || property->standardSetter) {
        const auto* cls = owner && owner->kind == Entity::Kind::Class ? static_cast<const ClassInfo*>(owner) : nullptr;
        if (shared || !cls) return where + "standard accessors need a field of instance data";
        if (row.param < 0 || static_cast<std::size_t>(row.param) + fieldSize(property->type) > cls->dataSize) {
            return where + "field offset " + std::to_string(row.param) + " lies outside the " +
                   std::to_string(cls->dataSize) + "-byte data block";
        }
    }
    std::string ffi;
    // For an instance property, both self flags of the call site are set; a shared property gets
    // neither.
    if (property->getter) ffi = prepareCallSite(property->getSite, !shared, !shared, {}, &property->type);
    if (ffi.empty() && property->setter) {
        Param value;
        value.type = property->type;
        ffi = prepareCallSite(property->setSite, !shared, !shared, {&value}, nullptr);
    }
    if (!ffi.empty()) return where + ffi;
    out = std::move(property);
    return "";
}

// flags is set even when parsing then fails.
std::string Registry::buildConstant(const REALconstant& row, const Entity* owner, Constant& out) const {
    if (!row.declaration) return "a constant row without a declaration";
    const std::string declaration = row.declaration;
    out.flags = row.mFlags;
    ConstantDecl decl;
    const std::string syntax = parseConstantDeclaration(declaration, decl);
    if (!syntax.empty()) return "cannot parse constant declaration \"" + declaration + "\": " + syntax;
    out.declaration = declaration;
    out.name = decl.name;
    // An untyped constant takes the literal's own type.
    if (!decl.type) {
        out.value = literalValueOfOwnType(decl.value);
        return "";
    }
    TypeRef type;
    std::string problem = resolveType(*decl.type, owner, type);
    // A typed constant may be only a scalar or a String.
    if (problem.empty() && (type.isArray || isReferencePrim(type.prim) || type.prim == Prim::Ptr)) {
        problem = "a constant is a number, a Boolean or a String";
    }
    if (problem.empty()) problem = literalValue(decl.value, type, out.value);
    return problem.empty() ? "" : "constant \"" + declaration + "\": " + problem;
}

// The name is checked against classes, interfaces and modules alike, ignoring case. The message
// names the holder and its plugin. Aliases are not checked here.
std::string Registry::checkNewName(const char* name, const char* what) const {
    if (!name || !*name) return std::string("a ") + what + " definition without a name";
    if (const Entity* existing = find(name)) {
        return std::string(what) + " " + quoted(name) + ": the name is already registered as " +
               kindName(existing->kind) + " " + quoted(existing->name.c_str()) + " (" + existing->plugin +
               ")";
    }
    return "";
}

// A builtin stays findable by name but is kept out of m_order. m_entities owns every entity.
void Registry::add(std::unique_ptr<Entity> entity) {
    m_byName[lowerName(entity->name)] = entity.get();
    if (!entity->builtin) m_order.push_back(entity.get());
    m_entities.push_back(std::move(entity));
}

// ---- registration ----------------------------------------------------------------------------------

namespace {

// The fields a module record of version 13 or later has after those of version 11 and 12.
struct ModuleNamespaceFields {
    // Read past the end of a version-12 record, so these must match the record layout exactly.
    REALclassDefinition** classes;
    size_t classesCount;
    REALinterfaceDefinition* interfaces;
    size_t interfaceCount;
    REALmoduleDefinition** modules;
    size_t moduleCount;
    void** controls;
    size_t controlCount;
};
// Equal to the size of a version-12 record. The assert below stops the build if the header's
// record ever differs in size.
constexpr std::size_t kModuleNamespaceOffset = 128;
static_assert(sizeof(REALmoduleDefinition) == kModuleNamespaceOffset, "the host reads version 12 module records");

// Records before version 13 have no nested fields, so the caller gets nullptr.
const ModuleNamespaceFields* namespaceFields(const REALmoduleDefinition* definition) {
    if (definition->version < 13) return nullptr;
    return reinterpret_cast<const ModuleNamespaceFields*>(reinterpret_cast<const char*>(definition) +
                                                          kModuleNamespaceOffset);
}

}  // namespace

// Stops at the first problem, leaving the properties built so far in out. Names are compared
// against everything already in out.
std::string Registry::buildProperties(const REALproperty* rows, std::size_t count, const Entity* owner,
                                      bool shared, std::vector<std::unique_ptr<Property>>& out) const {
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_ptr<Property> property;
        const std::string problem = buildProperty(rows[i], owner, shared, property);
        if (!problem.empty()) return problem;
        for (const auto& other : out) {
            if (sameName(other->name, property->name)) {
                return "property \"" + property->name + "\" is declared twice";
            }
        }
        out.push_back(std::move(property));
    }
    return "";
}

// A member type's name is qualified by its owner: enum Mode in Graphics becomes "Graphics.Mode".
// Field declarations are copied as strings.
std::string Registry::buildAlias(const char* name, const char* typeName, const char* const* fields,
                                 std::size_t fieldCount, bool isEnum, const Entity* owner, TypeAlias& out) const {
    if (!name || !*name) return std::string("an ") + (isEnum ? "enum" : "structure") + " without a name";
    out.name = owner ? owner->name + "." + name : std::string(name);
    if (fieldCount > 0 && !fields) return "\"" + out.name + "\": field count without a table";
    for (std::size_t i = 0; i < fieldCount; ++i) {
        if (!fields[i]) return "\"" + out.name + "\": a field without a declaration";
        out.fields.push_back(fields[i]);
    }
    if (!isEnum) {
        // A structure resolves to Ptr whatever its fields are.
        out.type.prim = Prim::Ptr;  // passed by reference
        out.type.spelled = out.name;
        return "";
    }
    // An enum without a type name defaults to Integer.
    TypeName underlying{typeName && *typeName ? typeName : "Integer", false};
    const std::string problem = resolveType(underlying, owner, out.type);
    // Any resolve problem, a non-integer type or an array is reported with one message.
    if (!problem.empty() || !isIntegerPrim(out.type.prim) || out.type.isArray) {
        return "enum \"" + out.name + "\": the type " + underlying.name + " is no integer type";
    }
    out.type.spelled = out.name;
    return "";
}

// The full name always overwrites. The short name is inserted with emplace and so never replaces
// an entry: after "A.Mode" and then "B.Mode", "mode" still means A's enum.
void Registry::addAlias(const TypeAlias& alias) {
    m_aliases[lowerName(alias.name)] = alias;
    const auto dot = alias.name.rfind('.');
    if (dot != std::string::npos) m_aliases.emplace(lowerName(alias.name.substr(dot + 1)), alias);
}

const TypeAlias* Registry::findAlias(std::string_view name) const {
    const auto it = m_aliases.find(lowerName(name));
    return it == m_aliases.end() ? nullptr : &it->second;
}

// Event ids are 1-based positions in m_events. Zero, negative ids and ids past the end give
// nullptr.
const EventInfo* Registry::eventById(RBInteger id) const {
    return id > 0 && static_cast<std::size_t>(id) <= m_events.size() ? m_events[static_cast<std::size_t>(id - 1)]
                                                                      : nullptr;
}

std::string Registry::registerClass(REALclassDefinition* definition, const std::string& plugin,
                                    bool builtin) {
    // Checks run in order: name, version, tables, data size, superclass, interfaces, then members.
    // Only when all pass is the class added.
    if (!definition) return "REALRegisterClass: nil definition";
    std::string problem = checkNewName(definition->name, "class");
    if (!problem.empty()) return problem;
    const std::string who = "class " + quoted(definition->name) + ": ";
    problem = versionProblem(definition->version);
    if (!problem.empty()) return who + problem;
    // Records of version 11 and later also carry an enum table; older ones skip it.
    const bool hasTypes = definition->version >= 11;  // delegates and enums follow
    for (const std::string& check :
         {tableCheck(definition->properties, definition->propertyCount, "property"),
          tableCheck(definition->methods, definition->methodCount, "method"),
          tableCheck(definition->events, definition->eventCount, "event"),
          tableCheck(definition->eventInstances, definition->eventInstanceCount, "event handler"),
          tableCheck(definition->sharedProperties, definition->sharedPropertyCount, "shared property"),
          tableCheck(definition->sharedMethods, definition->sharedMethodCount, "shared method"),
          tableCheck(definition->constants, definition->constantCount, "constant"),
          hasTypes ? tableCheck(definition->enums, definition->enumCount, "enum") : std::string()}) {
        if (!check.empty()) return who + check;
    }
    // Bounding the size keeps dataOffset + dataSize within uint32 when the size is narrowed below.
    if (definition->dataSize > UINT32_MAX / 2) return who + "data size " + std::to_string(definition->dataSize);

    auto cls = std::make_unique<ClassInfo>();
    cls->name = definition->name;
    cls->plugin = plugin;
    cls->builtin = builtin;
    cls->version = definition->version;
    cls->flags = definition->mFlags;
    cls->dataSize = static_cast<std::uint32_t>(definition->dataSize);
    cls->constructor = reinterpret_cast<void (*)(REALobject)>(definition->constructor);
    cls->destructor = reinterpret_cast<void (*)(REALobject)>(definition->destructor);
    // A superclass must already be registered, so plugins register parents before children.
    if (definition->superName && *definition->superName) {
        const Entity* super = find(definition->superName);
        if (!super) return who + "superclass " + quoted(definition->superName) + " is not registered";
        if (super->kind != Entity::Kind::Class) {
            return who + "superclass " + quoted(definition->superName) + " is not a class";
        }
        cls->super = static_cast<const ClassInfo*>(super);
    }
    // Interfaces are named in a comma-separated list, and each one must already be registered.
    for (const std::string& name : splitNames(definition->interfaces)) {
        const InterfaceInfo* interface = findInterface(name);
        if (!interface) return who + "interface " + quoted(name.c_str()) + " is not registered";
        cls->interfaces.push_back(interface);
    }
    // Every root class's block sits right after the header; a subclass's after its superclass's.
    cls->dataOffset = cls->super ? alignBlock(cls->super->instanceSize) : kREALInstanceHeaderSize;
    cls->instanceSize = cls->dataOffset + cls->dataSize;

    std::vector<TypeAlias> enums;
    for (std::size_t i = 0; hasTypes && i < definition->enumCount; ++i) {
        const REALenum& row = definition->enums[i];
        TypeAlias alias;
        problem = buildAlias(row.name, row.type, row.fields, row.numFields, true, cls.get(), alias);
        if (!problem.empty()) return who + problem;
        enums.push_back(alias);
    }
    for (const TypeAlias& alias : enums) addAlias(alias);  // members may use them

    problem = buildProperties(definition->properties, definition->propertyCount, cls.get(), false, cls->properties);
    if (problem.empty()) {
        problem = buildProperties(definition->sharedProperties, definition->sharedPropertyCount, cls.get(), true,
                                  cls->sharedProperties);
    }
    if (!problem.empty()) return who + problem;
    // Constructors and methods are checked for duplicates together, then split into their own
    // lists.
    std::vector<std::unique_ptr<Method>> instanceMembers;
    for (std::size_t i = 0; i < definition->methodCount; ++i) {
        std::unique_ptr<Method> method;
        problem = buildMethod(definition->methods[i], MethodKind::Instance, cls.get(), method);
        if (!problem.empty()) return who + problem;
        instanceMembers.push_back(std::move(method));
    }
    problem = checkDuplicates(instanceMembers);
    if (!problem.empty()) return who + problem;
    for (auto& method : instanceMembers) {
        (method->kind == MethodKind::Constructor ? cls->constructors : cls->methods)
            .push_back(std::move(method));
    }
    for (std::size_t i = 0; i < definition->sharedMethodCount; ++i) {
        std::unique_ptr<Method> method;
        problem = buildMethod(definition->sharedMethods[i], MethodKind::Shared, cls.get(), method);
        if (!problem.empty()) return who + problem;
        cls->shared.push_back(std::move(method));
    }
    problem = checkDuplicates(cls->shared);
    if (!problem.empty()) return who + problem;
    for (std::size_t i = 0; i < definition->constantCount; ++i) {
        Constant constant;
        problem = buildConstant(definition->constants[i], cls.get(), constant);
        if (!problem.empty()) return who + problem;
        cls->constants.push_back(std::move(constant));
    }
    problem = checkDuplicateConstants(cls->constants);
    if (!problem.empty()) return who + problem;
    // Events are parsed as patterns, so they need no function.
    for (std::size_t i = 0; i < definition->eventCount; ++i) {
        const REALevent& row = definition->events[i];
        if (!row.declaration) return who + "an event row without a declaration";
        REALmethodDefinition pattern{};
        pattern.declaration = row.declaration;
        std::unique_ptr<Method> parsed;
        problem = buildMethod(pattern, MethodKind::Pattern, cls.get(), parsed);
        if (!problem.empty()) return who + "event: " + problem;
        auto event = std::make_unique<EventInfo>();
        event->owner = cls.get();
        event->declaration = row.declaration;
        event->sig = parsed->sig;
        cls->events.push_back(std::move(event));
    }
    // The superclass's findEvent must find the event named by each handler.
    for (std::size_t i = 0; i < definition->eventInstanceCount; ++i) {
        const REALeventInstance& row = definition->eventInstances[i];
        if (!row.name || !row.implementation) return who + "an event handler row without a name or a function";
        if (!cls->super || !cls->super->findEvent(row.name)) {
            return who + "handles event \"" + std::string(row.name) + "\", which no superclass raises";
        }
        cls->eventHandlers.push_back({row.name, reinterpret_cast<void*>(row.implementation)});
    }

    // Every interface method must be there, in this class or a superclass.
    for (const InterfaceInfo* interface : cls->interfaces) {
        for (const auto& wanted : interface->methods) {
            bool found = false;
            // Only instance methods are searched, in this class and then each superclass in turn.
            for (const ClassInfo* c = cls.get(); c && !found; c = c->super) {
                for (const auto& method : c->methods) {
                    found = found || sameSignature(method->sig, wanted->sig);
                }
            }
            if (!found) {
                return who + "does not implement \"" + wanted->declaration + "\" of interface " +
                       quoted(interface->name.c_str());
            }
        }
    }

    // The plugin gets its block offset back through forSystemUse. Event ids are handed out only
    // here, after every check has passed, so a refused class uses up none.
    definition->forSystemUse = cls->dataOffset;
    for (std::size_t i = 0; i < cls->events.size(); ++i) {
        m_events.push_back(cls->events[i].get());
        cls->events[i]->id = static_cast<RBInteger>(m_events.size());
        definition->events[i].forSystemUse = cls->events[i]->id;
    }
    m_byDefinition[definition] = cls.get();
    add(std::move(cls));
    return "";
}

// An interface holds only method shapes; its rows need no functions.
std::string Registry::registerInterface(REALinterfaceDefinition* definition, const std::string& plugin,
                                        bool builtin) {
    if (!definition) return "REALRegisterInterface: nil definition";
    std::string problem = checkNewName(definition->name, "interface");
    if (!problem.empty()) return problem;
    const std::string who = "interface " + quoted(definition->name) + ": ";
    problem = versionProblem(definition->version);
    if (!problem.empty()) return who + problem;
    problem = tableCheck(definition->methods, definition->methodCount, "method");
    if (!problem.empty()) return who + problem;
    auto interface = std::make_unique<InterfaceInfo>();
    interface->name = definition->name;
    interface->plugin = plugin;
    interface->builtin = builtin;
    for (std::size_t i = 0; i < definition->methodCount; ++i) {
        std::unique_ptr<Method> method;
        problem = buildMethod(definition->methods[i], MethodKind::Interface, interface.get(), method);
        if (!problem.empty()) return who + problem;
        interface->methods.push_back(std::move(method));
    }
    problem = checkDuplicates(interface->methods);
    if (!problem.empty()) return who + problem;
    add(std::move(interface));
    return "";
}

// Shared by registerModule and registerFramework; constants are left to the callers. Structures
// and enums are added as aliases before properties and methods, so those members can use them.
std::string Registry::buildModule(REALmoduleDefinition* definition, const std::string& who,
                                  ModuleInfo& module) {
    std::string problem = versionProblem(definition->version);
    if (!problem.empty()) return who + problem;
    module.version = definition->version;
    for (const std::string& check :
         {tableCheck(definition->methods, definition->methodCount, "method"),
          tableCheck(definition->constants, definition->constantCount, "constant"),
          tableCheck(definition->properties, definition->propertyCount, "property"),
          tableCheck(definition->structures, definition->structureCount, "structure"),
          tableCheck(definition->enums, definition->enumCount, "enum")}) {
        if (!check.empty()) return who + check;
    }
    for (std::size_t i = 0; i < definition->structureCount; ++i) {
        const REALstructure& row = definition->structures[i];
        TypeAlias alias;
        problem = buildAlias(row.name, nullptr, row.fields, row.numFields, false, &module, alias);
        if (!problem.empty()) return who + problem;
        module.types.push_back(alias);
    }
    for (std::size_t i = 0; i < definition->enumCount; ++i) {
        const REALenum& row = definition->enums[i];
        TypeAlias alias;
        problem = buildAlias(row.name, row.type, row.fields, row.numFields, true, &module, alias);
        if (!problem.empty()) return who + problem;
        module.types.push_back(alias);
    }
    for (const TypeAlias& alias : module.types) addAlias(alias);
    problem = buildProperties(definition->properties, definition->propertyCount, &module, true, module.properties);
    if (!problem.empty()) return who + problem;
    for (std::size_t i = 0; i < definition->methodCount; ++i) {
        std::unique_ptr<Method> method;
        problem = buildMethod(definition->methods[i], MethodKind::Module, &module, method);
        if (!problem.empty()) return who + problem;
        module.methods.push_back(std::move(method));
    }
    problem = checkDuplicates(module.methods);
    if (!problem.empty()) return who + problem;
    return "";
}

std::string Registry::registerModule(REALmoduleDefinition* definition, const std::string& plugin,
                                     bool builtin) {
    if (!definition) return "REALRegisterModule: nil definition";
    std::string problem = checkNewName(definition->name, "module");
    if (!problem.empty()) return problem;
    const std::string who = "module " + quoted(definition->name) + ": ";
    auto module = std::make_unique<ModuleInfo>();
    module->name = definition->name;
    module->plugin = plugin;
    module->builtin = builtin;
    problem = buildModule(definition, who, *module);
    // buildModule's message already carries the module prefix.
    if (!problem.empty()) return problem;
    for (std::size_t i = 0; i < definition->constantCount; ++i) {
        Constant constant;
        problem = buildConstant(definition->constants[i], module.get(), constant);
        if (!problem.empty()) return who + problem;
        module->constants.push_back(std::move(constant));
    }
    problem = checkDuplicateConstants(module->constants);
    if (!problem.empty()) return who + problem;
    // Read from the definition record, so it stays usable after the module itself is moved into
    // the registry.
    const ModuleNamespaceFields* nested = namespaceFields(definition);
    add(std::move(module));
    if (!nested) return "";
    // Classes, interfaces and modules declared inside the module (version 13 and later).
    for (std::size_t i = 0; i < nested->interfaceCount && nested->interfaces; ++i) {
        problem = registerInterface(&nested->interfaces[i], plugin, builtin);
        if (!problem.empty()) return who + problem;
    }
    for (std::size_t i = 0; i < nested->classesCount && nested->classes; ++i) {
        problem = registerClass(nested->classes[i], plugin, builtin);
        if (!problem.empty()) return who + problem;
    }
    for (std::size_t i = 0; i < nested->moduleCount && nested->modules; ++i) {
        problem = registerModule(nested->modules[i], plugin, builtin);
        if (!problem.empty()) return who + problem;
    }
    return "";
}

// A top-level structure has no owner, so its name must clash with neither an entity nor an alias.
std::string Registry::registerStructure(REALstructure* definition) {
    if (!definition) return "REALRegisterStructure: nil definition";
    TypeAlias alias;
    const std::string problem =
        buildAlias(definition->name, nullptr, definition->fields, definition->numFields, false, nullptr, alias);
    if (!problem.empty()) return "structure: " + problem;
    if (find(alias.name) || findAlias(alias.name)) return "structure \"" + alias.name + "\": the name is taken";
    addAlias(alias);
    return "";
}

std::string Registry::registerEnum(REALenum* definition) {
    if (!definition) return "REALRegisterEnum: nil definition";
    TypeAlias alias;
    const std::string problem = buildAlias(definition->name, definition->type, definition->fields,
                                           definition->numFields, true, nullptr, alias);
    if (!problem.empty()) return "enum: " + problem;
    if (find(alias.name) || findAlias(alias.name)) return "enum \"" + alias.name + "\": the name is taken";
    addAlias(alias);
    return "";
}

// The unnamed global module is created on first use and entered only in m_byName and m_entities.
// It is marked builtin and never enters m_order.
std::string Registry::registerGlobalMethod(REALmethodDefinition* definition, const std::string& plugin) {
    if (!definition) return "REALRegisterMethod: nil definition";
    if (!m_globals) {
        auto module = std::make_unique<ModuleInfo>();
        module->plugin = plugin;
        module->builtin = true;  // the global name space: no registered module
        m_globals = module.get();
        m_byName[""] = module.get();
        m_entities.push_back(std::move(module));
    }
    std::unique_ptr<Method> method;
    const std::string problem = buildMethod(*definition, MethodKind::Module, m_globals, method);
    if (!problem.empty()) return "global method: " + problem;
    // Unlike other lists, each new global method is compared with those already accepted, since
    // they arrive one by one.
    for (const auto& other : m_globals->methods) {
        if (duplicates(*other, *method)) return "global method \"" + method->declaration + "\" is declared twice";
    }
    m_globals->methods.push_back(std::move(method));
    return "";
}

// The framework module is kept in its own member and never put into m_byName, so find cannot reach
// it. Its aliases are still added by buildModule.
std::string Registry::registerFramework(REALmoduleDefinition* definition) {
    auto module = std::make_unique<ModuleInfo>();
    module->name = definition->name;
    module->plugin = "host";
    module->builtin = true;
    const std::string problem = buildModule(definition, "framework: ", *module);
    if (!problem.empty()) return problem;
    m_frameworkModule = std::move(module);
    m_framework = m_frameworkModule.get();
    return "";
}

}  // namespace ZEL::ZELHost::detail
