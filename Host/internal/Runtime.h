// Runtime.h (internal): the state of the one live host: registry, instances, strings, calls,
// exceptions, environment settings and loaded plugins. The host functions handed to plugins
// reach it through Runtime::current().
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Calls.h"
#include "PluginArchive.h"
#include "Instances.h"
#include "Registry.h"
#include "Strings.h"

namespace ZEL::ZELHost::detail {

class Runtime {
  public:
    Runtime();  // HostError when another runtime is alive
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* current();
    // Distinguishes this runtime from earlier ones, so that stale values release nothing.
    std::uint64_t generation() const { return m_generation; }

    Registry registry;
    Instances instances{*this};
    Strings strings{*this};
    Calls calls{*this};

    // ---- diagnostics
    std::vector<std::string> problems;
    std::vector<std::string> violations;
    // Names plugins asked the resolver for that this host does not answer (once each).
    std::vector<std::string> unknownFunctions;
    void problem(std::string message) { problems.push_back(std::move(message)); }
    void violation(std::string message) { violations.push_back(std::move(message)); }
    void unknownHostFunction(const std::string& name);

    // ---- environment
    bool debugMode = false;
    std::string projectFolder;
    std::optional<double> fixedTime;  // seconds since 1904 for new Dates; nothing: the system clock
    std::vector<std::string> messages;
    std::size_t lockedPictures = 0;
    double now() const;

    // ---- plugins
    bool load(const std::string& path);
    std::vector<std::string> pluginNames() const;
    const std::string& loadingPlugin() const { return m_loading; }
    void reportVersion(std::int32_t version);

    // ---- exceptions. A call from host code (tests, tools) is bracketed by beginCall/endCall; an
    // exception raised inside stays pending until the outermost call ends, then becomes the last
    // exception. endCall answers whether the call raised one.
    void raise(REALobject exception);
    void beginCall();
    bool endCall();
    REALobject lastException() const { return m_lastException; }

    // Runs a function with its own exception bracket: answers the exception it raised (one
    // reference for the caller), nil when it raised none.
    template <typename Function>
    REALobject catching(Function&& function) {
        REALobject outer = m_pending;
        m_pending = nullptr;
        ++m_callDepth;
        function();
        --m_callDepth;
        REALobject raised = m_pending;
        m_pending = outer;
        return raised;
    }

    // ---- events: handlers host code installs on one instance, found by REALGetEventInstance
    void setEventHandler(REALobject object, const EventInfo& event, void* handler);
    // The instance's handler of the event, else the handler a subclass in its chain registered
    // (REALeventInstance), else nil.
    void* eventHandler(REALobject object, const EventInfo& event) const;
    void forgetEventHandlers(REALobject object);

    // ---- the data block of a definition's class inside an instance (built-in classes)
    void* classData(REALobject object, const REALclassDefinition* definition, const char* operation);

  private:
    void setLastException(REALobject exception);

    std::uint64_t m_generation;
    std::string m_loading;
    std::optional<std::int32_t> m_reportedVersion;
    std::vector<std::pair<std::string, void*>> m_libraries;  // file name, dlopen handle
    std::vector<PluginPackage> m_packages;                  // unpacked archives, removed last
    std::vector<std::pair<std::pair<REALobject, const EventInfo*>, void*>> m_handlers;
    REALobject m_pending = nullptr;
    REALobject m_lastException = nullptr;
    int m_callDepth = 0;
};

// The resolver handed to every plugin: a host function of REALplugin.h by name, or nil.
void* resolveHostFunction(const char* name);

// RAII bracket of one call from host code.
class CallScope {
  public:
    explicit CallScope(Runtime& runtime) : m_runtime(runtime) { m_runtime.beginCall(); }
    ~CallScope() {
        if (!m_ended) m_runtime.endCall();
    }
    bool end() {  // true when the call raised an exception
        m_ended = true;
        return m_runtime.endCall();
    }

  private:
    Runtime& m_runtime;
    bool m_ended = false;
};

// A call from host code (tests, tools): its result, or nil when it raised an exception.
template <typename Call>
Value callFromHost(Runtime& runtime, Call&& call) {
    CallScope scope(runtime);
    Value result = call();
    return scope.end() ? Value() : result;
}

}  // namespace ZEL::ZELHost::detail
