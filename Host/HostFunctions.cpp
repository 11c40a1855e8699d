// HostFunctions.cpp: every host function of HostSDK/HostFunctions.def, and the resolver that hands
// them to plugins by their published names. Each checks the handles it is given against the live
// host and records misuse as a violation instead of touching memory that is not what it claims to
// be. A name the host does not answer resolves to nil.
#include <cstring>
#include <deque>
#include <memory>
#include <type_traits>

#include "Declaration.h"
#include "internal/Builtins.h"
#include "internal/Runtime.h"

namespace ZEL::ZELHost::detail {

namespace {

// Plugins call host functions only while their host is alive.
Runtime& host() {
    // Dereferences the current runtime without a check. resolveHostFunction answers nil while no
    // runtime is current, so a plugin holds these functions only once a Host exists.
    return *Runtime::current();
}

// This name tags each class, interface, module and global method a plugin registers, and it
// prefixes every problem text. When no load is in progress the loading name is empty, and "a
// plugin" stands in for it.
std::string registeringPlugin() {
    const std::string& name = host().loadingPlugin();
    return name.empty() ? "a plugin" : name;
}

// Registry calls return an empty text when a record is accepted. Only a non-empty text becomes a
// problem, reported as "<plugin>: <text>".
void reportProblem(const std::string& problem) {
    if (!problem.empty()) host().problem(registeringPlugin() + ": " + problem);
}

// A nil reference answers nil quietly. A non-nil pointer the registry does not know is recorded as
// a violation and never read. Only pointers the registry knows are reinterpreted as Entity, so
// callers can trust the kind field.
const Entity* entityOf(REALclassRef classRef, const char* operation) {
    if (!classRef) return nullptr;
    if (!host().registry.knows(classRef)) {
        host().violation(std::string(operation) + ": not a class reference of this host");
        return nullptr;
    }
    return reinterpret_cast<const Entity*>(classRef);
}

// Narrows an entity to a class. An interface reference passed where a class is needed answers nil
// without a second violation.
const ClassInfo* classOfRef(REALclassRef classRef, const char* operation) {
    const Entity* entity = entityOf(classRef, operation);
    return entity && entity->kind == Entity::Kind::Class ? static_cast<const ClassInfo*>(entity) : nullptr;
}

// Raises a new instance of a built-in exception class in the calling host code.
void raiseBuiltin(const char* className, const std::string& message) {
    // When the built-in class is not registered, nothing is raised. Message is set through the
    // property path, so any setter the class has runs. The unlock after raise balances the
    // reference create handed out, and the exception then lives only through whatever reference
    // raise keeps.
    const ClassInfo* cls = host().registry.findClass(className);
    if (!cls) return;
    REALobject exception = host().instances.create(*cls);
    const std::string text = message;
    if (const Property* property = cls->findProperty("Message")) {
        host().calls.setProperty(*property, exception, Value(text));
    }
    host().raise(exception);
    host().instances.unlock(exception);
}

// Signatures of methods looked up by declaration; nil with a violation when it does not parse.
bool parsed(const char* operation, const char* declaration, const Entity* owner, Signature& sig) {
    // A nil declaration answers false and records no violation. Only a declaration that fails to
    // parse is recorded.
    if (!declaration) return false;
    // parseSignature returns an empty text on success. The owner is the class the declaration is
    // read against, or nil for module methods.
    const std::string problem = host().registry.parseSignature(declaration, owner, sig);
    if (problem.empty()) return true;
    host().violation(std::string(operation) + ": " + problem);
    return false;
}

// Text handed out as a C pointer lives as long as the host (REALCString, CString properties).
const char* keptText(std::string text) {
    // Each entry is the text paired with the host generation that handed it out. A deque keeps
    // every earlier element, and so every earlier c_str pointer, in place when a new one is
    // appended. Entries of older generations sit at the front, so the first entry of the current
    // generation stops the loop. Texts therefore stay valid until the next Host hands out its
    // first text.
    static std::deque<std::pair<std::uint64_t, std::string>> kept;
    const std::uint64_t generation = host().generation();
    while (!kept.empty() && kept.front().first != generation) kept.pop_front();
    kept.emplace_back(generation, std::move(text));
    return kept.back().second.c_str();
}

// ---- properties by name --------------------------------------------------------------------------

const Property* namedProperty(REALobject object, const char* name, Prim prim, const char* operation) {
    // The handle check records its own violation. An unknown property name answers nil without a
    // violation, so glue can probe for names. A known property of the wrong kind, such as a String
    // property read through an Int32 accessor, is recorded.
    const InstanceHeader* header = host().instances.check(object, operation);
    if (!header || !name) return nullptr;
    const Property* property = header->cls->findProperty(name);
    if (!property) return nullptr;
    if (!kindFits(prim, property->type)) {
        host().violation(std::string(operation) + "(\"" + property->name + "\"): the property is " +
                         property->type.spelled);
        return nullptr;
    }
    return property;
}

// The property is read through getProperty, so getter functions run. storeValue then writes the C
// form of prim into out, and its success is the result.
bool getPropValue(REALobject object, const char* name, Prim prim, void* out, const char* operation) {
    const Property* property = namedProperty(object, name, prim, operation);
    if (!property || !out) return false;
    const Value value = host().calls.getProperty(*property, object);
    return host().calls.storeValue(value, prim, out);
}

// The plugin's C value is loaded as prim and coerced to the property's declared type before the
// setter sees it. A non-empty text from coerce means the conversion failed, and that answers false
// without a violation.
bool setPropValue(REALobject object, const char* name, Prim prim, const void* in, const char* operation) {
    const Property* property = namedProperty(object, name, prim, operation);
    if (!property) return false;
    if (!property->setter && !property->standardSetter) {
        host().violation(std::string(operation) + "(\"" + property->name + "\"): the property is read-only");
        return false;
    }
    Value value = host().calls.loadValue(prim, in);
    Value converted;
    if (!host().calls.coerce(value, property->type, converted).empty()) return false;
    host().calls.setProperty(*property, object, converted);
    return true;
}

// A String property read as a C pointer to text the host keeps.
bool getPropText(REALobject object, const char* name, Prim prim, const void** out, const char* operation) {
    // The lookup always uses Prim::String, so kindFits checks for a String property whichever text
    // form is asked for. A value that is not a string reads as "".
    const Property* property = namedProperty(object, name, Prim::String, operation);
    if (!property || !out) return false;
    const Value value = host().calls.getProperty(*property, object);
    std::string text = value.isString() ? value.asString() : std::string();
    // Pascal form: the text is cut to 255 bytes and a length byte is put in front. For example,
    // "abc" becomes four bytes, the first holding 3.
    if (prim == Prim::PString) {
        if (text.size() > 255) text.resize(255);
        text.insert(text.begin(), static_cast<char>(text.size()));
    }
    // Each byte widens to one wchar_t, with no UTF-8 decoding, so a two-byte character becomes two
    // wide characters.
    if (prim == Prim::WString) {
        std::wstring wide;
        for (unsigned char c : text) wide += static_cast<wchar_t>(c);
        // The size includes the wide terminator. For example, "ab" with a 4-byte wchar_t keeps 12
        // bytes.
        std::string bytes(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t));
        *out = keptText(std::move(bytes));
        return true;
    }
    *out = keptText(std::move(text));
    return true;
}

// Unlike setPropValue, a read-only or unknown property answers false here without a violation.
// textValue builds the string from the C text in its form, and no coercion follows.
bool setPropText(REALobject object, const char* name, Prim prim, const void* in, const char* operation) {
    const Property* property = namedProperty(object, name, Prim::String, operation);
    if (!property || (!property->setter && !property->standardSetter)) return false;
    host().calls.setProperty(*property, object, textValue(prim, in));
    return true;
}

// ---- arrays -----------------------------------------------------------------------------------------

ArrayData* checkedArray(REALarray array, const char* operation) {
    // The handle is checked first, so headerOf below only ever sees a live instance. A live
    // instance that is not an array is recorded with its class name.
    auto object = reinterpret_cast<REALobject>(array);
    if (!host().instances.check(object, operation)) return nullptr;
    ArrayData* data = arrayData(object);
    if (!data) host().violation(std::string(operation) + ": a " + headerOf(object)->cls->name + " is not an array");
    return data;
}

// The element prim of each accessor C type.
template <typename T>
constexpr Prim elementPrim() {
    // char and signed char both map to Int8. REALobject, and any type not listed, falls through to
    // Object.
    if constexpr (std::is_same_v<T, bool>) return Prim::Boolean;
    else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char>) return Prim::Int8;
    else if constexpr (std::is_same_v<T, unsigned char>) return Prim::UInt8;
    else if constexpr (std::is_same_v<T, std::int16_t>) return Prim::Int16;
    else if constexpr (std::is_same_v<T, std::uint16_t>) return Prim::UInt16;
    else if constexpr (std::is_same_v<T, std::int32_t>) return Prim::Int32;
    else if constexpr (std::is_same_v<T, std::uint32_t>) return Prim::UInt32;
    else if constexpr (std::is_same_v<T, std::int64_t>) return Prim::Int64;
    else if constexpr (std::is_same_v<T, std::uint64_t>) return Prim::UInt64;
    else if constexpr (std::is_same_v<T, float>) return Prim::Single;
    else if constexpr (std::is_same_v<T, double>) return Prim::Double;
    else if constexpr (std::is_same_v<T, REALstring>) return Prim::String;
    else if constexpr (std::is_same_v<T, void*>) return Prim::Ptr;
    else return Prim::Object;
}

// Whether an array holds elements of a prim (arrays of objects, Variants and arrays all hold
// REALobject elements).
bool holds(const ArrayData& data, Prim prim) {
    // The Object accessor serves arrays of objects, arrays of arrays and arrays of reference
    // prims. Every other prim must match the element prim exactly, and arrays of arrays never
    // match it.
    if (prim == Prim::Object) return data.element.isArray || isReferencePrim(data.element.prim);
    return !data.element.isArray && data.element.prim == prim;
}

bool inRange(const ArrayData& data, RBInteger index, bool insert) {
    // Valid indexes run from 0 to size-1; insert also accepts size, which appends. For example,
    // with 3 elements, get(3) fails, insert(3) appends, and -1 fails both. A failure raises
    // OutOfBoundsException in the calling code rather than recording a violation.
    const auto size = static_cast<RBInteger>(data.elements.size());
    if (index >= 0 && (index < size || (insert && index == size))) return true;
    raiseBuiltin("OutOfBoundsException", "index " + std::to_string(index) + " is outside the array");
    return false;
}

template <typename T>
T arrayGet(REALarray array, RBInteger index) {
    // On any failure the result is the value-initialized T: 0, false or nil.
    ArrayData* data = checkedArray(array, "array get");
    T value{};
    if (!data || !inRange(*data, index, false)) return value;
    host().calls.storeValue(data->elements[static_cast<std::size_t>(index)], elementPrim<T>(), &value);
    return value;
}

// The element a C value of T stands for, checked against the array's class.
template <typename T>
bool elementOf(const ArrayData& data, T value, Value& out) {
    // The C value is loaded as a Value. For arrays typed with a class or interface, an object
    // whose class neither is nor derives from that entity is rejected with a violation. When
    // classOfValue finds no class, the check is skipped.
    out = host().calls.loadValue(elementPrim<T>(), &value);
    const ClassInfo* cls = classOfValue(out);
    if (data.element.entity && cls && !data.element.isArray && !cls->isA(data.element.entity)) {
        host().violation("array set: a " + cls->name + " in an array of " + data.element.spelled);
        return false;
    }
    return true;
}

// The set accessor takes the value before the index (insert takes the index first).
template <typename T>
void arraySet(REALarray array, T value, RBInteger index) {
    // The element is replaced in place only after all three checks pass, so a rejected value
    // leaves the array unchanged.
    ArrayData* data = checkedArray(array, "array set");
    Value element;
    if (!data || !inRange(*data, index, false) || !elementOf(*data, value, element)) return;
    data->elements[static_cast<std::size_t>(index)] = std::move(element);
}

template <typename T>
void arrayInsert(REALarray array, RBInteger index, T value) {
    // Inserting shifts the later elements up by one. An index equal to the size appends.
    ArrayData* data = checkedArray(array, "array insert");
    Value element;
    if (!data || !inRange(*data, index, true) || !elementOf(*data, value, element)) return;
    data->elements.insert(data->elements.begin() + index, std::move(element));
}

// Ptr elements: reached through the Object get/set procedures and the Integer insert procedure.
void* ptrGet(REALarray array, RBInteger index) {
    // The element kind was checked when accessorFor handed out this procedure, so here only the
    // handle and the range are checked.
    return arrayGet<void*>(array, index);
}
void ptrSet(REALarray array, void* value, RBInteger index) {
    // The pointer is stored as given. No class check applies to Ptr elements.
    ArrayData* data = checkedArray(array, "array set");
    if (data && inRange(*data, index, false)) data->elements[static_cast<std::size_t>(index)] = Value::ptr(value);
}
void ptrInsert(REALarray array, RBInteger index, RBInteger value) {
    // This reuses the Integer insert signature, so the integer argument is reinterpreted as the
    // address to store.
    ArrayData* data = checkedArray(array, "array insert");
    if (!data || !inRange(*data, index, true)) return;
    data->elements.insert(data->elements.begin() + index, Value::ptr(reinterpret_cast<void*>(value)));
}

bool isPtrArray(const ArrayData& data) {
    return !data.element.isArray && data.element.prim == Prim::Ptr;
}

// The accessor of one array: nil (and a violation) when its elements are not of that C type.
template <typename T>
void* accessorFor(REALarray array, void* accessor, void* ptrAccessor, const char* operation) {
    // Ptr arrays are tested first, so a Ptr array asked for its Object get or set procedure, or
    // its Integer insert procedure, gets the Ptr version. Any other mismatch answers nil and
    // records the element type the array actually holds.
    ArrayData* data = checkedArray(array, operation);
    if (!data) return nullptr;
    if (ptrAccessor && isPtrArray(*data)) return ptrAccessor;
    if (holds(*data, elementPrim<T>())) return accessor;
    host().violation(std::string(operation) + ": the array holds " + data->element.spelled);
    return nullptr;
}

template <typename T>
void* arrayGetProc(REALarray array) {
    // Only the REALobject get and set procedures carry a Ptr alternative. For insert, the
    // RBInteger procedure carries it, because the Integer insert signature is what serves Ptr
    // arrays.
    void* ptr = std::is_same_v<T, REALobject> ? reinterpret_cast<void*>(&ptrGet) : nullptr;
    return accessorFor<T>(array, reinterpret_cast<void*>(&arrayGet<T>), ptr, "array get procedure");
}
template <typename T>
void* arraySetProc(REALarray array) {
    void* ptr = std::is_same_v<T, REALobject> ? reinterpret_cast<void*>(&ptrSet) : nullptr;
    return accessorFor<T>(array, reinterpret_cast<void*>(&arraySet<T>), ptr, "array set procedure");
}
template <typename T>
void* arrayInsertProc(REALarray array) {
    void* ptr = std::is_same_v<T, RBInteger> ? reinterpret_cast<void*>(&ptrInsert) : nullptr;
    return accessorFor<T>(array, reinterpret_cast<void*>(&arrayInsert<T>), ptr, "array insert procedure");
}

// The element type of REALCreateArray's codes.
bool elementTypeOf(REALArrayType code, TypeRef& out) {
    // Codes not in the table answer false. Color is held as UInt32 and Currency as Int64; only
    // their spelled names tell them apart from plain UInt32 and Int64. kTypeSInt64 is spelled
    // "Integer".
    struct Code {
        REALArrayType code;
        Prim prim;
        const char* spelled;
    };
    static constexpr Code kCodes[] = {
        {kTypeSInt32, Prim::Int32, "Int32"},      {kTypeFloat32, Prim::Single, "Single"},
        {kTypeFloat64, Prim::Double, "Double"},   {kTypeString, Prim::String, "String"},
        {kTypeObject, Prim::Object, "Object"},    {kTypeUInt8, Prim::UInt8, "UInt8"},
        {kTypeSInt8, Prim::Int8, "Int8"},         {kTypeUInt16, Prim::UInt16, "UInt16"},
        {kTypeSInt16, Prim::Int16, "Int16"},      {kTypeUInt32, Prim::UInt32, "UInt32"},
        {kTypeUInt64, Prim::UInt64, "UInt64"},    {kTypeSInt64, Prim::Int64, "Integer"},
        {kTypePtr, Prim::Ptr, "Ptr"},             {kTypeColor, Prim::UInt32, "Color"},
        {kTypeCurrency, Prim::Int64, "Currency"}, {kTypeBoolean, Prim::Boolean, "Boolean"},
    };
    for (const Code& entry : kCodes) {
        if (entry.code == code) {
            // The reset clears any fields a previous use of out left behind.
            out = TypeRef{};
            out.prim = entry.prim;
            out.spelled = entry.spelled;
            return true;
        }
    }
    return false;
}

}  // namespace

// ================================================================================================
// The host functions, named as the rows of HostFunctions.def name them.
// ================================================================================================
namespace impl {

// ---- registration and environment
void RegisterPluginVersion(int version) {
    // The runtime keeps the reported number. Host::load reports a version outside 10 to 15 as a
    // failed load.
    host().reportVersion(version);
}
void REALRegisterClass(REALclassDefinition* defn) {
    reportProblem(host().registry.registerClass(defn, registeringPlugin(), false));
}
void REALRegisterInterface(REALinterfaceDefinition* defn) {
    reportProblem(host().registry.registerInterface(defn, registeringPlugin(), false));
}
void REALRegisterModule(REALmoduleDefinition* defn) {
    reportProblem(host().registry.registerModule(defn, registeringPlugin(), false));
}
// Structures and enums are registered without the plugin name that classes and modules carry.
void REALRegisterStructure(REALstructure* defn) {
    reportProblem(host().registry.registerStructure(defn));
}
void REALRegisterEnum(REALenum* defn) {
    reportProblem(host().registry.registerEnum(defn));
}
void REALRegisterMethod(REALmethodDefinition* defn) {
    reportProblem(host().registry.registerGlobalMethod(defn, registeringPlugin()));
}
RBBoolean REALinRuntime() {
    return 1;  // a built application, never the IDE
}
RBBoolean REALInDebugMode() {
    // Off unless Host::setDebugMode turned it on.
    return host().debugMode;
}
double REALGetRBVersion() {
    return 2025.03;
}
void REALYieldToRB() {}
RBBoolean REALIsXojoThread() {
    return 1;  // host code runs on the one host thread
}
RBBoolean REALIsXojoMainThread() {
    return 1;
}
REALobject REALGetProjectFolder() {
    // Each call makes a new FolderItem of the project folder, which defaults to the working
    // directory.
    return newFolderItem(host().projectFolder, kREALPathTypeNative);
}
RBBoolean REALIsDarkMode() {
    return 0;
}
RBBoolean REALUseNativeControlSizes() {
    return 0;
}
RBBoolean REALUsesWinUI() {
    return 0;
}
int32_t REALRegisterBackgroundTask(BackgroundTaskProc, uint32_t, void*) {
    // The procedure is dropped, so a registered task never runs. Unregister accepts any id.
    return -1;  // host code runs no event loop to call it from
}
void REALUnregisterBackgroundTask(int32_t) {}

// ---- classes and instances
REALclassRef REALGetClassRef(const char* className) {
    // The exact name is tried first. If that fails and the name contains a dot, the part after the
    // last dot is tried, so "A.B" falls back to "B". Modules answer nil. Classes and interfaces
    // are handed out as entity pointers, which entityOf later recognizes through the registry.
    if (!className) return nullptr;
    const Entity* entity = host().registry.find(className);
    const auto dot = std::string_view(className).rfind('.');
    if (!entity && dot != std::string_view::npos) entity = host().registry.find(std::string_view(className).substr(dot + 1));
    if (!entity || entity->kind == Entity::Kind::Module) return nullptr;
    return reinterpret_cast<REALclassRef>(const_cast<Entity*>(entity));
}

// A new instance as the language's New makes it: initializers, then Constructor() when the class
// has a constructor without required arguments.
REALobject CreateInstance(REALclassRef classRef) {
    // Only the first constructor, in findConstructors order, whose required argument count is 0
    // runs, with its defaults filled in by complete. A class with no such constructor gets its
    // initializers only. The object is returned whether or not a constructor ran.
    const ClassInfo* cls = classOfRef(classRef, "CreateInstance");
    if (!cls) return nullptr;
    REALobject object = host().instances.create(*cls);
    for (const Method* constructor : cls->findConstructors()) {
        if (constructor->sig.required == 0) {
            host().calls.invoke(*constructor, object, Calls::complete(*constructor, {}));
            break;
        }
    }
    return object;
}
REALobject PluginNewInstance(const char* className) {
    // An unknown name gives a nil reference, and classOfRef answers nil for it without a
    // violation.
    return CreateInstance(REALGetClassRef(className));
}
REALobject REALnewInstanceOfClass(REALclassDefinition* classDefn) {
    // No Constructor runs here, as with Host::newInstance. The definition must be one the registry
    // recorded.
    const ClassInfo* cls = host().registry.classOfDefinition(classDefn);
    if (!cls) {
        host().violation("REALnewInstanceOfClass: the class definition is not registered");
        return nullptr;
    }
    return host().instances.create(*cls);
}
void* REALGetPluginData(REALobject obj, REALclassRef classRef) {
    // Each class in an instance's chain has its own data block at that class's dataOffset from the
    // instance start. Asking a subclass instance for a superclass's data gives the superclass
    // block. A class the object does not derive from answers nil.
    const InstanceHeader* header = host().instances.check(obj, "REALGetPluginData");
    const ClassInfo* cls = classOfRef(classRef, "REALGetPluginData");
    if (!header || !cls || !header->cls->derivesFrom(cls)) return nullptr;
    return reinterpret_cast<char*>(obj) + cls->dataOffset;
}
RBBoolean REALObjectIsA(REALobject obj, REALclassRef classRef) {
    // A Variant holding an object answers for the object it holds. So IsA on a Variant wrapping an
    // instance of some class is true for that class, not for Variant.
    const InstanceHeader* header = host().instances.check(obj, "REALObjectIsA");
    const Entity* entity = entityOf(classRef, "REALObjectIsA");
    if (!header || !entity) return 0;
    if (const Value* content = variantContent(obj); content && content->isObject()) {
        const ClassInfo* held = classOfValue(*content);
        return held && held->isA(entity);
    }
    return header->cls->isA(entity);
}
void REALLockObject(REALobject obj) {
    host().instances.lock(obj);
}
void REALUnlockObject(REALobject obj) {
    host().instances.unlock(obj);
}
void* REALLoadObjectMethod(REALobject object, const char* prototype) {
    // The prototype is parsed in the context of the object's own class. The answer is the bound
    // function of the first method findBySignature matches, or nil; only a parse failure is
    // recorded.
    const InstanceHeader* header = host().instances.check(object, "REALLoadObjectMethod");
    Signature sig;
    if (!header || !parsed("REALLoadObjectMethod", prototype, header->cls, sig)) return nullptr;
    const Method* method = header->cls->findBySignature(sig);
    return method ? method->function : nullptr;
}
void* REALLoadGlobalMethod(const char* module, const char* prototype) {
    // A nil module name selects the framework module, whose functions include VarType, Chr, MsgBox
    // and LenB. The first method with the same signature wins.
    const ModuleInfo* owner = module ? host().registry.findModule(module) : host().registry.framework();
    Signature sig;
    if (!owner || !parsed("REALLoadGlobalMethod", prototype, nullptr, sig)) return nullptr;
    for (const auto& method : owner->methods) {
        if (sameSignature(method->sig, sig)) return method->function;
    }
    return nullptr;
}
void* REALLoadSharedMethod(REALclassRef classRef, const char* prototype) {
    // Shared methods are narrowed by name first, then compared by full signature.
    const ClassInfo* cls = classOfRef(classRef, "REALLoadSharedMethod");
    Signature sig;
    if (!cls || !parsed("REALLoadSharedMethod", prototype, cls, sig)) return nullptr;
    for (const Method* method : cls->findShared(sig.name)) {
        if (sameSignature(method->sig, sig)) return method->function;
    }
    return nullptr;
}
REALproc REALInterfaceRoutine(REALobject obj, const char* interfaceName, const char* methodName) {
    // The class must implement the named interface. Among the interface's methods with that name,
    // the first one the class has an implementation for, by signature, is the one answered.
    const InstanceHeader* header = host().instances.check(obj, "REALInterfaceRoutine");
    if (!header || !interfaceName || !methodName) return nullptr;
    const InterfaceInfo* interface = host().registry.findInterface(interfaceName);
    if (!interface || !header->cls->implements(interface)) return nullptr;
    for (const auto& wanted : interface->methods) {
        if (!sameName(wanted->sig.name, methodName)) continue;
        if (const Method* method = header->cls->findBySignature(wanted->sig)) {
            return reinterpret_cast<REALproc>(method->function);
        }
    }
    return nullptr;
}
void* GetEventInstance(REALcontrolInstance instance, RBInteger eventId) {
    // The event id is looked up first, but an unknown id is recorded only when the instance handle
    // is valid. A dead instance therefore yields nil with only the handle violation.
    const InstanceHeader* header = host().instances.check(instance, "REALGetEventInstance");
    const EventInfo* event = host().registry.eventById(eventId);
    if (!header) return nullptr;
    if (!event) {
        host().violation("REALGetEventInstance: " + std::to_string(eventId) + " is no event of this host");
        return nullptr;
    }
    return host().eventHandler(instance, *event);
}
void* REALGetDelegateInvoker(REALobject) {
    return nullptr;  // host code creates no delegates
}

// ---- exceptions
void REALRaiseException(REALobject exception) {
    // host().raise takes the exception as the one the current host call reports through
    // lastException.
    host().raise(exception);
}
REALobject REALCallFunctionWithExceptionHandler(void (*callback)(void*), void* userData) {
    // The callback runs inside host().catching, and whatever object catching answers is returned
    // to the plugin.
    if (!callback) return nullptr;
    return host().catching([&] { callback(userData); });
}

// ---- strings
REALstring REALBuildStringWithEncoding(const char* contents, int byteCount, uint32_t encoding) {
    // A negative length is recorded and treated as 0. Nil contents always give an empty string,
    // whatever the length.
    if (byteCount < 0) {
        host().violation("REALBuildString: negative length");
        byteCount = 0;
    }
    return host().strings.build(contents, contents ? static_cast<std::size_t>(byteCount) : 0, encoding);
}
REALstring REALBuildString(const char* contents, int byteCount) {
    // Without an encoding the bytes are tagged kREALEncodingNone, so they pass to and from every
    // encoding unchanged.
    return REALBuildStringWithEncoding(contents, byteCount, kREALEncodingNone);
}
RBBoolean REALGetStringData(REALstring str, uint32_t encoding, REALstringData* outData) {
    // The answer is false when the bytes cannot be given in the requested encoding, for example
    // when a character does not fit in ASCII. Each record handed out counts in liveStringData
    // until REALDisposeStringData.
    return host().strings.data(str, encoding, outData);
}
void REALDisposeStringData(REALstringData* data) {
    host().strings.dispose(data);
}
const char* REALCString(REALstring str) {
    // The pointer refers to the record's own bytes, so it stays valid only while the string lives.
    // A bad handle gives a static "".
    const StringRecord* record = host().strings.check(str, "REALCString");
    return record ? record->bytes.c_str() : "";
}
const unsigned char* REALPString(REALstring str) {
    // This is a copy held by keptText, cut to 255 bytes with a length byte in front. A bad handle
    // gives a single zero length byte.
    const StringRecord* record = host().strings.check(str, "REALPString");
    std::string bytes = record ? record->bytes.substr(0, 255) : std::string();
    bytes.insert(bytes.begin(), static_cast<char>(bytes.size()));
    return reinterpret_cast<const unsigned char*>(keptText(std::move(bytes)));
}
void REALStripAmpersands(REALstring* ioString) {
    // A single '&' is removed and "&&" becomes "&". For example, "&File && Edit" becomes "File &
    // Edit", and a trailing lone '&' is dropped. The result is a new string in the same encoding;
    // the caller's old reference is released and its handle replaced.
    const StringRecord* record = ioString ? host().strings.check(*ioString, "REALStripAmpersands") : nullptr;
    if (!record) return;
    std::string stripped;
    for (std::size_t i = 0; i < record->bytes.size(); ++i) {
        if (record->bytes[i] != '&') {
            stripped += record->bytes[i];
        } else if (i + 1 < record->bytes.size() && record->bytes[i + 1] == '&') {
            stripped += '&';
            ++i;
        }
    }
    REALstring replacement = host().strings.build(stripped.data(), stripped.size(), record->encoding);
    host().strings.unlock(*ioString);
    *ioString = replacement;
}
uint32_t REALGetStringEncoding(REALstring str) {
    const StringRecord* record = host().strings.check(str, "REALGetStringEncoding");
    return record ? record->encoding : kREALEncodingNone;
}
REALstring REALConvertString(REALstring str, uint32_t encoding) {
    // A bad handle gives an empty string in the target encoding. An impossible conversion gives
    // nil. Otherwise the result is a new string record holding the converted bytes.
    const StringRecord* record = host().strings.check(str, "REALConvertString");
    if (!record) return host().strings.build(nullptr, 0, encoding);
    const auto converted = Strings::convert(record->bytes, record->encoding, encoding);
    if (!converted) return nullptr;
    return host().strings.build(converted->data(), converted->size(), encoding);
}
void REALSetStringEncoding(REALstring str, uint32_t encoding) {
    // This relabels the bytes and never converts them.
    if (StringRecord* record = host().strings.check(str, "REALSetStringEncoding")) record->encoding = encoding;
}
uint32_t REALGetSystemTextEncoding() {
    return kREALEncodingUTF8;
}
RBInteger REALCompareStrings(REALstring str1, REALstring str2) {
    return host().strings.compare(str1, str2);
}
REALstring REALAddStrings(REALstring str1, REALstring str2) {
    return host().strings.add(str1, str2);
}
void REALLockString(REALstring str) {
    host().strings.lock(str);
}
void REALUnlockString(REALstring str) {
    host().strings.unlock(str);
}
uint32_t REALstringToOSType(REALstring id) {
    // The first four bytes are packed big-endian and padded with spaces. For example, "ab" gives
    // 'a','b',' ',' ' = 0x61622020, and longer strings are cut to four bytes. A bad handle gives 0
    // rather than four spaces.
    const StringRecord* record = host().strings.check(id, "REALstringToOSType");
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto c = record && i < record->bytes.size() ? static_cast<unsigned char>(record->bytes[i]) : ' ';
        code = code << 8 | c;
    }
    return record ? code : 0;
}

// ---- variants
REALobject REALNewVariantString(REALstring value) {
    // The Variant gets a copy of the bytes together with their encoding. A bad handle gives a
    // Variant holding "".
    const StringRecord* record = host().strings.check(value, "REALNewVariantString");
    return newVariant(record ? Value::string(record->bytes, record->encoding) : Value(""));
}
REALobject REALNewVariantInt32(int32_t value) {
    return newVariant(Value(value));
}
REALobject REALNewVariantInteger(RBInteger value) {
    return newVariant(Value(value));
}
REALobject REALNewVariantDouble(double value) {
    return newVariant(Value(value));
}
REALobject BooleanToVariant(RBBoolean value) {
    return newVariant(Value(value != 0));
}
REALobject REALNewVariantColor(RBColor value) {
    // Color, OSType and Currency pass their VarType explicitly. Otherwise the Variant would report
    // the UInt32 or Int64 type their values are held in.
    return newVariant(Value(value), kREALVarTypeColor);
}
REALobject REALNewVariantPtr(void* value) {
    return newVariant(Value::ptr(value));
}
REALobject REALNewVariantCString(const char* value) {
    return newVariant(textValue(Prim::CString, value));
}
REALobject REALNewVariantWString(const wchar_t* value) {
    return newVariant(textValue(Prim::WString, value));
}
REALobject REALNewVariantPString(const unsigned char* value) {
    return newVariant(textValue(Prim::PString, value));
}
REALobject REALNewVariantOSType(uint32_t value) {
    return newVariant(Value(value), kREALVarTypeOSType);
}
REALobject REALNewVariantUInt32(uint32_t value) {
    return newVariant(Value(value));
}
REALobject REALNewVariantInt64(RBInt64 value) {
    return newVariant(Value(value));
}
REALobject REALNewVariantUInt64(RBUInt64 value) {
    return newVariant(Value(value));
}
REALobject REALNewVariantSingle(float value) {
    return newVariant(Value(value));
}
REALobject REALNewVariantCurrency(REALcurrency value) {
    return newVariant(Value(value), kREALVarTypeCurrency);
}

// ---- arrays
REALarray REALCreateArray(REALArrayType type, RBInteger bounds) {
    // bounds is the upper bound, so -1 makes an empty array and 2 makes three elements. Every
    // element starts as the neutral value of the element type. An unknown code or a bound below -1
    // is recorded and answers nil.
    TypeRef element;
    if (!elementTypeOf(type, element) || bounds < -1) {
        host().violation("REALCreateArray: element type " + std::to_string(type) + ", upper bound " +
                         std::to_string(bounds));
        return nullptr;
    }
    std::vector<Value> elements(static_cast<std::size_t>(bounds + 1), neutralValue(element));
    return reinterpret_cast<REALarray>(newArray(element, std::move(elements)));
}
RBInteger REALGetArrayUBound(void* array) {
    // The upper bound is the size minus one. A nil or bad handle also answers -1, the same as an
    // empty array.
    const ArrayData* data = array ? checkedArray(static_cast<REALarray>(array), "REALGetArrayUBound") : nullptr;
    return data ? static_cast<RBInteger>(data->elements.size()) - 1 : -1;
}

// ---- properties by name
#define ZEL_PROP_GET(Name, Result, CType, prim)                              \
    Result Name(REALobject object, const char* name, CType* out) {           \
        return static_cast<Result>(getPropValue(object, name, prim, out, #Name)); \
    }
// Each expansion passes its own function name as the operation, so violations name the exact entry
// the plugin called. Integer and Currency use Int64, and Color uses UInt32. No UInt8 setter is
// defined here; see REALSetPropValueBoolean.
#define ZEL_PROP_SET(Name, CType, prim)                                      \
    RBBoolean Name(REALobject object, const char* name, CType value) {       \
        return setPropValue(object, name, prim, &value, #Name);              \
    }
// The getters' result types vary, long or RBBoolean, as the entries are declared. Each answers 1
// when the value was stored and 0 otherwise.
ZEL_PROP_GET(REALGetPropValueInt32, long, int32_t, Prim::Int32)
ZEL_PROP_GET(REALGetPropValueInteger, RBBoolean, RBInteger, Prim::Int64)
ZEL_PROP_GET(REALGetPropValueUInteger, RBBoolean, RBUInteger, Prim::UInt64)
ZEL_PROP_GET(REALGetPropValueInt8, RBBoolean, char, Prim::Int8)
ZEL_PROP_GET(REALGetPropValueUInt8, RBBoolean, unsigned char, Prim::UInt8)
ZEL_PROP_GET(REALGetPropValueInt16, RBBoolean, int16_t, Prim::Int16)
ZEL_PROP_GET(REALGetPropValueUInt16, RBBoolean, uint16_t, Prim::UInt16)
ZEL_PROP_GET(REALGetPropValueUInt32, RBBoolean, uint32_t, Prim::UInt32)
ZEL_PROP_GET(REALGetPropValueInt64, RBBoolean, RBInt64, Prim::Int64)
ZEL_PROP_GET(REALGetPropValueUInt64, RBBoolean, RBUInt64, Prim::UInt64)
ZEL_PROP_GET(REALGetPropValueSingle, RBBoolean, float, Prim::Single)
ZEL_PROP_GET(REALGetPropValueDouble, long, double, Prim::Double)
ZEL_PROP_GET(REALGetPropValueBool, RBBoolean, RBBoolean, Prim::Boolean)
ZEL_PROP_GET(REALGetPropValueColor, RBBoolean, RBColor, Prim::UInt32)
ZEL_PROP_GET(REALGetPropValueCurrency, RBBoolean, REALcurrency, Prim::Int64)
ZEL_PROP_GET(REALGetPropValueString, long, REALstring, Prim::String)
ZEL_PROP_GET(REALGetPropValueObject, long, REALobject, Prim::Object)
ZEL_PROP_GET(REALGetPropValuePtr, long, void*, Prim::Ptr)
ZEL_PROP_SET(REALSetPropValueInt32, int32_t, Prim::Int32)
ZEL_PROP_SET(REALSetPropValueInteger, RBInteger, Prim::Int64)
ZEL_PROP_SET(REALSetPropValueUInteger, RBUInteger, Prim::UInt64)
ZEL_PROP_SET(REALSetPropValueInt8, char, Prim::Int8)
ZEL_PROP_SET(REALSetPropValueInt16, int16_t, Prim::Int16)
ZEL_PROP_SET(REALSetPropValueUInt16, uint16_t, Prim::UInt16)
ZEL_PROP_SET(REALSetPropValueUInt32, uint32_t, Prim::UInt32)
ZEL_PROP_SET(REALSetPropValueInt64, RBInt64, Prim::Int64)
ZEL_PROP_SET(REALSetPropValueUInt64, RBUInt64, Prim::UInt64)
ZEL_PROP_SET(REALSetPropValueSingle, float, Prim::Single)
ZEL_PROP_SET(REALSetPropValueDouble, double, Prim::Double)
ZEL_PROP_SET(REALSetPropValueColor, RBColor, Prim::UInt32)
ZEL_PROP_SET(REALSetPropValueCurrency, REALcurrency, Prim::Int64)
ZEL_PROP_SET(REALSetPropValueString, REALstring, Prim::String)
ZEL_PROP_SET(REALSetPropValueObject, REALobject, Prim::Object)
ZEL_PROP_SET(REALSetPropValuePtr, void*, Prim::Ptr)
#undef ZEL_PROP_GET
#undef ZEL_PROP_SET

// The Boolean entry also sets UInt8 properties (the glue's REALSetPropValueUInt8 calls it): a
// Boolean property takes 0 or 1, a UInt8 property the byte.
RBBoolean REALSetPropValueBoolean(REALobject object, const char* name, RBBoolean value) {
    // For a non-array UInt8 property the low byte of the value is stored, and violations are then
    // reported as REALSetPropValueUInt8. For anything else, any nonzero value sets true.
    const InstanceHeader* header = host().instances.check(object, "REALSetPropValueBoolean");
    const Property* property = header && name ? header->cls->findProperty(name) : nullptr;
    if (property && property->type.prim == Prim::UInt8 && !property->type.isArray) {
        const auto byte = static_cast<std::uint8_t>(value);
        return setPropValue(object, name, Prim::UInt8, &byte, "REALSetPropValueUInt8");
    }
    const bool flag = value != 0;
    return setPropValue(object, name, Prim::Boolean, &flag, "REALSetPropValueBoolean");
}
long REALGetPropValueCString(REALobject object, const char* name, const char** out) {
    return getPropText(object, name, Prim::CString, reinterpret_cast<const void**>(out), "REALGetPropValueCString");
}
long REALGetPropValueWString(REALobject object, const char* name, const wchar_t** out) {
    return getPropText(object, name, Prim::WString, reinterpret_cast<const void**>(out), "REALGetPropValueWString");
}
long REALGetPropValuePString(REALobject object, const char* name, const unsigned char** out) {
    return getPropText(object, name, Prim::PString, reinterpret_cast<const void**>(out), "REALGetPropValuePString");
}
RBBoolean REALSetPropValueCString(REALobject object, const char* name, const char* value) {
    return setPropText(object, name, Prim::CString, value, "REALSetPropValueCString");
}
RBBoolean REALSetPropValueWString(REALobject object, const char* name, const wchar_t* value) {
    return setPropText(object, name, Prim::WString, value, "REALSetPropValueWString");
}
RBBoolean REALSetPropValuePString(REALobject object, const char* name, const unsigned char* value) {
    return setPropText(object, name, Prim::PString, value, "REALSetPropValuePString");
}

// ---- memory blocks and folder items
REALobject REALNewMemoryBlock(int bytes) {
    // Zero or a negative size gives an empty block.
    return newMemoryBlock(nullptr, bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
}
void* REALMemoryBlockGetPtr(REALmemoryBlock memBlock) {
    // The check records a violation for a bad handle. The pointer itself comes from
    // memoryBlockData and is nil when it finds no block.
    host().instances.check(memBlock, "memoryBlockGetPtr");
    const MemoryBlockData* block = memoryBlockData(memBlock);
    return block ? block->bytes : nullptr;
}
RBInteger REALMemoryBlockGetSize(REALmemoryBlock memBlock) {
    host().instances.check(memBlock, "memoryBlockGetSize");
    // A block made from an address reports -1 here.
    const MemoryBlockData* block = memoryBlockData(memBlock);
    return block ? block->size : 0;
}
REALobject REALPtrToMemoryBlock(void* data) {
    // The block refers to the bytes at the address without copying them; its size is -1.
    return newMemoryBlockAt(data);
}
REALobject REALFolderItemFromPath(const char* path) {
    return path ? newFolderItem(path, kREALPathTypeNative) : nullptr;
}
REALstring REALpathFromFolderItem(REALfolderItem item) {
    // The item must be a FolderItem or a subclass of it that has AbsolutePath. The answer is a new
    // string carrying the path's own encoding.
    const InstanceHeader* header = host().instances.check(item, "REALpathFromFolderItem");
    const Property* property = header ? header->cls->findProperty("AbsolutePath") : nullptr;
    if (!property || !header->cls->isA(host().registry.findClass("FolderItem"))) return nullptr;
    const Value path = host().calls.getProperty(*property, item);
    return host().strings.build(path.asString().data(), path.asString().size(), path.encoding());
}

// ---- pictures
REALobject REALBuildPictureFromPictureDescription(REALpictureDescription* description, RBBoolean) {
    // The second argument is not used.
    return description ? pictureFromDescription(*description) : nullptr;
}
REALobject REALBuildPictureFromBuffer(uint32_t width, uint32_t height, RBPixelType pixelType, void* buffer,
                                      uint32_t rowBytes) {
    return pictureFromBuffer(width, height, pixelType, buffer, rowBytes);
}
RBBoolean REALLockPictureDescription(REALpicture pic, REALpictureDescription* description, uint32_t picType) {
    // Each successful lock counts in lockedPictures until REALUnlockPictureDescription.
    return lockPictureDescription(pic, description, picType);
}
void REALLockPictureDescriptionWithNativeType(REALpicture pic, REALpictureDescription* description) {
    // The native-type entry has no result, so the success of the lock is dropped.
    lockPictureDescription(pic, description, kNativePictureType);
}
void REALUnlockPictureDescription(REALpicture pic) {
    unlockPictureDescription(pic);
}
RBInteger PluginPictureGetType(REALpicture) {
    return 2;  // a mutable bitmap: the only kind of picture this host makes
}
REALobject REALNewPicture(RBInteger width, RBInteger height, RBInteger depth) {
    return newPicture(width, height, depth);
}

}  // namespace impl

// ---- the resolver table ------------------------------------------------------------------------

namespace {

// One resolver row: the published name and the function, held untyped.
struct HostFunction {
    const char* name;
    void* function;
};

// The function as the signature the glue calls (a mismatch does not compile).
template <typename Signature>
void* as(Signature* function) {
    // The table names Signature explicitly rather than deducing it, so an impl function whose type
    // differs from the row's declared signature fails to compile.
    return reinterpret_cast<void*>(function);
}

// The rows come from expanding HostFunctions.def. HOST_FUNCTION uses the resolver name, which may
// differ from the impl name. HOST_ENTRY uses the impl name itself. HOST_ARRAY_TYPE adds three rows
// per element type: get, set and insert procedure lookups named "Plugin<Suffix>Array...Proc".
const HostFunction kHostFunctions[] = {
#define HOST_FUNCTION(CResult, CName, resolverName, HostResult, params, args) \
    {resolverName, as<HostResult params>(impl::CName)},
#define HOST_ENTRY(Name, HostResult, params) {#Name, as<HostResult params>(impl::Name)},
#define HOST_ARRAY_TYPE(Suffix, CType)                                                    \
    {"Plugin" #Suffix "ArrayGetProc", as<void*(REALarray)>(arrayGetProc<CType>)},         \
        {"Plugin" #Suffix "ArraySetProc", as<void*(REALarray)>(arraySetProc<CType>)},     \
        {"Plugin" #Suffix "ArrayInsertProc", as<void*(REALarray)>(arrayInsertProc<CType>)},
#include "HostFunctions.def"
#undef HOST_ARRAY_TYPE
#undef HOST_ENTRY
#undef HOST_FUNCTION
};

}  // namespace

void* resolveHostFunction(const char* name) {
    // A nil name, or a call while no Host exists, answers nil without being recorded. Rows are
    // searched in order and the first exact match wins. A name not found is passed to
    // unknownHostFunction, which lists each name once.
    if (!name || !Runtime::current()) return nullptr;
    for (const HostFunction& entry : kHostFunctions) {
        if (std::strcmp(entry.name, name) == 0) return entry.function;
    }
    host().unknownHostFunction(name);
    return nullptr;
}

}  // namespace ZEL::ZELHost::detail
