// PluginArchive.h (internal): finding the library of the running platform in a plugin package: a
// ".xojo_plugin" ZIP archive or a folder of the same layout,
//   <Name>/Build Resources/<platform>/<library>
// where <platform> is "Linux x86-64" on this machine's kind of Linux. An archive's library is
// unpacked into a private temporary folder that lives as long as the PluginPackage.
#pragma once

#include <string>

namespace ZEL::ZELHost::detail {

class PluginPackage {
  public:
    PluginPackage() = default;
    ~PluginPackage();
    PluginPackage(PluginPackage&& other) noexcept;
    PluginPackage& operator=(PluginPackage&&) = delete;
    PluginPackage(const PluginPackage&) = delete;
    PluginPackage& operator=(const PluginPackage&) = delete;

    // The library to open for `path`: the path itself for a plain library, else the platform's
    // library inside the package. "" or why there is none (an unsafe or broken archive, no
    // library for this platform).
    std::string open(const std::string& path);
    const std::string& library() const { return m_library; }

  private:
    std::string unpack(const std::string& archive);
    std::string m_library;
    std::string m_temporaryFolder;  // removed with the package
};

// The "Build Resources" folder name of the running platform.
const char* platformFolder();

}  // namespace ZEL::ZELHost::detail
