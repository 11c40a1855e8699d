#include "ZELFiles.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <linux/magic.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>

namespace ZEL {

// ---- System calls -------------------------------------------------------------------------------

namespace {

#ifdef _WIN32
// The C runtime's descriptors: 64-bit offsets, transfers of at most INT_MAX bytes, binary mode,
// and paths given in UTF-8 opened by their UTF-16 form.
using ssize_t = long long;
using FileOffset = long long;
constexpr int O_CLOEXEC = O_NOINHERIT;
constexpr int O_NOCTTY = 0;

std::wstring widePath(const char* path) {
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

int openFile(const char* path, int flags, int mode = 0) {
    const std::wstring wide = widePath(path);
    if (wide.empty()) {
        errno = ENOENT;
        return -1;
    }
    return ::_wopen(wide.c_str(), flags | O_BINARY, mode == 0 ? 0 : _S_IREAD | _S_IWRITE);
}
ssize_t readFile(int descriptor, char* bytes, std::size_t count) {
    return ::_read(descriptor, bytes, static_cast<unsigned>(std::min<std::size_t>(count, INT_MAX)));
}
ssize_t writeFile(int descriptor, const char* bytes, std::size_t count) {
    return ::_write(descriptor, bytes, static_cast<unsigned>(std::min<std::size_t>(count, INT_MAX)));
}
FileOffset seekFile(int descriptor, FileOffset offset, int from) { return ::_lseeki64(descriptor, offset, from); }
int closeFile(int descriptor) { return ::_close(descriptor); }
int statusOf(int descriptor, ZELFileStatus* status) { return ::_fstat64(descriptor, status); }
int statusOf(const char* path, ZELFileStatus* status) {
    const std::wstring wide = widePath(path);
    if (wide.empty()) {
        errno = ENOENT;
        return -1;
    }
    return ::_wstat64(wide.c_str(), status);
}
int removeFile(const char* path) { return ::_wunlink(widePath(path).c_str()); }
#else
using FileOffset = off_t;

int openFile(const char* path, int flags, int mode = 0) { return ::open(path, flags, mode); }
ssize_t readFile(int descriptor, char* bytes, std::size_t count) { return ::read(descriptor, bytes, count); }
ssize_t writeFile(int descriptor, const char* bytes, std::size_t count) { return ::write(descriptor, bytes, count); }
FileOffset seekFile(int descriptor, FileOffset offset, int from) { return ::lseek(descriptor, offset, from); }
int closeFile(int descriptor) { return ::close(descriptor); }
int statusOf(int descriptor, ZELFileStatus* status) { return ::fstat(descriptor, status); }
int statusOf(const char* path, ZELFileStatus* status) { return ::stat(path, status); }
int removeFile(const char* path) { return ::unlink(path); }
#endif

}  // namespace

// ---- Guarded windows ----------------------------------------------------------------------------

namespace {

// One slot per mapped window in use. The bus-error handler reads the slots, so they are plain
// lock-free atomics; a slot's range is written only by the thread that reads through it.
struct GuardSlot {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> cut{false};
};
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the bus-error handler needs lock-free slots");

constexpr int kGuardSlots = 64;
GuardSlot g_slots[kGuardSlots];
std::uintptr_t g_pageSize = 4096;

#ifdef _WIN32
// Files are read, not mapped: no window is ever watched.
int claimGuardSlot() { return -1; }
void* mapWindow(std::size_t, int, FileOffset) { return nullptr; }
void unmapWindow(void*, std::size_t) {}
bool ourHandlerInPlace() { return false; }
#else
struct sigaction g_replacedAction {};

// The pages of a window from the lost one on become zeros (the reading is failed anyway), so the
// faulting access completes; a fault anywhere else is the replaced handler's.
void onBusError(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardSlot& slot : g_slots) {
        const std::uintptr_t begin = slot.begin.load(), end = slot.end.load();
        if (address < begin || address >= end) continue;
        const std::uintptr_t page = address & ~(g_pageSize - 1);
        if (::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                   0) == MAP_FAILED)
            break;  // no way to go on: the fault ends the process as it would have
        slot.cut.store(true);
        errno = savedErrno;
        return;
    }
    errno = savedErrno;
    if (g_replacedAction.sa_flags & SA_SIGINFO) {
        g_replacedAction.sa_sigaction(signal, info, context);
    } else if (g_replacedAction.sa_handler != SIG_DFL && g_replacedAction.sa_handler != SIG_IGN) {
        g_replacedAction.sa_handler(signal);
    } else {
        // The default action: with the handler gone, the faulting access faults again and ends the
        // process by the signal.
        ::sigaction(SIGBUS, &g_replacedAction, nullptr);
    }
}

bool ourHandlerInPlace() {
    struct sigaction current {};
    return ::sigaction(SIGBUS, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
           current.sa_sigaction == onBusError;
}

// Installed once per process. Mapping goes on only while it is in place: a handler that replaced
// it later is left alone, and files are then read instead.
bool guardInstalled() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_replacedAction);
    });
    return ourHandlerInPlace();
}

int claimGuardSlot() {
    if (!guardInstalled()) return -1;
    for (int i = 0; i < kGuardSlots; ++i) {
        bool expected = false;
        if (g_slots[i].taken.compare_exchange_strong(expected, true)) {
            g_slots[i].cut.store(false);
            return i;
        }
    }
    return -1;
}

void* mapWindow(std::size_t length, int descriptor, FileOffset start) {
    void* window = ::mmap(nullptr, length, PROT_READ, MAP_SHARED | MAP_POPULATE, descriptor, start);
    return window == MAP_FAILED ? nullptr : window;
}

void unmapWindow(void* window, std::size_t length) { ::munmap(window, length); }
#endif

void watchRange(int slot, const char* begin, std::size_t length) {
    g_slots[slot].end.store(0);
    g_slots[slot].begin.store(reinterpret_cast<std::uintptr_t>(begin));
    g_slots[slot].end.store(reinterpret_cast<std::uintptr_t>(begin) + length);
}

void unwatchRange(int slot) {
    g_slots[slot].end.store(0);
    g_slots[slot].begin.store(0);
}

}  // namespace

// ---- ZELDescriptorBuffer ------------------------------------------------------------------------

ZELDescriptorBuffer::ZELDescriptorBuffer() = default;

ZELDescriptorBuffer::~ZELDescriptorBuffer() {
    releaseWindow();
    if (m_guard >= 0) g_slots[m_guard].taken.store(false);
}

bool ZELDescriptorBuffer::failed() const {
    return m_failed || (m_window != nullptr && g_slots[m_guard].cut.load());
}

void ZELDescriptorBuffer::fail() {
    m_failed = true;
    m_error = errno;
}

std::streamsize ZELDescriptorBuffer::readSome(char* bytes, std::size_t count) {
    for (;;) {
        const ssize_t got = readFile(m_descriptor, bytes, count);
        if (got >= 0) return got;
        if (errno != EINTR) {
            fail();
            return -1;
        }
    }
}

bool ZELDescriptorBuffer::writeAll(const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = writeFile(m_descriptor, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail();
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// A failed write fails every later one: a job stops at its first lost byte.
bool ZELDescriptorBuffer::flushPending() {
    if (pbase() == nullptr || pptr() == pbase()) return !m_failed;
    const bool written = !m_failed && writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(m_buffer.get(), m_buffer.get() + kBufferSize);
    return written;
}

// ---- mapped reading

void ZELDescriptorBuffer::allowMapping(std::uint64_t size) {
    m_mappable = true;
    m_mappedSize = size;
}

// From the descriptor's offset on, once nothing read ahead is left in the get area.
bool ZELDescriptorBuffer::startMapping() {
    if (!m_mappable || m_failed || gptr() != egptr()) return false;
    const FileOffset position = seekFile(m_descriptor, 0, SEEK_CUR);
    if (position < 0) return false;
    m_mapped = true;
    m_nextOffset = static_cast<std::uint64_t>(position);
    return true;
}

std::uint64_t ZELDescriptorBuffer::mappedPosition() const {
    return m_window != nullptr ? m_windowOffset + static_cast<std::uint64_t>(gptr() - m_window) : m_nextOffset;
}

// A window lost to a cut-short file fails the reading for good.
void ZELDescriptorBuffer::releaseWindow() {
    if (m_window == nullptr) return;
    m_nextOffset = mappedPosition();
    if (g_slots[m_guard].cut.load()) {
        m_failed = true;
        m_error = EIO;
    }
    unwatchRange(m_guard);
    unmapWindow(m_window, m_windowLength);
    m_window = nullptr;
    setg(nullptr, nullptr, nullptr);
}

void ZELDescriptorBuffer::stopMapping(std::uint64_t position) {
    m_mapped = false;
    m_mappable = false;
    if (seekFile(m_descriptor, static_cast<FileOffset>(position), SEEK_SET) < 0) fail();
}

// The window from the page that holds the reading position; false at the end of the mapped
// bytes, or when no window could be had (the reading goes on by read(2)).
bool ZELDescriptorBuffer::mapNextWindow() {
    releaseWindow();
    const std::uint64_t position = m_nextOffset;
    if (m_failed || position >= m_mappedSize) return false;
    if (m_guard < 0) m_guard = claimGuardSlot();
    const std::uint64_t start = position & ~static_cast<std::uint64_t>(g_pageSize - 1);
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, m_mappedSize - start));
    void* window = m_guard >= 0 && ourHandlerInPlace()
                       ? mapWindow(length, m_descriptor, static_cast<FileOffset>(start))
                       : nullptr;
    if (window == nullptr) {
        stopMapping(position);
        return false;
    }
    m_window = static_cast<char*>(window);
    m_windowLength = length;
    m_windowOffset = start;
    watchRange(m_guard, m_window, length);
    setg(m_window, m_window + (position - start), m_window + length);
    // The descriptor's offset follows the reading, as read(2) would move it: whoever watches the
    // descriptor (a progress monitor reading /proc/PID/fdinfo) sees the job advance.
    seekFile(m_descriptor, static_cast<FileOffset>(start + length), SEEK_SET);
    return true;
}

ZELLentBytes ZELDescriptorBuffer::lend(std::size_t wanted, std::size_t unit) {
    if (unit == 0 || failed() || (!m_mapped && !startMapping())) return {};
    if (gptr() == egptr() && !mapNextWindow()) return {};
    const std::size_t length = std::min<std::size_t>(wanted, static_cast<std::size_t>(egptr() - gptr())) / unit * unit;
    if (length == 0) return {};
    const ZELLentBytes lent{gptr(), length};
    gbump(static_cast<int>(length));
    return lent;
}

ZELLentBytes lendBytes(std::istream& in, std::size_t wanted, std::size_t unit) {
    auto* buffer = dynamic_cast<ZELDescriptorBuffer*>(in.rdbuf());
    if (buffer == nullptr || !in.good()) return {};
    return buffer->lend(wanted, unit);
}

// ---- reading and writing

ZELDescriptorBuffer::int_type ZELDescriptorBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (m_failed) return traits_type::eof();
    if (m_mapped) {
        if (mapNextWindow()) return traits_type::to_int_type(*gptr());
        if (m_mapped) return traits_type::eof();  // the end of the mapped bytes
    }
    return readUnderflow();
}

ZELDescriptorBuffer::int_type ZELDescriptorBuffer::readUnderflow() {
    if (m_failed) return traits_type::eof();
    if (!m_buffer) m_buffer = std::make_unique<char[]>(kBufferSize);
    const std::streamsize got = readSome(m_buffer.get(), kBufferSize);
    if (got <= 0) {
        setg(nullptr, nullptr, nullptr);
        return traits_type::eof();
    }
    setg(m_buffer.get(), m_buffer.get(), m_buffer.get() + got);
    return traits_type::to_int_type(*gptr());
}

std::streamsize ZELDescriptorBuffer::xsgetn(char* bytes, std::streamsize count) {
    std::streamsize done = std::min<std::streamsize>(count, egptr() - gptr());
    if (done > 0) {
        std::memcpy(bytes, gptr(), static_cast<std::size_t>(done));
        gbump(static_cast<int>(done));
    }
    while (done < count && !m_failed) {
        const std::streamsize wanted = count - done;
        if (!m_mapped && wanted >= static_cast<std::streamsize>(kBufferSize)) {  // straight into the caller's memory
            const std::streamsize got = readSome(bytes + done, static_cast<std::size_t>(wanted));
            if (got <= 0) break;
            done += got;
            continue;
        }
        if (traits_type::eq_int_type(underflow(), traits_type::eof())) break;
        const std::streamsize part = std::min<std::streamsize>(wanted, egptr() - gptr());
        std::memcpy(bytes + done, gptr(), static_cast<std::size_t>(part));
        gbump(static_cast<int>(part));
        done += part;
    }
    return done;
}

ZELDescriptorBuffer::int_type ZELDescriptorBuffer::overflow(int_type c) {
    if (!m_buffer) m_buffer = std::make_unique<char[]>(kBufferSize);
    if (!flushPending()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize ZELDescriptorBuffer::xsputn(const char* bytes, std::streamsize count) {
    if (m_failed) return 0;
    if (count >= static_cast<std::streamsize>(kBufferSize)) {  // straight from the caller's memory
        if (!flushPending() || !writeAll(bytes, static_cast<std::size_t>(count))) return 0;
        return count;
    }
    if (!m_buffer) m_buffer = std::make_unique<char[]>(kBufferSize);
    if (pbase() == nullptr) setp(m_buffer.get(), m_buffer.get() + kBufferSize);
    if (epptr() - pptr() < count && !flushPending()) return 0;
    std::memcpy(pptr(), bytes, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
}

int ZELDescriptorBuffer::sync() { return flushPending() ? 0 : -1; }

// Seeks the descriptor; what was read ahead is dropped (a relative seek counts from the caller's
// position) and what was written is written first.
ZELDescriptorBuffer::pos_type ZELDescriptorBuffer::seekoff(off_type offset, std::ios_base::seekdir from,
                                                           std::ios_base::openmode) {
    const pos_type failure = pos_type(off_type(-1));
    if (!flushPending()) return failure;
    if (m_mapped) {
        if (from == std::ios_base::cur && offset == 0) return pos_type(off_type(mappedPosition()));  // the window stays
        FileOffset base = 0;
        if (from == std::ios_base::cur) base = static_cast<FileOffset>(mappedPosition());
        if (from == std::ios_base::end) base = seekFile(m_descriptor, 0, SEEK_END);
        if (base < 0 || base + offset < 0) return failure;
        releaseWindow();
        m_nextOffset = static_cast<std::uint64_t>(base + offset);
        seekFile(m_descriptor, base + offset, SEEK_SET);
        return pos_type(off_type(m_nextOffset));
    }
    int whence = SEEK_SET;
    if (from == std::ios_base::cur) {
        whence = SEEK_CUR;
        offset -= egptr() - gptr();
    } else if (from == std::ios_base::end) {
        whence = SEEK_END;
    }
    const FileOffset position = seekFile(m_descriptor, static_cast<FileOffset>(offset), whence);
    if (position < 0) return failure;
    setg(nullptr, nullptr, nullptr);
    return pos_type(off_type(position));
}

ZELDescriptorBuffer::pos_type ZELDescriptorBuffer::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

// ---- ZELInputFile -------------------------------------------------------------------------------

namespace {

#ifdef _WIN32
bool sizeIsNotContent(int) { return false; }

// The C runtime tells no file identity and whole seconds only.
bool sameVersion(const ZELFileStatus& a, const ZELFileStatus& b) {
    return a.st_dev == b.st_dev && a.st_size == b.st_size && a.st_mtime == b.st_mtime;
}
#else
// File systems whose files report a size that says nothing of what reading them gives.
bool sizeIsNotContent(int descriptor) {
    struct statfs system {};
    if (::fstatfs(descriptor, &system) != 0) return false;
    return system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC;
}

bool sameVersion(const ZELFileStatus& a, const ZELFileStatus& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}
#endif

}  // namespace

ZELInputFile::ZELInputFile(const char* path) : m_stream(&m_buffer) {
    m_descriptor = path != nullptr ? openFile(path, O_RDONLY | O_CLOEXEC | O_NOCTTY) : -1;
    m_opened = m_descriptor >= 0 && statusOf(m_descriptor, &m_status) == 0 && !S_ISDIR(m_status.st_mode);
    if (!m_opened) {
        m_stream.setstate(std::ios::failbit);
        return;
    }
    m_buffer.attach(m_descriptor);
    m_sizedByContent = !S_ISREG(m_status.st_mode) || m_status.st_size == 0 || sizeIsNotContent(m_descriptor);
    if (S_ISREG(m_status.st_mode) && !m_sizedByContent)
        m_buffer.allowMapping(static_cast<std::uint64_t>(m_status.st_size));
}

ZELInputFile::~ZELInputFile() {
    if (m_descriptor >= 0) closeFile(m_descriptor);
}

bool ZELInputFile::readAsOpened() {
    m_stream.clear();
    if (!m_opened || m_buffer.failed()) return false;
    if (!S_ISREG(m_status.st_mode)) return true;  // a pipe or a device: its end is wherever it ended
    ZELFileStatus now {};
    if (statusOf(m_descriptor, &now) != 0 || !sameVersion(m_status, now)) return false;
    if (m_sizedByContent) return true;
    return m_buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in) == std::streampos(m_status.st_size);
}

// ---- ZELOutputFile ------------------------------------------------------------------------------

namespace {

constexpr char kTemporaryMark[] = ".zel-";
constexpr std::size_t kRandomLetters = 6;

#ifdef _WIN32
constexpr char kSeparators[] = "/\\";
constexpr std::size_t kNameMax = 255;
#else
constexpr char kSeparators[] = "/";
constexpr std::size_t kNameMax = NAME_MAX;
#endif

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

#ifdef _WIN32
// The path as the system names the file: absolute, in UTF-8.
std::string resolvedPath(const char* path) {
    const std::wstring wide = widePath(path);
    wchar_t* full = wide.empty() ? nullptr : ::_wfullpath(nullptr, wide.c_str(), 0);
    if (full == nullptr) return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, full, -1, nullptr, 0, nullptr, nullptr);
    std::string resolved(length > 0 ? static_cast<std::size_t>(length) : 1, '\0');
    if (length > 0) ::WideCharToMultiByte(CP_UTF8, 0, full, -1, resolved.data(), length, nullptr, nullptr);
    std::free(full);
    resolved.resize(resolved.size() - 1);
    return resolved;
}

// A file open elsewhere cannot be replaced on Windows: the move fails and the output stays as it
// was. (ReplaceFileW would keep the replaced file's security descriptor too, but may leave a file
// of its own behind when it fails.)
bool moveInPlace(const std::string& temporary, const std::string& target) {
    const std::wstring from = widePath(temporary.c_str()), to = widePath(target.c_str());
    const bool moved =
        ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!moved) errno = ::GetLastError() == ERROR_DISK_FULL ? ENOSPC : EACCES;
    return moved;
}
#else
std::string resolvedPath(const char* path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path, nullptr), &std::free);
    return real != nullptr ? std::string(real.get()) : std::string();
}

bool moveInPlace(const std::string& temporary, const std::string& target) {
    return ::rename(temporary.c_str(), target.c_str()) == 0;
}
#endif

std::string randomLetters() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string letters(kRandomLetters, ' ');
    for (char& letter : letters) letter = kLetters[pick(generator)];
    return letters;
}

}  // namespace

ZELOutputFile::ZELOutputFile(const char* path) : m_stream(&m_buffer) {
    if (path == nullptr || *path == 0 || !prepare(path)) {
        m_error = path == nullptr || *path == 0 ? ENOENT : errno;
        m_stream.setstate(std::ios::badbit);
        return;
    }
    m_buffer.attach(m_descriptor);
}

ZELOutputFile::~ZELOutputFile() { discard(); }

bool ZELOutputFile::prepare(const char* path) {
    m_target = path;
    ZELFileStatus existing {};
    if (statusOf(path, &existing) != 0) return errno == ENOENT && openTemporary(m_target, nullptr);
    if (S_ISDIR(existing.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (!S_ISREG(existing.st_mode)) {  // a device or a FIFO: written as it is
        m_descriptor = openFile(path, O_WRONLY | O_CLOEXEC | O_NOCTTY);
        return m_descriptor >= 0;
    }
    // The file the path leads to is replaced, not a symbolic link on the way; it must be one this
    // process may write, as when it was written in place.
    m_target = resolvedPath(path);
    if (m_target.empty()) return false;
    const int probe = openFile(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (probe < 0) return false;
    closeFile(probe);
    return openTemporary(m_target, &existing);
}

// Created exclusively with the mode new files get (0666 less the umask), or the mode and owner of
// the file it replaces.
bool ZELOutputFile::openTemporary(const std::string& target, const ZELFileStatus* replaced) {
    std::string name = nameOf(target);
    const std::size_t room = kNameMax - 1 - (sizeof kTemporaryMark - 1) - kRandomLetters;
    if (name.size() > room) name.resize(room);
    const std::string stem = folderOf(target) + "/." + name + kTemporaryMark;
    for (int attempt = 0; attempt < 100 && m_descriptor < 0; ++attempt) {
        m_temporary = stem + randomLetters();
        m_descriptor = openFile(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (m_descriptor < 0 && errno != EEXIST) break;
    }
    if (m_descriptor < 0) {
        m_temporary.clear();
        return false;
    }
#ifndef _WIN32
    if (replaced != nullptr) {
        // Only the superuser may give a file another owner; anyone else's output becomes theirs.
        if (::fchown(m_descriptor, replaced->st_uid, replaced->st_gid) != 0) errno = 0;
        if (::fchmod(m_descriptor, replaced->st_mode & 07777) != 0) errno = 0;
    }
#else
    (void)replaced;  // a new file takes the folder's security, as the file it replaces did
#endif
    return true;
}

bool ZELOutputFile::commit() {
    if (m_descriptor < 0) return false;
    bool done = m_stream.flush().good() && !m_buffer.failed();
    if (closeFile(m_descriptor) != 0 && done) {
        m_error = errno;
        done = false;
    }
    m_descriptor = -1;
    m_buffer.attach(-1);
    if (!m_temporary.empty()) {
        if (done && !moveInPlace(m_temporary, m_target)) {
            m_error = errno;
            done = false;
        }
        if (!done) removeFile(m_temporary.c_str());
        m_temporary.clear();
    }
    return done;
}

void ZELOutputFile::discard() {
    if (m_descriptor >= 0) closeFile(m_descriptor);
    m_descriptor = -1;
    if (!m_temporary.empty()) removeFile(m_temporary.c_str());
    m_temporary.clear();
}

}  // namespace ZEL
