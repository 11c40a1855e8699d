// Inputs as zel checks them before a plugin reads them, and the temporary folders of zel's jobs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Zel.h"

namespace zel {

namespace {

constexpr const char* kStandardInput = "/dev/stdin";

// Reads the file `from` to its end into the new file `to`.
void copyToFile(int from, const std::string& fromName, const std::string& to) {
    const int descriptor = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) failed("cannot copy " + fromName + " to " + to + ": " + reason());
    std::vector<char> chunk(1u << 20);
    ssize_t got = 0;
    while ((got = ::read(from, chunk.data(), chunk.size())) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(descriptor);
            failed("cannot read " + fromName + ": " + reason(error));
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t now = ::write(descriptor, chunk.data() + written, static_cast<std::size_t>(got - written));
            if (now < 0 && errno == EINTR) continue;
            if (now < 0) {
                const int error = errno;
                ::close(descriptor);
                failed("cannot copy " + fromName + " to " + to + ": " + reason(error));
            }
            written += now;
        }
    }
    if (::close(descriptor) != 0) failed("cannot copy " + fromName + " to " + to + ": " + reason());
}

bool sameStatus(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

// A regular file is opened to learn whether it can be read; anything else (a FIFO, a device) only
// has its permissions checked, since opening a FIFO would release its waiting writer into a pipe
// that is closed again at once.
Input::Input(const std::string& name, bool needsSeeking) : m_name(name) {
    const bool standardInput = name == "-";
    m_path = standardInput ? kStandardInput : name;
    if (standardInput ? ::fstat(STDIN_FILENO, &m_status) != 0 : ::stat(name.c_str(), &m_status) != 0)
        failed(shownName() + ": " + reason());
    if (S_ISDIR(m_status.st_mode)) failed(shownName() + ": is a folder, not a file");
    if (!standardInput) {
        if (regular()) {
            const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
            if (descriptor < 0) failed(name + ": " + reason());
            ::close(descriptor);
        } else if (::access(name.c_str(), R_OK) != 0) {
            failed(name + ": " + reason());
        }
    }
    // Standard input that is no pipe, device or file (a socket) cannot be opened by path either.
    const bool byPath = regular() || S_ISFIFO(m_status.st_mode) || S_ISCHR(m_status.st_mode);
    if (regular() || (!needsSeeking && byPath)) return;
    if (!needsSeeking) {
        m_relay = std::make_unique<Relay>(STDIN_FILENO, Relay::Direction::toPlugin);
        m_path = m_relay->path();
        return;
    }

    m_spoolFolder = makeTemporaryFolder(temporaryRoot(), "zel-input-",
                                        "a copy of " + shownName() + " in TMPDIR (" + temporaryRoot() + ")");
    const std::string folder = m_spoolFolder;
    m_cleanUp = std::make_unique<OnInterrupt>([folder] { removeTemporaryFolder(folder); });
    m_path = m_spoolFolder + "/input";
    const int from = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) failed(name + ": " + reason());
    try {
        copyToFile(from, shownName(), m_path);
    } catch (...) {
        if (!standardInput) ::close(from);
        removeTemporaryFolder(m_spoolFolder);
        throw;
    }
    if (!standardInput) ::close(from);
    ::stat(m_path.c_str(), &m_status);
}

Input::~Input() {
    if (!m_spoolFolder.empty()) removeTemporaryFolder(m_spoolFolder);
}

std::string Input::shownName() const {
    return m_name == "-" ? "standard input" : m_name;
}

// A regular file is read once more to its end: a read error, or another length than the file has,
// is what kept the plugin from reading it whole.
std::string Input::whatWentWrong() const {
    struct stat now {};
    if (::stat(m_path.c_str(), &now) != 0) return shownName() + ": " + reason();
    if (!regular()) return "";
    if (!sameStatus(now, m_status)) return shownName() + ": changed while it was read";
    const int descriptor = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return shownName() + ": " + reason();
    std::vector<char> chunk(1u << 20);
    std::uint64_t length = 0;
    ssize_t got = 0;
    while ((got = ::read(descriptor, chunk.data(), chunk.size())) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        length += static_cast<std::uint64_t>(got);
    }
    const int error = errno;
    ::close(descriptor);
    if (got < 0) return shownName() + ": " + reason(error);
    if (length != size()) return shownName() + ": holds " + std::to_string(length) + " bytes where its size says " +
                                 std::to_string(size()) + " (changed while it was read?)";
    return "";
}

std::string temporaryRoot() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != 0 ? folder : "/tmp";
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {}, second{};
    const bool sameInode = ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
                           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return sameInode || absolutePath(a) == absolutePath(b);
}

std::string absolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

std::string makeTemporaryFolder(const std::string& folder, const std::string& prefix, const std::string& what) {
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) failed(what + ": " + reason());
    return pattern;
}

void removeTemporaryFolder(const std::string& folder) {
    const std::string doomed = folder + ".removing";
    std::error_code error;
    const std::string& gone = std::rename(folder.c_str(), doomed.c_str()) == 0 ? doomed : folder;
    std::filesystem::remove_all(gone, error);
}

std::string byteCount(std::uint64_t bytes) {
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, value < 10 && value != static_cast<int>(value) ? "%.1f %s" : "%.0f %s",
                  value, kUnits[unit]);
    return text;
}

}  // namespace zel
