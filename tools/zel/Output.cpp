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

// The path a chain of symbolic links leads to, whether or not its last link names a file that
// exists; the path itself when it is no link.
std::string followedLinks(const std::string& path) {
    std::string place = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(place.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return place;
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(place, error);
        if (error) return place;
        place = next.is_absolute() ? next.string() : (std::filesystem::path(place).parent_path() / next).string();
    }
    return place;
}

std::string folderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return absolutePath(parent.empty() ? "." : parent.string());
}

// Whether renaming a file over `existing` would keep what it is: its only link, and an owner, group
// and mode that the new file `made` could be given.
bool renameKeepsTheFile(const std::string& made, const struct stat& existing) {
    if (existing.st_nlink > 1) return false;
    if (::chown(made.c_str(), existing.st_uid, existing.st_gid) != 0) errno = 0;  // taken only when allowed
    if (::chmod(made.c_str(), existing.st_mode & 07777) != 0) return false;
    struct stat now {};
    return ::stat(made.c_str(), &now) == 0 && now.st_uid == existing.st_uid && now.st_gid == existing.st_gid &&
           (now.st_mode & 07777) == (existing.st_mode & 07777);
}

}  // namespace

Output::Output(const std::string& target) : m_target(target), m_place(target) {
    if (target == "-") {
        m_direct = true;
        return;
    }
    m_place = followedLinks(target);
    struct stat status {};
    if (::stat(m_place.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) failed(target + ": is a folder, not a file");
        // The user must be allowed to write the file itself, not only its folder. A FIFO or a device
        // only has its permissions checked: opening it could wait for a reader or wake a device.
        if (S_ISREG(status.st_mode)) {
            const int probe = ::open(m_place.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (probe < 0) failed(target + ": cannot write: " + reason());
            ::close(probe);
        } else if (::faccessat(AT_FDCWD, m_place.c_str(), W_OK, AT_EACCESS) != 0) {
            failed(target + ": cannot write: " + reason());
        }
        if (!S_ISREG(status.st_mode)) {  // a device or a FIFO is written, never replaced
            m_direct = true;
            return;
        }
    } else if (errno != ENOENT) {
        failed(target + ": " + reason());
    }
    prepareFile();
}

// The temporary folder beside the target; when its folder refuses one, an existing target is
// written in place from a temporary folder in TMPDIR.
void Output::prepareFile() {
    const std::filesystem::path place(m_place);
    const std::string folder = folderOf(m_place);
    const std::string pattern = folder + "/." + place.filename().string() + ".zel-XXXXXX";
    std::string made = pattern;
    if (::mkdtemp(made.data()) == nullptr) {
        const int error = errno;
        if (::access(m_place.c_str(), F_OK) != 0)
            failed(shownName() + ": cannot write: " + reason(error) + " (the folder " + folder + " refuses a new file)");
        m_inPlace = true;
        made = makeTemporaryFolder(temporaryRoot(), "zel-output-",
                                   shownName() + ": the folder " + folder + " refuses a temporary file (" +
                                       reason(error) + "), and TMPDIR (" + temporaryRoot() + ") does too");
    }
    m_folder = made;
    m_cleanUp = std::make_unique<OnInterrupt>([made] { removeTemporaryFolder(made); });
    m_file = m_folder + "/" + place.filename().string();
}

Output::~Output() {
    m_relay.reset();
    if (m_descriptor >= 0 && m_descriptor != STDOUT_FILENO) ::close(m_descriptor);
    m_cleanUp.reset();
    if (!m_folder.empty()) removeTemporaryFolder(m_folder);
}

std::string Output::shownName() const {
    return m_target == "-" ? "standard output" : m_target;
}

// Standard output, a device or a FIFO is opened by zel and fed through a relay, so that zel knows
// why a write failed (and the plugin never opens by path what the descriptor holds: a file's
// position and append mode, a socket).
int Output::directDescriptor() {
    if (m_descriptor >= 0) return m_descriptor;
    m_descriptor = m_target == "-" ? STDOUT_FILENO : ::open(m_place.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (m_descriptor < 0) failed(shownName() + ": cannot write: " + reason());
    return m_descriptor;
}

const std::string& Output::path() {
    if (m_direct && m_relay == nullptr) {
        m_relay = std::make_unique<Relay>(directDescriptor(), Relay::Direction::fromPlugin);
        m_file = m_relay->path();
    }
    return m_file;
}

void Output::write(const void* bytes, std::size_t size) {
    const int descriptor = m_direct ? directDescriptor()
                                    : ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) failed(shownName() + ": cannot write: " + reason());
    const bool written = writeAll(descriptor, static_cast<const char*>(bytes), size);
    const int writeError = written ? 0 : errno;
    const int closeError = !m_direct && ::close(descriptor) != 0 ? errno : 0;
    if (m_direct) finishDirect(writeError);
    if (writeError != 0 || closeError != 0)
        failed(shownName() + ": cannot write: " + reason(writeError != 0 ? writeError : closeError));
}

// The end of writing standard output, a device or a FIFO: a reader that went away ends zel as it
// ends other tools (SIGPIPE); any other write error is a failure with the system's reason.
void Output::finishDirect(int error) {
    if (m_relay != nullptr && error == 0) error = m_relay->finish();
    if (m_descriptor >= 0 && m_descriptor != STDOUT_FILENO && ::close(m_descriptor) != 0 && error == 0) error = errno;
    m_descriptor = -1;
    if (error == EPIPE) endWithSignal(SIGPIPE);
    if (error != 0) failed(shownName() + ": write error: " + reason(error));
}

void Output::explainFailure() {
    if (m_direct) finishDirect(0);
}

// The finished result copied over the target's bytes, the target's size cut to it.
void Output::writeInPlace() {
    const int from = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) failed(shownName() + ": the result is missing: " + reason());
    holdInterrupts();  // from here on the exit status says whether the output was replaced
    signalAtCommitForTests();
    const int to = ::open(m_place.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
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
    if (::close(to) != 0 && error == 0) error = errno;
    if (error != 0) failed(shownName() + ": write error: " + reason(error));
}

void Output::commit() {
    if (m_direct) return finishDirect(0);
    struct stat existing {};
    const bool replaces = ::stat(m_place.c_str(), &existing) == 0;
    if (replaces && (m_inPlace || !renameKeepsTheFile(m_file, existing))) {
        writeInPlace();
    } else {
        if (!replaces && ::chmod(m_file.c_str(), newFileMode()) != 0)
            failed(shownName() + ": the result is missing: " + reason());
        holdInterrupts();  // from here on the exit status says whether the output was replaced
        signalAtCommitForTests();
        if (::rename(m_file.c_str(), m_place.c_str()) != 0)
            failed(shownName() + ": cannot write into the folder " + folderOf(m_place) + ": " + reason());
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
