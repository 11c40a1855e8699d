// Host.cpp: the public face of the stand-in host, over the runtime.
#include "Host.h"

#include "Declaration.h"
#include "internal/ApiReport.h"
#include "internal/Builtins.h"
#include "internal/Runtime.h"

namespace ZEL::ZELHost {

using namespace detail;

namespace {

// Empty candidates get a fixed "no such method" message. Otherwise the runtime's overload choice
// decides, and its explanation is appended to what.
const Method& chooseOrThrow(Runtime& runtime, const std::vector<const Method*>& candidates,
                            const std::vector<Value>& args, const std::string& what) {
    if (candidates.empty()) throw HostError(what + ": no such method");
    std::string error;
    const Method* chosen = runtime.calls.choose(candidates, args, error);
    if (!chosen) throw HostError(what + ": " + error);
    return *chosen;
}

const ClassInfo& classOrThrow(Runtime& runtime, std::string_view name) {
    const ClassInfo* cls = runtime.registry.findClass(name);
    if (!cls) throw HostError("no class \"" + std::string(name) + "\" is registered");
    return *cls;
}

}  // namespace

// The Host owns its Runtime through unique_ptr. The destructor is defaulted here, where Runtime is
// a complete type.
Host::Host() : m_runtime(std::make_unique<Runtime>()) {}
Host::~Host() = default;

// ---- plugins ---------------------------------------------------------------------------------------

bool Host::load(const std::string& path) {
    // The result is the runtime's answer for this one path. Messages gathered while loading are
    // read through problems().
    return m_runtime->load(path);
}
const std::vector<std::string>& Host::problems() const {
    return m_runtime->problems;
}
std::vector<std::string> Host::plugins() const {
    return m_runtime->pluginNames();
}

// ---- environment -----------------------------------------------------------------------------------

void Host::setDebugMode(bool on) {
    m_runtime->debugMode = on;
}
void Host::setProjectFolder(const std::string& path) {
    m_runtime->projectFolder = path;
}
void Host::setCurrentTime(double totalSeconds) {
    // Stores a fixed time in the runtime. useSystemClock() clears it again.
    m_runtime->fixedTime = totalSeconds;
}
void Host::useSystemClock() {
    m_runtime->fixedTime.reset();
}
const std::vector<std::string>& Host::messages() const {
    return m_runtime->messages;
}

// ---- instances and calls ---------------------------------------------------------------------------

Value Host::create(std::string_view className, std::vector<Value> args) {
    Runtime& runtime = *m_runtime;
    const ClassInfo& cls = classOrThrow(runtime, className);
    const std::vector<const Method*> constructors = cls.findConstructors();
    // Without a constructor, only an empty argument list is accepted, and the instance is created
    // with no constructor call.
    if (constructors.empty() && !args.empty()) {
        throw HostError("class " + cls.name + " declares no constructor to take arguments");
    }
    const Method* chosen = nullptr;
    if (!constructors.empty()) {
        // The constructor is chosen before anything is created, so a failed overload choice
        // creates no instance.
        chosen = &chooseOrThrow(runtime, constructors, args, cls.name + ".Constructor");
    }
    // Inside callFromHost the new instance is adopted into a Value first. That Value holds it
    // while the chosen constructor runs with the argument list built by Calls::complete.
    return callFromHost(runtime, [&] {
        Value self = Value::adopt(runtime.instances.create(cls));
        if (chosen) runtime.calls.invoke(*chosen, self.object(), Calls::complete(*chosen, std::move(args)));
        return self;
    });
}

// Creates the instance without choosing or running any constructor, even if the class declares
// some.
Value Host::newInstance(std::string_view className) {
    Runtime& runtime = *m_runtime;
    const ClassInfo& cls = classOrThrow(runtime, className);
    return callFromHost(runtime, [&] { return Value::adopt(runtime.instances.create(cls)); });
}

Value Host::callShared(std::string_view className, std::string_view method, std::vector<Value> args) {
    Runtime& runtime = *m_runtime;
    const ClassInfo& cls = classOrThrow(runtime, className);
    // findShared supplies the candidates by name. The call passes nullptr as self, as shared
    // methods have no instance.
    const Method& chosen =
        chooseOrThrow(runtime, cls.findShared(method), args, cls.name + "." + std::string(method));
    return callFromHost(runtime, [&] {
        return runtime.calls.invoke(chosen, nullptr, Calls::complete(chosen, std::move(args)));
    });
}

Value Host::callModule(std::string_view module, std::string_view method, std::vector<Value> args) {
    Runtime& runtime = *m_runtime;
    const ModuleInfo* found = runtime.registry.findModule(module);
    if (!found) throw HostError("no module \"" + std::string(module) + "\" is registered");
    std::vector<const Method*> candidates;
    // Collects every method whose name matches case-insensitively, so overloads all reach
    // chooseOrThrow.
    for (const auto& m : found->methods) {
        if (sameName(m->sig.name, method)) candidates.push_back(m.get());
    }
    const Method& chosen = chooseOrThrow(runtime, candidates, args, found->name + "." + std::string(method));
    return callFromHost(runtime, [&] {
        return runtime.calls.invoke(chosen, nullptr, Calls::complete(chosen, std::move(args)));
    });
}

// Picks one method by its full declaration text rather than by overload choice. The text is parsed
// in the owner's context and compared with sameSignature; the first match wins. Interfaces are
// rejected because they have no callable bodies here.
Value Host::callExact(std::string_view owner, std::string_view declaration, std::vector<Value> args) {
    Runtime& runtime = *m_runtime;
    const Entity* entity = runtime.registry.find(owner);
    if (!entity || entity->kind == Entity::Kind::Interface) {
        throw HostError("no class or module \"" + std::string(owner) + "\" is registered");
    }
    Signature sig;
    const std::string problem = runtime.registry.parseSignature(declaration, entity, sig);
    if (!problem.empty()) throw HostError(problem);
    const Method* found = nullptr;
    if (entity->kind == Entity::Kind::Module) {
        for (const auto& method : static_cast<const ModuleInfo*>(entity)->methods) {
            if (!found && sameSignature(method->sig, sig)) found = method.get();
        }
    } else {
        for (const Method* method : static_cast<const ClassInfo*>(entity)->findShared(sig.name)) {
            if (!found && sameSignature(method->sig, sig)) found = method;
        }
    }
    if (!found) throw HostError(entity->name + " has no method \"" + std::string(declaration) + "\"");
    // The argument count must lie between the signature's required count and its parameter count.
    // Too few or too many arguments throw before the call.
    if (args.size() < sig.required || args.size() > sig.params.size()) {
        throw HostError(found->declaration + ": " + std::to_string(args.size()) + " arguments");
    }
    return callFromHost(runtime, [&] {
        return runtime.calls.invoke(*found, nullptr, Calls::complete(*found, std::move(args)), false);
    });
}

namespace {

// A class answers through findSharedProperty, and a module through the first property whose name
// matches case-insensitively. Any other kind, or no entity, ends in the same HostError.
const Property& sharedPropertyOrThrow(Runtime& runtime, std::string_view owner, std::string_view name) {
    const Entity* entity = runtime.registry.find(owner);
    const Property* found = nullptr;
    if (entity && entity->kind == Entity::Kind::Class) {
        found = static_cast<const ClassInfo*>(entity)->findSharedProperty(name);
    } else if (entity && entity->kind == Entity::Kind::Module) {
        for (const auto& property : static_cast<const ModuleInfo*>(entity)->properties) {
            if (!found && sameName(property->name, name)) found = property.get();
        }
    }
    if (!found) throw HostError("no shared or module property " + std::string(owner) + "." + std::string(name));
    return *found;
}

}  // namespace

Value Host::getShared(std::string_view owner, std::string_view property) {
    Runtime& runtime = *m_runtime;
    const Property& found = sharedPropertyOrThrow(runtime, owner, property);
    return callFromHost(runtime, [&] { return runtime.calls.getProperty(found, nullptr); });
}

void Host::setShared(std::string_view owner, std::string_view property, const Value& value) {
    Runtime& runtime = *m_runtime;
    const Property& found = sharedPropertyOrThrow(runtime, owner, property);
    // Writability is checked before the call, so a read-only property never reaches setProperty.
    if (!found.writable()) throw HostError("property \"" + found.declaration + "\" is read-only");
    callFromHost(runtime, [&] {
        runtime.calls.setProperty(found, nullptr, value);
        // The empty Value only satisfies callFromHost's return type.
        return Value();
    });
}

// Reads the stored value without going through callFromHost. Modules search only their own list.
// Classes walk up through super until a match, so a subclass constant hides one of the same name
// further up. Interfaces find nothing and throw.
Value Host::constant(std::string_view owner, std::string_view name) {
    const Entity* entity = m_runtime->registry.find(owner);
    auto search = [&](const std::vector<Constant>& constants) -> const Constant* {
        for (const Constant& constant : constants) {
            if (sameName(constant.name, name)) return &constant;
        }
        return nullptr;
    };
    const Constant* found = nullptr;
    if (entity && entity->kind == Entity::Kind::Module) {
        found = search(static_cast<const ModuleInfo*>(entity)->constants);
    }
    if (entity && entity->kind == Entity::Kind::Class) {
        for (const ClassInfo* c = static_cast<const ClassInfo*>(entity); c && !found; c = c->super) {
            found = search(c->constants);
        }
    }
    if (!found) throw HostError("no constant " + std::string(owner) + "." + std::string(name));
    return found->value;
}

// ---- building values -------------------------------------------------------------------------------

Value Host::memoryBlock(const std::vector<std::uint8_t>& bytes) {
    return memoryBlock(bytes.data(), bytes.size());
}

Value Host::memoryBlock(const void* bytes, std::size_t size) {
    // The limit is INT32_MAX, 2147483647 bytes. Larger sizes throw before any block is made.
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        throw HostError("a MemoryBlock holds at most 2^31-1 bytes");
    }
    return Value::adopt(newMemoryBlock(bytes, size));
}

Value Host::memoryBlockAt(void* address) {
    return Value::adopt(newMemoryBlockAt(address));
}

Value Host::folderItem(const std::string& path, std::int32_t pathType) {
    return Value::adopt(newFolderItem(path, pathType));
}

Value Host::date(double totalSeconds) {
    return Value::adopt(newDate(totalSeconds));
}

Value Host::variant(const Value& content) {
    // An object for which variantContent answers non-null is returned as given rather than wrapped
    // again.
    if (content.isObject() && variantContent(content.object())) return content;
    return Value::adopt(newVariant(content));
}

Value Host::variantOSType(std::uint32_t code) {
    return Value::adopt(newVariant(Value(code), kREALVarTypeOSType));
}

Value Host::array(std::string_view elementType, std::vector<Value> elements) {
    TypeRef type;
    // The element type is resolved with no owner entity, so the name must resolve on its own.
    const std::string problem =
        m_runtime->registry.resolveType(TypeName{std::string(elementType), false}, nullptr, type);
    if (!problem.empty()) throw HostError("array element type: " + problem);
    // Each element is replaced by its coerced value. The first one that does not convert throws,
    // and no array is built.
    for (Value& element : elements) {
        Value coerced;
        const std::string bad = m_runtime->calls.coerce(element, type, coerced);
        if (!bad.empty()) throw HostError("array of " + type.spelled + ": " + bad);
        element = std::move(coerced);
    }
    return Value::adopt(newArray(type, std::move(elements)));
}

// ---- exceptions ------------------------------------------------------------------------------------

std::string Host::lastException() const {
    REALobject exception = m_runtime->lastException();
    // The answer is the class name of the exception object, or "" when there is none.
    return exception ? headerOf(exception)->cls->name : "";
}

Value Host::lastExceptionObject() const {
    return Value::borrow(m_runtime->lastException());
}

void Host::clearException() {
    // Only the scope's construction and destruction matter; nothing is called inside it.
    CallScope scope(*m_runtime);  // a call clears the last exception when it begins
}

// ---- accounting ------------------------------------------------------------------------------------

std::size_t Host::liveInstances() const {
    return m_runtime->instances.count();
}

std::size_t Host::liveInstances(std::string_view className) const {
    const ClassInfo* cls = m_runtime->registry.findClass(className);
    // An unregistered class answers 0 rather than throwing.
    return cls ? cls->live : 0;
}

std::size_t Host::liveStrings() const {
    return m_runtime->strings.live();
}
std::size_t Host::liveStringData() const {
    return m_runtime->strings.liveData();
}
std::size_t Host::lockedPictures() const {
    return m_runtime->lockedPictures;
}
const std::vector<std::string>& Host::violations() const {
    return m_runtime->violations;
}

const std::vector<std::string>& Host::unknownHostFunctions() const {
    return m_runtime->unknownFunctions;
}

// ---- what is registered ----------------------------------------------------------------------------

std::vector<std::string> Host::registrationOrder() const {
    std::vector<std::string> names;
    // Names are listed in the order the registry reports its entities.
    for (const Entity* entity : m_runtime->registry.order()) names.push_back(entity->name);
    return names;
}

bool Host::isRegistered(std::string_view name) const {
    return m_runtime->registry.find(name) != nullptr;
}
std::string Host::apiText() const {
    return detail::apiText(m_runtime->registry);
}
std::string Host::apiJson(int indent) const {
    return detail::apiJson(m_runtime->registry, indent);
}

}  // namespace ZEL::ZELHost
