// PluginArchive.cpp: plugin packages (ZIP archives through libzip, or folders).
#include "internal/PluginArchive.h"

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

// The folder between a plugin's own folder and the platform folder, on disk and inside archives.
constexpr const char* kBuildResources = "Build Resources";

// Splits on every '/' and keeps empty parts. "a//b/" gives ["a", "", "b", ""], and an empty name
// gives [""].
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
    // An entry is refused when it is empty, starts with '/', contains a backslash, or has any ".."
    // part. "x/../y" is refused, while "x/..y" passes.
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return true;
    for (const std::string& part : pathParts(name)) {
        if (part == "..") return true;
    }
    return false;
}

// <Name>/Build Resources/<platform>/<file>
bool isPlatformLibrary(const std::vector<std::string>& parts) {
    // Exactly four parts with the middle two fixed, for example "Foo/Build Resources/Linux
    // x86-64/libfoo.so" on x86-64. A directory entry such as "Foo/Build Resources/Linux x86-64/"
    // has an empty last part and does not match.
    return parts.size() == 4 && !parts[0].empty() && parts[1] == kBuildResources && parts[2] == platformFolder() &&
           !parts[3].empty();
}

// The file is judged by content, not extension: the first four bytes must be the ZIP local file
// header signature. A file shorter than four bytes or unreadable gives false.
bool isZipArchive(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, sizeof magic);
    return in.gcount() == 4 && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4;
}

// zip_discard closes the archive without writing anything back, which suits an archive opened
// read-only.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

}  // namespace

// The architecture is chosen at compile time. Any architecture not matched above falls through to
// the last name.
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

// Only an unpacked archive leaves a folder to delete. Removal errors are swallowed, since a
// destructor has no way to report them.
PluginPackage::~PluginPackage() {
    if (m_temporaryFolder.empty()) return;
    std::error_code ignored;
    fs::remove_all(m_temporaryFolder, ignored);
}

// The source's folder is cleared so that only the moved-to package deletes it.
PluginPackage::PluginPackage(PluginPackage&& other) noexcept
    : m_library(std::move(other.m_library)), m_temporaryFolder(std::move(other.m_temporaryFolder)) {
    other.m_temporaryFolder.clear();
}

// Returns an empty string on success and a message otherwise. A folder is searched as
// <plugin>/Build Resources/<platform>/, and the first regular file met becomes the library.
// Directory iteration order is unspecified, so with several candidates any one of them may win.
std::string PluginPackage::open(const std::string& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
        for (const auto& plugin : fs::directory_iterator(path, error)) {
            const fs::path folder = plugin.path() / kBuildResources / platformFolder();
            // Errors go into error rather than throwing, so an unreadable folder is just skipped.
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
    // Anything that is neither a folder nor a ZIP is taken as the library itself, without further
    // checks.
    if (isZipArchive(path)) return unpack(path);
    m_library = path;  // a plain library
    return "";
}

// Every entry is checked before anything is written, so one unsafe entry anywhere refuses the
// whole archive, even if that entry would not have been chosen.
std::string PluginPackage::unpack(const std::string& archivePath) {
    int status = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(archivePath.c_str(), ZIP_RDONLY, &status));
    if (!archive) return archivePath + ": not a readable plugin archive (libzip error " + std::to_string(status) + ")";
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    zip_int64_t chosen = -1;
    std::string fileName;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entry = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        // A name libzip cannot give becomes empty, which unsafeEntry refuses.
        const std::string name = entry ? entry : "";
        if (unsafeEntry(name)) return archivePath + ": refuses the unsafe entry \"" + name + "\"";
        const std::vector<std::string> parts = pathParts(name);
        // The first entry that matches wins; later matches are ignored.
        if (chosen < 0 && isPlatformLibrary(parts)) {
            chosen = i;
            fileName = parts[3];
        }
    }
    if (chosen < 0) {
        return archivePath + ": no library in <Name>/" + kBuildResources + "/" + platformFolder() + "/";
    }
    std::error_code error;
    // mkdtemp replaces the trailing XXXXXX in place, which is why the string's own writable buffer
    // is passed.
    std::string folder = (fs::temp_directory_path(error) / "zel-plugin-XXXXXX").string();
    if (error || !::mkdtemp(folder.data())) return archivePath + ": cannot make a temporary folder";
    // Recorded before extraction, so the destructor removes the folder even when a later step
    // fails.
    m_temporaryFolder = folder;
    const std::string library = (fs::path(folder) / fileName).string();
    zip_file_t* file = zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(chosen), 0);
    if (!file) return archivePath + ": cannot read \"" + fileName + "\"";
    std::ofstream out(library, std::ios::binary);
    char buffer[1 << 16];
    // zip_fread gives the byte count, 0 at the end and a negative value on error. read keeps its
    // last value, so a read error is seen after the loop.
    zip_int64_t read = 0;
    while ((read = zip_fread(file, buffer, sizeof buffer)) > 0) out.write(buffer, read);
    zip_fclose(file);
    out.close();
    // On failure m_library stays unset, so the caller gets only the message.
    if (read < 0 || !out) return archivePath + ": cannot unpack \"" + fileName + "\"";
    m_library = library;
    return "";
}

}  // namespace ZEL::ZELHost::detail
