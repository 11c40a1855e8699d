#include "MiniHost.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace zeltest {

namespace {

// ---- instances ----------------------------------------------------------------------------------

// The host's part of every instance, inside its first kInstanceHeaderSize bytes.
struct Header {
    const HostClass* hostClass;
    std::int32_t references;
    std::uint32_t size;
};
static_assert(sizeof(Header) <= kInstanceHeaderSize, "the header fits the host's part");

// The data of a built-in MemoryBlock: bytes it owns, or bytes it refers to.
struct BlockData {
    char* bytes;
    RBInteger size;
    bool owned;
};

struct HostString {
    std::int32_t references;
    std::uint32_t encoding;
    std::string bytes;
};

std::set<void*> g_live;  // instances and strings not yet released

Header* headerOf(REALobject object) { return reinterpret_cast<Header*>(object); }

std::uint32_t roundUp16(std::uint32_t n) { return (n + 15) & ~15u; }

std::string lowered(const std::string& text) {
    std::string result;
    for (char c : text)
        if (c != ' ') result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

bool isA(const HostClass* hostClass, const HostClass* wanted) {
    for (; hostClass != nullptr; hostClass = hostClass->super)
        if (hostClass == wanted) return true;
    return false;
}

BlockData* blockOf(REALobject object) {
    const HostClass* memoryBlock = MiniHost::current().findClass("MemoryBlock");
    if (object == nullptr || headerOf(object)->hostClass != memoryBlock) return nullptr;
    return reinterpret_cast<BlockData*>(reinterpret_cast<char*>(object) + memoryBlock->dataOffset);
}

// ---- host functions, with the signatures HostSDK/HostFunctions.def gives them ------------------

void hostRegisterVersion(int version) { MiniHost::current().reportVersion(version); }
void hostRegisterClass(REALclassDefinition* definition) { MiniHost::current().registerClass(definition); }
void hostRegisterModule(REALmoduleDefinition* definition) { MiniHost::current().registerModule(definition); }
void hostRegisterInterface(REALinterfaceDefinition* definition) { MiniHost::current().registerInterface(definition); }

REALclassRef hostGetClassRef(const char* name) {
    return reinterpret_cast<REALclassRef>(
        const_cast<HostClass*>(name == nullptr ? nullptr : MiniHost::current().findClass(name)));
}

REALobject hostCreateInstance(REALclassRef reference) {
    const auto* hostClass = reinterpret_cast<const HostClass*>(reference);
    return hostClass == nullptr ? nullptr : MiniHost::current().newInstance(hostClass->name);
}

REALobject hostNewInstanceWithName(const char* name) {
    return name == nullptr ? nullptr : MiniHost::current().newInstance(name);
}

void* hostGetPluginData(REALobject instance, REALclassRef reference) {
    const auto* hostClass = reinterpret_cast<const HostClass*>(reference);
    if (instance == nullptr || hostClass == nullptr || hostClass->definition == nullptr ||
        !isA(headerOf(instance)->hostClass, hostClass))
        return nullptr;
    return reinterpret_cast<char*>(instance) + hostClass->dataOffset;
}

RBBoolean hostObjectIsA(REALobject instance, REALclassRef reference) {
    const auto* wanted = reinterpret_cast<const HostClass*>(reference);
    if (instance == nullptr || wanted == nullptr) return false;
    for (const HostClass* c = headerOf(instance)->hostClass; c != nullptr; c = c->super) {
        if (c == wanted) return true;
        if (c->definition != nullptr && c->definition->interfaces != nullptr &&
            lowered(c->definition->interfaces).find(lowered(wanted->name)) != std::string::npos)
            return true;
    }
    return false;
}

void hostLockObject(REALobject instance) {
    if (instance != nullptr) ++headerOf(instance)->references;
}

void hostUnlockObject(REALobject instance) { MiniHost::current().release(instance); }

REALstring hostBuildStringWithEncoding(const char* data, int length, std::uint32_t encoding) {
    auto* string = new HostString{1, encoding, data != nullptr && length > 0 ? std::string(data, length) : ""};
    g_live.insert(string);
    return reinterpret_cast<REALstring>(string);
}

REALstring hostBuildString(const char* data, int length) {
    return hostBuildStringWithEncoding(data, length, kREALTextEncodingUnknown);
}

RBBoolean hostGetStringData(REALstring string, std::uint32_t encoding, REALstringData* out) {
    if (string == nullptr || out == nullptr) return false;
    const auto* held = reinterpret_cast<const HostString*>(string);
    *out = REALstringData{held->bytes.data(), held->bytes.size(), encoding, nullptr, 0};
    return true;
}

void hostDisposeStringData(REALstringData* data) {
    if (data != nullptr) *data = REALstringData{};
}

std::uint32_t hostGetStringEncoding(REALstring string) {
    return string == nullptr ? static_cast<std::uint32_t>(kREALTextEncodingUnknown) : reinterpret_cast<HostString*>(string)->encoding;
}

void hostLockString(REALstring string) {
    if (string != nullptr) ++reinterpret_cast<HostString*>(string)->references;
}

void hostUnlockString(REALstring string) { MiniHost::current().release(string); }

// MemoryBlock's members as the plugins bind them by declaration.
void blockConstruct(REALobject block, RBInteger size) {
    BlockData* data = blockOf(block);
    if (data == nullptr || size < 0) return;
    if (data->owned) std::free(data->bytes);
    data->bytes = static_cast<char*>(std::calloc(static_cast<std::size_t>(size) + 1, 1));
    data->size = size;
    data->owned = true;
}

void* blockAddress(REALobject block) {
    BlockData* data = blockOf(block);
    return data == nullptr ? nullptr : data->bytes;
}

void blockRefer(REALobject block, void* bytes) {
    BlockData* data = blockOf(block);
    if (data == nullptr) return;
    if (data->owned) std::free(data->bytes);
    *data = BlockData{static_cast<char*>(bytes), 0, false};
}

void* hostLoadObjectMethod(REALobject object, const char* declaration) {
    if (object == nullptr || declaration == nullptr) return nullptr;
    const std::string wanted = lowered(declaration);
    if (blockOf(object) != nullptr) {
        if (wanted == "constructor(bytesasinteger)") return reinterpret_cast<void*>(&blockConstruct);
        if (wanted == "operator_convert()asptr") return reinterpret_cast<void*>(&blockAddress);
        if (wanted == "operator_convert(pasptr)") return reinterpret_cast<void*>(&blockRefer);
        return nullptr;
    }
    return MiniHost::current().method(headerOf(object)->hostClass->name, declaration);
}

// No framework methods here: a plugin that needs one goes without, as it must with any host.
void* hostLoadGlobalMethod(const char*, const char*) { return nullptr; }

RBBoolean hostGetPropValueInteger(REALobject object, const char* name, RBInteger* value) {
    const BlockData* data = blockOf(object);
    if (data == nullptr || name == nullptr || value == nullptr || lowered(name) != "size") return false;
    *value = data->size;
    return true;
}

void hostRaiseException(REALobject exception) { MiniHost::current().release(exception); }

struct HostFunction {
    const char* name;
    void* function;
};

template <typename F>
void* address(F* function) {
    return reinterpret_cast<void*>(function);
}

// By the resolver names of HostSDK/HostFunctions.def.
const HostFunction kHostFunctions[] = {
    {"RegisterPluginVersion", address(&hostRegisterVersion)},
    {"PluginRegisterClass", address(&hostRegisterClass)},
    {"PluginRegisterModule", address(&hostRegisterModule)},
    {"PluginRegisterInterface", address(&hostRegisterInterface)},
    {"pluginObjectType", address(&hostGetClassRef)},
    {"CreateInstance", address(&hostCreateInstance)},
    {"PluginNewInstance", address(&hostNewInstanceWithName)},
    {"PluginGetPluginData", address(&hostGetPluginData)},
    {"RuntimeObjectIsa", address(&hostObjectIsA)},
    {"REALLockObject", address(&hostLockObject)},
    {"REALUnlockObject", address(&hostUnlockObject)},
    {"REALBuildString", address(&hostBuildString)},
    {"REALBuildStringWithEncoding", address(&hostBuildStringWithEncoding)},
    {"PluginGetStringData", address(&hostGetStringData)},
    {"PluginDisposeStringData", address(&hostDisposeStringData)},
    {"REALGetStringEncoding", address(&hostGetStringEncoding)},
    {"REALLockString", address(&hostLockString)},
    {"REALUnlockString", address(&hostUnlockString)},
    {"REALLoadObjectMethod", address(&hostLoadObjectMethod)},
    {"REALLoadGlobalMethod", address(&hostLoadGlobalMethod)},
    {"REALGetPropValueInteger", address(&hostGetPropValueInteger)},
    {"RuntimeRaiseException", address(&hostRaiseException)},
};

void* resolve(const char* name) {
    for (const HostFunction& entry : kHostFunctions)
        if (std::strcmp(entry.name, name) == 0) return entry.function;
    MiniHost::current().noteMissing(name);
    return nullptr;
}

MiniHost* g_current = nullptr;

}  // namespace

// ---- MiniHost -------------------------------------------------------------------------------------

MiniHost::MiniHost() {
    g_current = this;
    auto memoryBlock = std::make_unique<HostClass>();
    memoryBlock->name = "MemoryBlock";
    memoryBlock->end = kInstanceHeaderSize + sizeof(BlockData);
    m_classes["memoryblock"] = std::move(memoryBlock);
}

MiniHost::~MiniHost() {
    if (g_current == this) g_current = nullptr;
}

MiniHost& MiniHost::current() { return *g_current; }

bool MiniHost::load(const std::string& path) {
    using Main = void (*)(REALresolver);
#ifdef _WIN32
    HMODULE library = ::LoadLibraryA(path.c_str());
    if (library == nullptr) {
        m_why = path + ": LoadLibrary failed with error " + std::to_string(::GetLastError());
        return false;
    }
    auto main = reinterpret_cast<Main>(reinterpret_cast<void*>(::GetProcAddress(library, "REALPluginMain")));
#else
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        m_why = path + ": " + ::dlerror();
        return false;
    }
    auto main = reinterpret_cast<Main>(::dlsym(library, "REALPluginMain"));
#endif
    m_libraries.push_back(reinterpret_cast<void*>(library));
    if (main == nullptr) {
        m_why = path + " exports no REALPluginMain";
        return false;
    }
    main(&resolve);
    return true;
}

const HostClass* MiniHost::findClass(const std::string& name) const {
    const auto found = m_classes.find(lowered(name));
    return found == m_classes.end() ? nullptr : found->second.get();
}

void MiniHost::registerClass(REALclassDefinition* definition) {
    if (definition == nullptr || definition->name == nullptr || *definition->name == 0) {
        m_refusals.push_back("a class without a name");
        return;
    }
    const std::string name = definition->name;
    const bool hasSuper = definition->superName != nullptr && *definition->superName != 0;
    const HostClass* super = hasSuper ? findClass(definition->superName) : nullptr;
    if (definition->version != kCurrentREALControlVersion) {
        m_refusals.push_back(name + ": version " + std::to_string(definition->version));
    } else if (findClass(name) != nullptr) {
        m_refusals.push_back(name + ": registered twice");
    } else if (hasSuper && super == nullptr) {
        m_refusals.push_back(name + ": superclass " + definition->superName + " not registered before it");
    } else {
        auto hostClass = std::make_unique<HostClass>();
        hostClass->name = name;
        hostClass->definition = definition;
        hostClass->super = super;
        // Every root class's block starts at the same offset, as with the real host.
        hostClass->dataOffset = super != nullptr ? roundUp16(super->end) : kInstanceHeaderSize;
        hostClass->end = hostClass->dataOffset + static_cast<std::uint32_t>(definition->dataSize);
        definition->forSystemUse = hostClass->dataOffset;
        m_classes[lowered(name)] = std::move(hostClass);
        m_classRecords.push_back(definition);
        m_order.push_back(name);
    }
}

void MiniHost::registerModule(REALmoduleDefinition* definition) {
    if (definition == nullptr || definition->version != kCurrentREALControlVersion) {
        m_refusals.push_back("a module of another version");
        return;
    }
    m_moduleRecords.push_back(definition);
    m_order.push_back(definition->name);
}

void MiniHost::registerInterface(REALinterfaceDefinition* definition) {
    if (definition == nullptr || definition->version != kCurrentREALControlVersion) {
        m_refusals.push_back("an interface of another version");
        return;
    }
    m_interfaceRecords.push_back(definition);
    m_order.push_back(definition->name);
}

void* MiniHost::method(const std::string& className, const std::string& declaration) const {
    const std::string wanted = lowered(declaration);
    for (const HostClass* c = findClass(className); c != nullptr; c = c->super) {
        if (c->definition == nullptr) continue;
        for (std::size_t i = 0; i < c->definition->methodCount; ++i)
            if (lowered(c->definition->methods[i].declaration) == wanted)
                return reinterpret_cast<void*>(c->definition->methods[i].function);
    }
    return nullptr;
}

const REALproperty* MiniHost::property(const std::string& className, const std::string& name) const {
    const std::string wanted = lowered(name);
    for (const HostClass* c = findClass(className); c != nullptr; c = c->super) {
        if (c->definition == nullptr) continue;
        for (std::size_t i = 0; i < c->definition->propertyCount; ++i)
            if (lowered(c->definition->properties[i].name) == wanted) return &c->definition->properties[i];
    }
    return nullptr;
}

// Class constructors run root first.
REALobject MiniHost::newInstance(const std::string& className) {
    const HostClass* hostClass = findClass(className);
    if (hostClass == nullptr) return nullptr;
    void* memory = std::calloc(roundUp16(hostClass->end), 1);
    auto* header = static_cast<Header*>(memory);
    *header = Header{hostClass, 1, hostClass->end};
    auto object = static_cast<REALobject>(memory);
    g_live.insert(memory);
    std::vector<const HostClass*> chain;
    for (const HostClass* c = hostClass; c != nullptr; c = c->super) chain.push_back(c);
    for (auto c = chain.rbegin(); c != chain.rend(); ++c)
        if ((*c)->definition != nullptr && (*c)->definition->constructor != nullptr)
            reinterpret_cast<void (*)(REALobject)>((*c)->definition->constructor)(object);
    return object;
}

REALstring MiniHost::string(const std::string& bytes) {
    return hostBuildStringWithEncoding(bytes.data(), static_cast<int>(bytes.size()), kREALTextEncodingUnknown);
}

REALmemoryBlock MiniHost::memoryBlock(const std::string& bytes) {
    REALobject block = newInstance("MemoryBlock");
    blockConstruct(block, static_cast<RBInteger>(bytes.size()));
    std::memcpy(blockAddress(block), bytes.data(), bytes.size());
    return block;
}

std::string MiniHost::bytesOf(REALobject block) {
    const BlockData* data = blockOf(block);
    return data == nullptr || data->bytes == nullptr ? std::string() : std::string(data->bytes, static_cast<std::size_t>(data->size));
}

// Class destructors run most derived first when the last reference goes.
void MiniHost::release(REALobject object) {
    if (object == nullptr || --headerOf(object)->references > 0) return;
    for (const HostClass* c = headerOf(object)->hostClass; c != nullptr; c = c->super)
        if (c->definition != nullptr && c->definition->destructor != nullptr)
            reinterpret_cast<void (*)(REALobject)>(c->definition->destructor)(object);
    if (BlockData* data = blockOf(object))
        if (data->owned) std::free(data->bytes);
    g_live.erase(object);
    std::free(object);
}

void MiniHost::release(REALstring string) {
    auto* held = reinterpret_cast<HostString*>(string);
    if (held == nullptr || --held->references > 0) return;
    g_live.erase(held);
    delete held;
}

std::size_t MiniHost::liveObjects() const { return g_live.size(); }

}  // namespace zeltest
