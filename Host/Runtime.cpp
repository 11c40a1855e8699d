// Runtime.cpp: the live host's lifetime, plugin loading, exception flow and instance data.
#include "internal/Runtime.h"

#include <dlfcn.h>

#include <ctime>
#include <filesystem>

#include "internal/Builtins.h"
#include "internal/PluginArchive.h"

namespace ZEL::ZELHost::detail {

namespace {

// The interface versions a plugin may report.
constexpr int kOldestPluginVersion = 10;
// A plugin's reported interface version passes only if it lies from kOldestPluginVersion to
// kNewestPluginVersion inclusive. A version outside that range is logged as a problem, but the
// library stays open and listed.
constexpr int kNewestPluginVersion = 15;

// The one live Runtime in the process. The constructor claims it and the destructor clears it.
// Code without a Runtime reference finds it through Runtime::current().
Runtime* gCurrent = nullptr;
// Counts every Runtime ever constructed, including one whose claim then throws, so each Runtime
// gets its own generation number. Values compare it to tell objects of the live Runtime from those
// of an earlier one.
std::uint64_t gGenerations = 0;

// Seconds from 1904-01-01 (the Date epoch) to 1970-01-01.
constexpr double kSecondsFrom1904To1970 = 2082844800.0;

void claimCurrent(Runtime* runtime) {
    if (gCurrent) throw HostError("another Host is alive in this process");
    gCurrent = runtime;
}

}  // namespace

// The claim comes before anything else is set up, so a second Runtime made while one is alive
// throws from its constructor before any builtins are registered.
Runtime::Runtime() : m_generation(++gGenerations) {
    claimCurrent(this);
    std::error_code ignored;
    // The error_code overload yields an empty path instead of throwing, so an unreadable working
    // directory leaves projectFolder empty.
    projectFolder = std::filesystem::current_path(ignored).string();
    registerBuiltins(*this);
}

Runtime::~Runtime() {
    // The last and pending exceptions are released first, which drops the runtime's own locks
    // while the instance table still exists. Libraries are closed only after every instance and
    // string is destroyed, in the reverse of their load order.
    setLastException(nullptr);
    if (m_pending) instances.unlock(m_pending);
    m_pending = nullptr;
    instances.destroyAll();
    strings.destroyAll();
    for (auto it = m_libraries.rbegin(); it != m_libraries.rend(); ++it) dlclose(it->second);
    // Clearing the slot lets another Runtime be constructed afterwards.
    gCurrent = nullptr;
}

Runtime* Runtime::current() {
    return gCurrent;
}

double Runtime::now() const {
    // A set fixedTime replaces the clock entirely.
    if (fixedTime) return *fixedTime;
    // Dates count seconds from 1904-01-01, so a Unix time of 0 becomes 2082844800.
    return static_cast<double>(std::time(nullptr)) + kSecondsFrom1904To1970;
}

// ---- plugins -------------------------------------------------------------------------------------

bool Runtime::load(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    PluginPackage package;
    // open returns an empty string on success and otherwise the reason, which becomes the problem
    // text.
    const std::string unpacked = package.open(path);
    if (!unpacked.empty()) {
        problem("cannot load " + unpacked);
        return false;
    }
    // RTLD_NOW makes unresolved symbols fail here rather than at first use. RTLD_LOCAL keeps this
    // library's symbols out of the lookup of libraries opened later.
    void* handle = dlopen(package.library().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        problem("cannot load " + path + ": " + dlerror());
        return false;
    }
    m_packages.push_back(std::move(package));
    auto entry = reinterpret_cast<void (*)(REALresolver)>(dlsym(handle, "REALPluginMain"));
    if (!entry) {
        problem(name + ": exports no REALPluginMain");
        dlclose(handle);
        return false;
    }
    m_libraries.emplace_back(name, handle);
    // Success is judged by whether anything added a problem while the entry ran, the plugin's own
    // registrations included.
    const std::size_t before = problems.size();
    m_loading = name;
    // Reset so that a version reported by an earlier plugin cannot satisfy this one. reportVersion
    // fills it during the entry call, while m_loading names the plugin being loaded.
    m_reportedVersion.reset();
    entry(&resolveHostFunction);
    m_loading.clear();
    if (!m_reportedVersion) {
        problem(name + ": did not report its plugin interface version");
    } else if (*m_reportedVersion < kOldestPluginVersion || *m_reportedVersion > kNewestPluginVersion) {
        problem(name + ": reports plugin interface version " + std::to_string(*m_reportedVersion) +
                ", the host supports " + std::to_string(kOldestPluginVersion) + " to " +
                std::to_string(kNewestPluginVersion));
    }
    // A missing or out-of-range version adds a problem, so either one makes this false.
    return problems.size() == before;
}

std::vector<std::string> Runtime::pluginNames() const {
    std::vector<std::string> names;
    for (const auto& library : m_libraries) names.push_back(library.first);
    return names;
}

void Runtime::reportVersion(std::int32_t version) {
    m_reportedVersion = version;
}

// Keeps each requested unknown name once, in order of first request.
void Runtime::unknownHostFunction(const std::string& name) {
    for (const std::string& known : unknownFunctions) {
        if (known == name) return;
    }
    unknownFunctions.push_back(name);
}

// ---- events --------------------------------------------------------------------------------------

void Runtime::setEventHandler(REALobject object, const EventInfo& event, void* handler) {
    // At most one handler is kept per object and event, and setting it again replaces it. A null
    // handler makes eventHandler fall back to the class's own handlers.
    for (auto& entry : m_handlers) {
        if (entry.first.first == object && entry.first.second == &event) {
            entry.second = handler;
            return;
        }
    }
    m_handlers.push_back({{object, &event}, handler});
}

void* Runtime::eventHandler(REALobject object, const EventInfo& event) const {
    for (const auto& entry : m_handlers) {
        if (entry.first.first == object && entry.first.second == &event && entry.second) return entry.second;
    }
    const auto* owner = static_cast<const ClassInfo*>(event.owner);
    // Walks from the object's class toward the event's declaring class, stopping before it, so a
    // subclass's handler shadows one further up. If the owner is not an ancestor, the walk runs to
    // the root.
    for (const ClassInfo* c = headerOf(object)->cls; c && c != owner; c = c->super) {
        for (const EventHandlerInfo& handler : c->eventHandlers) {
            if (sameName(handler.name, event.sig.name)) return handler.implementation;
        }
    }
    return nullptr;
}

void Runtime::forgetEventHandlers(REALobject object) {
    // Counting down means an erase never shifts an entry that is still to be visited.
    for (std::size_t i = m_handlers.size(); i-- > 0;) {
        if (m_handlers[i].first.first == object) m_handlers.erase(m_handlers.begin() + static_cast<long>(i));
    }
}

// ---- exceptions ----------------------------------------------------------------------------------

void Runtime::raise(REALobject exception) {
    if (!instances.check(exception, "REALRaiseException")) return;
    if (!isRuntimeException(exception)) {
        violation("REALRaiseException: a " + headerOf(exception)->cls->name + " is not an exception");
        return;
    }
    // The runtime takes its own lock on the exception and drops it when the exception is replaced
    // or cleared.
    instances.lock(exception);
    // Outside any call the exception is final at once. Inside a call it waits as pending, and a
    // later raise replaces an earlier one, whose lock is released.
    if (m_callDepth == 0) {
        setLastException(exception);
        return;
    }
    if (m_pending) instances.unlock(m_pending);
    m_pending = exception;
}

void Runtime::beginCall() {
    // Only the outermost call clears the last exception, so afterwards it reflects only that call.
    if (m_callDepth == 0) setLastException(nullptr);
    ++m_callDepth;
}

bool Runtime::endCall() {
    // Returns true only when the outermost call ends with an exception pending. The pending lock
    // moves to m_lastException rather than being released.
    if (--m_callDepth > 0 || !m_pending) return false;
    setLastException(m_pending);
    m_pending = nullptr;
    return true;
}

void Runtime::setLastException(REALobject exception) {
    REALobject previous = m_lastException;
    m_lastException = exception;
    // The previous exception is unlocked after the slot changes. If the same object is raised
    // again, the extra lock that raise took balances this unlock.
    if (previous) instances.unlock(previous);
}

// ---- instance data -------------------------------------------------------------------------------

void* Runtime::classData(REALobject object, const REALclassDefinition* definition, const char* operation) {
    // A nil object yields null without a violation.
    if (!object) return nullptr;
    const InstanceHeader* header = instances.check(object, operation);
    if (!header) return nullptr;
    if (!registry.classOfDefinition(definition)) {
        violation(std::string(operation) + ": the class definition is not registered");
        return nullptr;
    }
    // forSystemUse is the data block's offset inside the instance, and the block must end within
    // instanceSize. For example, offset 16 with dataSize 8 needs an instanceSize of at least 24.
    if (definition->forSystemUse + static_cast<RBInteger>(definition->dataSize) >
        static_cast<RBInteger>(header->cls->instanceSize)) {
        violation(std::string(operation) + ": the data block of " + definition->name + " lies outside this " +
                  header->cls->name + " instance");
        return nullptr;
    }
    return reinterpret_cast<char*>(object) + definition->forSystemUse;
}

}  // namespace ZEL::ZELHost::detail
