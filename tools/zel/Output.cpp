// Outputs that never lose data: a job writes into a temporary folder beside its target, and only a
// job that succeeded puts its file in place.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "Zel.h"

namespace zel {

namespace {

// The permissions of a new file: what open(2) gives with the process's umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes all of `size` bytes; false with errno set on failure.
bool writeAll(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t now = ::write(descriptor, bytes, size);
        if (now < 0 && errno == EINTR) continue;
        if (now < 0) return false;
        bytes += now;
        size -= static_cast<std::size_t>(now);
    }
    return true;
}

}  // namespace

Output::Output(const std::string& target) : m_target(target), m_place(target) {
    m_copy = target == "-";
    if (!m_copy) {
        struct stat status {};
        if (::stat(target.c_str(), &status) == 0) {
            if (S_ISDIR(status.st_mode)) failed(target + ": is a folder, not a file");
            m_copy = !S_ISREG(status.st_mode);  // a device or a FIFO is written, never replaced
            std::error_code error;
            const auto resolved = std::filesystem::canonical(target, error);
            if (!error) m_place = resolved.string();
        }
    }
    const std::filesystem::path place(m_place);
    const std::string folder = m_copy ? temporaryRoot() : absolutePath(place.parent_path().empty() ? "." : place.parent_path().string());
    m_folder = makeTemporaryFolder(folder, m_copy ? "zel-output-" : "." + place.filename().string() + ".zel-",
                                   shownName() + ": cannot write");
    const std::string made = m_folder;
    m_cleanUp = std::make_unique<OnInterrupt>([made] { removeTemporaryFolder(made); });
    m_file = m_folder + "/" + (m_copy ? "output" : place.filename().string());
}

Output::~Output() {
    m_cleanUp.reset();
    if (!m_folder.empty()) removeTemporaryFolder(m_folder);
}

std::string Output::shownName() const {
    return m_target == "-" ? "standard output" : m_target;
}

void Output::write(const void* bytes, std::size_t size) {
    const int descriptor = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) failed(shownName() + ": cannot write: " + reason());
    const bool written = writeAll(descriptor, static_cast<const char*>(bytes), size);
    const int error = errno;
    if (::close(descriptor) != 0 || !written) failed(shownName() + ": cannot write: " + reason(written ? errno : error));
}

void Output::commit() {
    if (m_copy) {
        const bool standardOutput = m_target == "-";
        const int from = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
        if (from < 0) failed(shownName() + ": the result is missing: " + reason());
        const int to = standardOutput ? STDOUT_FILENO : ::open(m_place.c_str(), O_WRONLY | O_CLOEXEC);
        if (to < 0) {
            const int error = errno;
            ::close(from);
            failed(shownName() + ": cannot write: " + reason(error));
        }
        std::vector<char> chunk(1u << 20);
        ssize_t got = 0;
        int error = 0;
        while (error == 0 && (got = ::read(from, chunk.data(), chunk.size())) != 0) {
            if (got < 0) error = errno == EINTR ? 0 : errno;
            else if (!writeAll(to, chunk.data(), static_cast<std::size_t>(got))) error = errno;
        }
        ::close(from);
        if (!standardOutput && ::close(to) != 0 && error == 0) error = errno;
        if (error == EPIPE && standardOutput) endWithSignal(SIGPIPE);
        if (error != 0) failed(shownName() + ": write error: " + reason(error));
    } else {
        struct stat existing {};
        const bool replaces = ::stat(m_place.c_str(), &existing) == 0;
        if (::chmod(m_file.c_str(), replaces ? existing.st_mode & 07777 : newFileMode()) != 0)
            failed(shownName() + ": the result is missing: " + reason());
        // Only the superuser may give the file the replaced one's owner; anyone else's stays theirs.
        if (replaces && ::chown(m_file.c_str(), existing.st_uid, existing.st_gid) != 0) errno = 0;
        holdInterrupts();  // from here on the exit status says whether the output was replaced
        signalAtCommitForTests();
        if (::rename(m_file.c_str(), m_place.c_str()) != 0) failed(shownName() + ": " + reason());
    }
    m_cleanUp.reset();
    removeTemporaryFolder(m_folder);
    m_folder.clear();
}

bool Output::outOfSpace(std::uint64_t needed) const {
    struct statvfs space {};
    if (::statvfs(m_folder.c_str(), &space) != 0) return false;
    const std::uint64_t available = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
    struct stat partial {};
    const std::uint64_t held =
        ::stat(m_file.c_str(), &partial) == 0 ? static_cast<std::uint64_t>(partial.st_blocks) * 512 : 0;
    return needed == 0 ? available == 0 : available + held < needed;
}

}  // namespace zel
