// A host in miniature for loading the plugin libraries where the stand-in host cannot run (it
// calls bound functions through libffi, which Debian does not build for Windows): it loads a
// plugin with the system's loader, hands REALPluginMain a resolver answering the published names
// of the host functions the two plugins ask for (HostSDK/HostFunctions.def), keeps every record
// registered, and gives instances, strings and the built-in MemoryBlock, enough to call bound
// functions whose C signatures the caller knows. A name it does not answer is noted, not guessed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "REALplugin.h"

namespace zeltest {

// The host's part at the start of every instance; the data blocks of the class chain follow.
constexpr std::uint32_t kInstanceHeaderSize = 32;

struct HostClass {
    std::string name;
    REALclassDefinition* definition = nullptr;  // nil for a built-in class
    const HostClass* super = nullptr;
    std::uint32_t dataOffset = kInstanceHeaderSize;  // of this class's own data block
    std::uint32_t end = kInstanceHeaderSize;         // where the data blocks of the chain end
};

class MiniHost {
  public:
    MiniHost();
    ~MiniHost();
    MiniHost(const MiniHost&) = delete;
    MiniHost& operator=(const MiniHost&) = delete;

    // Loads the library and runs its REALPluginMain; false (with why()) when the library does not
    // load or exports no REALPluginMain.
    bool load(const std::string& path);
    const std::string& why() const { return m_why; }
    // The loaded libraries (HMODULE on Windows, dlopen handles elsewhere), in loading order.
    const std::vector<void*>& libraries() const { return m_libraries; }

    // What the plugins registered, in order, and the versions they reported. registrationOrder()
    // names every class, interface and module in the order they came.
    const std::vector<REALclassDefinition*>& classes() const { return m_classRecords; }
    const std::vector<REALmoduleDefinition*>& modules() const { return m_moduleRecords; }
    const std::vector<REALinterfaceDefinition*>& interfaces() const { return m_interfaceRecords; }
    const std::vector<std::string>& registrationOrder() const { return m_order; }
    const std::vector<std::int32_t>& versions() const { return m_versions; }
    // Records refused on registration, with the reason.
    const std::vector<std::string>& refusals() const { return m_refusals; }
    // Host functions asked for that this host does not have.
    const std::set<std::string>& missingFunctions() const { return m_missing; }

    const HostClass* findClass(const std::string& name) const;
    // The function of the class's (or a superclass's) method declared exactly so, and the property
    // of that name; nil when there is none.
    void* method(const std::string& className, const std::string& declaration) const;
    const REALproperty* property(const std::string& className, const std::string& name) const;

    // Instances, strings and memory blocks, each owned by the caller (release()).
    REALobject newInstance(const std::string& className);
    REALstring string(const std::string& bytes);
    REALmemoryBlock memoryBlock(const std::string& bytes);
    // The bytes of a memory block; "" for nil or another object.
    std::string bytesOf(REALobject block);
    void release(REALobject object);
    void release(REALstring string);
    // Live instances and strings: what the plugins and the caller still hold.
    std::size_t liveObjects() const;

    // The host that the resolver serves (one at a time, as the plugin glue keeps one resolver).
    static MiniHost& current();
    void registerClass(REALclassDefinition* definition);
    void registerModule(REALmoduleDefinition* definition);
    void registerInterface(REALinterfaceDefinition* definition);
    void reportVersion(std::int32_t version) { m_versions.push_back(version); }
    void noteMissing(const char* name) { m_missing.insert(name); }

  private:
    std::string m_why;
    std::vector<void*> m_libraries;
    std::map<std::string, std::unique_ptr<HostClass>> m_classes;  // by lower-case name
    std::vector<REALclassDefinition*> m_classRecords;
    std::vector<REALmoduleDefinition*> m_moduleRecords;
    std::vector<REALinterfaceDefinition*> m_interfaceRecords;
    std::vector<std::string> m_order;
    std::vector<std::int32_t> m_versions;
    std::vector<std::string> m_refusals;
    std::set<std::string> m_missing;
};

}  // namespace zeltest
