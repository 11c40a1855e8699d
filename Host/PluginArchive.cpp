// PluginArchive.cpp: plugin packages (ZIP archives through libzip, or folders).
// libzip is loaded only when an archive is opened: linked, it brings in libcrypto, libbz2 and zlib,
// whose relocation at every start cost a host that loads bare libraries (zel) more than its whole job.
#include "internal/PluginArchive.h"

#include <dlfcn.h>
#include <zip.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace ZEL::ZELHost::detail {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBuildResources = "Build Resources";

std::vector<std::string> pathParts(const std::string& name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '/') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// An archive entry that would land outside the folder it is unpacked into.
bool unsafeEntry(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return true;
    for (const std::string& part : pathParts(name)) {
        if (part == "..") return true;
    }
    return false;
}

// <Name>/Build Resources/<platform>/<file>
bool isPlatformLibrary(const std::vector<std::string>& parts) {
    return parts.size() == 4 && !parts[0].empty() && parts[1] == kBuildResources && parts[2] == platformFolder() &&
           !parts[3].empty();
}

bool isZipArchive(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, sizeof magic);
    return in.gcount() == 4 && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4;
}

// The libzip functions the unpacking calls, found in the library loaded on first use.
struct ZipFunctions {
    decltype(&zip_open) open = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_get_num_entries) entryCount = nullptr;
    decltype(&zip_get_name) entryName = nullptr;
    decltype(&zip_fopen_index) openEntry = nullptr;
    decltype(&zip_fread) read = nullptr;
    decltype(&zip_fclose) closeEntry = nullptr;
    std::string failure;  // why libzip could not be loaded; empty when it was
};

template <typename Function>
void resolve(void* library, const char* name, Function& function, std::string& failure) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (function == nullptr && failure.empty()) failure = std::string("libzip has no ") + name;
}

ZipFunctions loadZip() {
    ZipFunctions zip;
    void* library = ::dlopen(ZEL_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = ::dlerror();
        zip.failure = std::string("cannot load ") + ZEL_LIBZIP_SONAME + (reason != nullptr ? std::string(": ") + reason : "");
        return zip;
    }
    resolve(library, "zip_open", zip.open, zip.failure);
    resolve(library, "zip_discard", zip.discard, zip.failure);
    resolve(library, "zip_get_num_entries", zip.entryCount, zip.failure);
    resolve(library, "zip_get_name", zip.entryName, zip.failure);
    resolve(library, "zip_fopen_index", zip.openEntry, zip.failure);
    resolve(library, "zip_fread", zip.read, zip.failure);
    resolve(library, "zip_fclose", zip.closeEntry, zip.failure);
    return zip;  // the library stays loaded for the life of the process
}

const ZipFunctions& zipFunctions() {
    static const ZipFunctions zip = loadZip();
    return zip;
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zipFunctions().discard(archive); }
};

}  // namespace

const char* platformFolder() {
#if defined(__x86_64__)
    return "Linux x86-64";
#elif defined(__aarch64__)
    return "Linux arm64";
#elif defined(__arm__)
    return "Linux ARM";
#else
    return "Linux X86";
#endif
}

PluginPackage::~PluginPackage() {
    if (m_temporaryFolder.empty()) return;
    std::error_code ignored;
    fs::remove_all(m_temporaryFolder, ignored);
}

PluginPackage::PluginPackage(PluginPackage&& other) noexcept
    : m_library(std::move(other.m_library)), m_temporaryFolder(std::move(other.m_temporaryFolder)) {
    other.m_temporaryFolder.clear();
}

std::string PluginPackage::open(const std::string& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
        for (const auto& plugin : fs::directory_iterator(path, error)) {
            const fs::path folder = plugin.path() / kBuildResources / platformFolder();
            if (!fs::is_directory(folder, error)) continue;
            for (const auto& file : fs::directory_iterator(folder, error)) {
                if (file.is_regular_file(error)) {
                    m_library = file.path().string();
                    return "";
                }
            }
        }
        return path + ": no library in <Name>/" + kBuildResources + "/" + platformFolder() + "/";
    }
    if (isZipArchive(path)) return unpack(path);
    m_library = path;  // a plain library
    return "";
}

std::string PluginPackage::unpack(const std::string& archivePath) {
    const ZipFunctions& zip = zipFunctions();
    if (!zip.failure.empty()) return archivePath + ": " + zip.failure;
    int status = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip.open(archivePath.c_str(), ZIP_RDONLY, &status));
    if (!archive) return archivePath + ": not a readable plugin archive (libzip error " + std::to_string(status) + ")";
    const zip_int64_t count = zip.entryCount(archive.get(), 0);
    zip_int64_t chosen = -1;
    std::string fileName;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entry = zip.entryName(archive.get(), static_cast<zip_uint64_t>(i), 0);
        const std::string name = entry ? entry : "";
        if (unsafeEntry(name)) return archivePath + ": refuses the unsafe entry \"" + name + "\"";
        const std::vector<std::string> parts = pathParts(name);
        if (chosen < 0 && isPlatformLibrary(parts)) {
            chosen = i;
            fileName = parts[3];
        }
    }
    if (chosen < 0) {
        return archivePath + ": no library in <Name>/" + kBuildResources + "/" + platformFolder() + "/";
    }
    std::error_code error;
    std::string folder = (fs::temp_directory_path(error) / "zel-plugin-XXXXXX").string();
    if (error || !::mkdtemp(folder.data())) return archivePath + ": cannot make a temporary folder";
    m_temporaryFolder = folder;
    const std::string library = (fs::path(folder) / fileName).string();
    zip_file_t* file = zip.openEntry(archive.get(), static_cast<zip_uint64_t>(chosen), 0);
    if (!file) return archivePath + ": cannot read \"" + fileName + "\"";
    std::ofstream out(library, std::ios::binary);
    char buffer[1 << 16];
    zip_int64_t read = 0;
    while ((read = zip.read(file, buffer, sizeof buffer)) > 0) out.write(buffer, read);
    zip.closeEntry(file);
    out.close();
    if (read < 0 || !out) return archivePath + ": cannot unpack \"" + fileName + "\"";
    m_library = library;
    return "";
}

}  // namespace ZEL::ZELHost::detail
