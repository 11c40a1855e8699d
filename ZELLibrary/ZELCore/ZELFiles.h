// Files as the file members read and write them: through plain descriptors, large reads and writes
// going straight between the caller's memory and the system, and regular files of known size
// through read-only mappings that lend their bytes without a copy.
//
// ZELInputFile answers whether what was read is one whole version of the file it opened: the
// descriptor's file, not whatever its path names afterwards. ZELOutputFile writes a regular file
// into a temporary file beside it and puts it in place only when the whole job succeeded, so a
// failed job leaves an existing file as it was.
//
// On Windows the descriptors are the C runtime's, opened in binary mode from UTF-8 paths; files are
// read, never mapped, and an output is put in place with MoveFileExW.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace ZEL {

// What fstat tells of an open file (the 64-bit form on Windows).
#ifdef _WIN32
using ZELFileStatus = struct _stat64;
#else
using ZELFileStatus = struct stat;
#endif

// Bytes that a stream buffer lends where they lie in memory already.
struct ZELLentBytes {
    const char* bytes = nullptr;
    std::size_t length = 0;
};

// A stream buffer over a descriptor it does not own. Requests of at least its buffer's size go
// straight to read(2) and write(2); a failed system call is remembered (failed()), so that a read
// error is never taken for an end of file.
//
// A regular file of known size may instead be read through read-only mappings of one window at a
// time, from the first time its bytes are lent (lend) on: its get area is then the window itself.
// A file cut short under a mapping would end the process with a bus error where its lost pages are
// touched; a process-wide handler turns such a fault inside a window into pages of zeros and marks
// the reading failed, and passes every other bus error on to the handler it replaced.
class ZELDescriptorBuffer : public std::streambuf {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;
    // Small enough to keep a reader's resident memory low, large enough that mapping costs little.
    static constexpr std::size_t kWindowSize = 8 * 1024 * 1024;

    ZELDescriptorBuffer();
    ~ZELDescriptorBuffer() override;
    // The descriptor to read or write from now on (-1: none; every call then fails).
    void attach(int descriptor) { m_descriptor = descriptor; }
    ZELDescriptorBuffer(const ZELDescriptorBuffer&) = delete;
    ZELDescriptorBuffer& operator=(const ZELDescriptorBuffer&) = delete;

    // The descriptor's first `size` bytes may be lent from mappings; what lies beyond is then taken
    // as its end. The reading goes back to read(2) wherever a window cannot be mapped.
    void allowMapping(std::uint64_t size);
    // The next bytes, counted as read, without a copy: a whole number of `unit`s, at most `wanted`,
    // fewer at a window's end. Valid until the buffer is next read, sought or destroyed. Nothing
    // when the file cannot be mapped, while bytes read ahead wait in the get area, or when fewer
    // than `unit` bytes lie before the window's end: read them.
    ZELLentBytes lend(std::size_t wanted, std::size_t unit);

    bool failed() const;
    int error() const { return m_error; }  // the errno of the failed call

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* bytes, std::streamsize count) override;
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    std::streamsize readSome(char* bytes, std::size_t count);
    bool writeAll(const char* bytes, std::size_t count);
    bool flushPending();
    void fail();
    int_type readUnderflow();
    std::uint64_t mappedPosition() const;
    bool startMapping();
    bool mapNextWindow();
    void releaseWindow();
    void stopMapping(std::uint64_t position);

    int m_descriptor = -1;
    std::unique_ptr<char[]> m_buffer;
    bool m_failed = false;
    int m_error = 0;
    // Mapped reading: the file's first m_mappedSize bytes, the window mapped (none: m_window null,
    // the reading at m_nextOffset) and the guard slot that watches it.
    bool m_mappable = false;
    bool m_mapped = false;
    std::uint64_t m_mappedSize = 0;
    std::uint64_t m_nextOffset = 0;
    char* m_window = nullptr;
    std::size_t m_windowLength = 0;
    std::uint64_t m_windowOffset = 0;
    int m_guard = -1;
};

// What the stream's buffer lends of its next bytes (ZELDescriptorBuffer::lend); nothing for a
// stream in a failed state or over any other buffer.
ZELLentBytes lendBytes(std::istream& in, std::size_t wanted, std::size_t unit);

// A file opened for reading. stream() is in a failed state when the file could not be opened or
// is a folder. The bytes of a regular file of known size may be lent from mappings (lendBytes);
// every file can be read by read(2). Call readAsOpened() once the reading is done.
class ZELInputFile {
public:
    explicit ZELInputFile(const char* path);
    ~ZELInputFile();
    ZELInputFile(const ZELInputFile&) = delete;
    ZELInputFile& operator=(const ZELInputFile&) = delete;

    std::istream& stream() { return m_stream; }
    // Whether its length is known only at its end: pipes and devices, and regular files whose
    // reported size says nothing of their content (0, or any size on procfs and sysfs).
    bool sizedByContent() const { return m_sizedByContent; }
    bool isRegular() const { return m_opened && S_ISREG(m_status.st_mode); }
    // Whether no read failed and what was read is one whole version of the opened file: a regular
    // file of stable size read to exactly its size, unchanged (same device, inode, size and
    // modification time) from its opening to now. A file sized by content counts as read whole at
    // its end of file; a pipe or device ends wherever it ended.
    bool readAsOpened();

private:
    int m_descriptor = -1;
    bool m_opened = false;
    bool m_sizedByContent = false;
    ZELFileStatus m_status {};
    ZELDescriptorBuffer m_buffer;
    std::istream m_stream;
};

// The output of a file member. A regular file (or a name not taken yet) is written into a new
// temporary file ".<name>.zel-XXXXXX" in the same folder, created exclusively, with the mode and
// owner of the file it replaces; commit() renames it over the output. Devices and FIFOs are written
// directly. An existing output that could not be opened for writing (read-only, immutable) is
// refused as it was before, and a folder always.
class ZELOutputFile {
public:
    explicit ZELOutputFile(const char* path);
    // Not committed: the temporary file is removed; the output is as it was.
    ~ZELOutputFile();
    ZELOutputFile(const ZELOutputFile&) = delete;
    ZELOutputFile& operator=(const ZELOutputFile&) = delete;

    std::ostream& stream() { return m_stream; }
    // The temporary file being written; empty when the output is written directly.
    const std::string& temporaryPath() const { return m_temporary; }
    // Flushes and closes the file and, when every write succeeded, puts it in place. false
    // otherwise, with the temporary file removed.
    bool commit();
    // Why the output failed: the errno of the first write, close or rename that failed (ENOSPC
    // for a full file system), or of the open that refused it; 0 when none failed.
    int error() const { return m_error ? m_error : m_buffer.error(); }

private:
    bool prepare(const char* path);
    bool openTemporary(const std::string& target, const ZELFileStatus* replaced);
    void discard();

    int m_descriptor = -1;
    int m_error = 0;
    std::string m_target;
    std::string m_temporary;
    ZELDescriptorBuffer m_buffer;
    std::ostream m_stream;
};

}  // namespace ZEL
