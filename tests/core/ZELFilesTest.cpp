// Files read and written through descriptors: an input is answered only when read whole as the file
// it opened was, and an output is put in place only when every byte of it was written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ZELFiles.h"

using namespace ZEL;
namespace fs = std::filesystem;

namespace {

class Folder {
public:
    Folder() {
        char pattern[] = "/tmp/zelfilesXXXXXX";
        m_root = ::mkdtemp(pattern);
    }
    ~Folder() { fs::remove_all(m_root); }
    std::string path(const std::string& name) const { return (m_root / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return contentOf(path(name)); }
    static std::string contentOf(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // The names of the files in the folder, but for `except`.
    std::vector<std::string> others(const std::vector<std::string>& except) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_root)) {
            const std::string name = entry.path().filename().string();
            if (std::find(except.begin(), except.end(), name) == except.end()) names.push_back(name);
        }
        return names;
    }

private:
    fs::path m_root;
};

std::string readAll(std::istream& stream, std::size_t piece) {
    std::string bytes;
    std::string chunk(piece, '\0');
    while (stream.read(chunk.data(), static_cast<std::streamsize>(piece)) || stream.gcount() > 0)
        bytes.append(chunk.data(), static_cast<std::size_t>(stream.gcount()));
    return bytes;
}

const std::string kContent = std::string(200000, 'a') + "the end";

}  // namespace

// What happens to the file between its opening and the end of the reading decides the answer.
TEST(ZELFiles_Input, AnsweredOnlyWhenReadWholeAsOpened) {
    struct Case {
        const char* name;
        std::function<void(const Folder&)> meanwhile;  // runs after the first 1000 bytes were read
        bool whole;  // when whole, the reading gives the file as it was
    } cases[] = {
        {"nothing happens", [](const Folder&) {}, true},
        {"cut short", [](const Folder& f) { fs::resize_file(f.path("file"), 5000); }, false},
        {"grown", [](const Folder& f) { std::ofstream(f.path("file"), std::ios::app) << "more"; }, false},
        {"changed in place, same size",
         [](const Folder& f) {
             std::fstream(f.path("file"), std::ios::in | std::ios::out | std::ios::binary).seekp(10) << 'X';
             const timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};  // whatever the clock's granularity
             ::utimensat(AT_FDCWD, f.path("file").c_str(), times, 0);
         },
         false},
        {"replaced under its name",  // the opened file is still read, and read whole
         [](const Folder& f) {
             f.write("other", "another file");
             fs::rename(f.path("other"), f.path("file"));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        folder.write("file", kContent);
        ZELInputFile input(folder.path("file").c_str());
        ASSERT_TRUE(input.stream());
        EXPECT_FALSE(input.sizedByContent());
        std::string bytes(1000, '\0');
        input.stream().read(bytes.data(), 1000);
        c.meanwhile(folder);
        bytes += readAll(input.stream(), 70000);
        EXPECT_EQ(input.readAsOpened(), c.whole);
        if (c.whole) {
            EXPECT_TRUE(bytes == kContent) << bytes.size() << " bytes read";
        }
    }
}

TEST(ZELFiles_Input, AReadingStoppedShortIsNotWhole) {
    Folder folder;
    folder.write("file", kContent);
    ZELInputFile input(folder.path("file").c_str());
    std::string bytes(kContent.size() - 1, '\0');
    input.stream().read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_FALSE(input.readAsOpened());
}

// Files whose reported size says nothing of their content are read to their end.
TEST(ZELFiles_Input, FilesSizedByTheirContent) {
    Folder folder;
    folder.write("empty", "");
    std::vector<std::string> paths = {folder.path("empty")};
    for (const char* system : {"/proc/version", "/sys/kernel/mm/transparent_hugepage/enabled"})
        if (fs::exists(system)) paths.push_back(system);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ZELInputFile input(path.c_str());
        EXPECT_TRUE(input.sizedByContent());
        EXPECT_TRUE(input.isRegular());
        const std::string bytes = readAll(input.stream(), 100);
        EXPECT_FALSE(bytes.empty() && path != folder.path("empty"));
        EXPECT_EQ(bytes, Folder::contentOf(path));
        EXPECT_TRUE(input.readAsOpened());
    }
}

TEST(ZELFiles_Input, PipesEndWhereTheyEnd) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(::write(ends[1], kContent.data(), kContent.size()), ssize_t(kContent.size()));
        ::close(ends[1]);
    });
    ZELInputFile input(("/proc/self/fd/" + std::to_string(ends[0])).c_str());
    EXPECT_TRUE(input.sizedByContent());
    EXPECT_FALSE(input.isRegular());
    EXPECT_TRUE(readAll(input.stream(), 100000) == kContent + kContent + kContent);
    writer.join();
    ::close(ends[0]);
    EXPECT_TRUE(input.readAsOpened());
}

TEST(ZELFiles_Input, WhatCannotBeReadFailsAtOnce) {
    Folder folder;
    for (const std::string& path : {folder.path("missing"), folder.path(""), std::string()}) {
        SCOPED_TRACE(path);
        ZELInputFile input(path.empty() ? nullptr : path.c_str());
        EXPECT_FALSE(input.stream());
        EXPECT_FALSE(input.readAsOpened());
    }
}

// A seek to the end and back (how the block-cipher decryption measures its input) reads on from
// the caller's position, past what was read ahead.
TEST(ZELFiles_Input, SeeksCountFromTheCallersPosition) {
    Folder folder;
    folder.write("file", kContent);
    ZELInputFile input(folder.path("file").c_str());
    char first[10];
    input.stream().read(first, 10);
    const std::streampos start = input.stream().tellg();
    EXPECT_EQ(start, std::streampos(10));
    input.stream().seekg(0, std::ios::end);
    EXPECT_EQ(input.stream().tellg(), std::streampos(kContent.size()));
    input.stream().seekg(start);
    EXPECT_TRUE(readAll(input.stream(), 4096) == kContent.substr(10));
    EXPECT_TRUE(input.readAsOpened());
}

// ---- mapped reading -----------------------------------------------------------------------------

namespace {

constexpr std::size_t kWindow = ZELDescriptorBuffer::kWindowSize;

std::string randomContent(std::size_t size) {
    std::mt19937 generator(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator());
    return bytes;
}

// The rest of the input, taken as the cipher loops take it: lent pieces where the buffer lends
// them, read pieces where it does not.
std::string lendOrRead(std::istream& in, std::size_t piece, std::size_t unit, std::size_t* lent) {
    std::string bytes;
    std::string chunk(piece, '\0');
    for (;;) {
        const ZELLentBytes view = lendBytes(in, piece, unit);
        if (view.length > 0) {
            EXPECT_LE(view.length, piece);
            EXPECT_EQ(view.length % unit, 0u);
            bytes.append(view.bytes, view.length);
            *lent += view.length;
            continue;
        }
        in.read(chunk.data(), static_cast<std::streamsize>(piece));
        if (in.gcount() == 0) return bytes;
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
}

}  // namespace

// Regular files lend their bytes from windows; whatever the size against the window and wherever the
// reading starts, lent and read bytes make the file, and most of it comes without a copy.
TEST(ZELFiles_Mapped, LentAndReadBytesMakeTheWholeFile) {
    Folder folder;
    for (const std::size_t size : {std::size_t{1}, std::size_t{4095}, kWindow - 1, kWindow, kWindow + 1,
                                   2 * kWindow + 17}) {
        const std::string content = randomContent(size);
        folder.write("file", content);
        for (const std::size_t start : {std::size_t{0}, std::size_t{10}}) {
            if (start >= size) continue;
            SCOPED_TRACE("size " + std::to_string(size) + ", from " + std::to_string(start));
            ZELInputFile input(folder.path("file").c_str());
            std::string bytes(start, '\0');  // read first: the lending starts where the reading is
            input.stream().read(bytes.data(), static_cast<std::streamsize>(start));
            std::size_t lent = 0;
            const std::size_t piece = 256 * 1024;
            bytes += lendOrRead(input.stream(), piece, 16, &lent);
            EXPECT_TRUE(bytes == content) << bytes.size() << " bytes";
            // Read: the piece after what was read ahead, a piece where a window ends inside a unit,
            // and the tail.
            const std::size_t readPieces = start > 0 ? 1 + size / kWindow : 0;
            EXPECT_GE(lent + readPieces * piece + 16, size - start);
            EXPECT_TRUE(input.readAsOpened());
        }
        ZELInputFile input(folder.path("file").c_str());  // plain reads in odd pieces
        EXPECT_TRUE(readAll(input.stream(), 100003) == content);
        EXPECT_TRUE(input.readAsOpened());
    }
}

// Pipes, devices and files sized by their content are read, never lent.
TEST(ZELFiles_Mapped, OnlyRegularFilesOfKnownSizeLend) {
    Folder folder;
    folder.write("empty", "");
    for (const std::string& path : {folder.path("empty"), std::string("/proc/version"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        ZELInputFile input(path.c_str());
        EXPECT_EQ(lendBytes(input.stream(), 4096, 16).length, 0u);
    }
}

// A file cut short while a window of it is lent: the lost pages read as zeros instead of ending the
// process, and the reading is not whole.
TEST(ZELFiles_Mapped, AFileCutShortUnderAWindowFailsTheReading) {
    Folder folder;
    const std::string content = randomContent(2 * kWindow + 5);
    folder.write("file", content);
    ZELInputFile input(folder.path("file").c_str());
    const ZELLentBytes view = lendBytes(input.stream(), 1 << 20, 16);
    ASSERT_EQ(view.length, std::size_t{1} << 20);
    fs::resize_file(folder.path("file"), 1000);
    const std::string seen(view.bytes, view.length);  // touches every lost page
    EXPECT_EQ(seen.substr(0, 1000), content.substr(0, 1000));
    EXPECT_EQ(seen.find_first_not_of('\0', 4096), std::string::npos);
    std::size_t lent = 0;
    lendOrRead(input.stream(), 1 << 20, 16, &lent);
    EXPECT_FALSE(input.readAsOpened());
}

// The handler that guards the windows leaves every other bus error to the one it replaced: to a
// handler of the program's, or to the default action, which ends the process. A handler put in
// place after it stops the mapping: files are read instead. Each case runs in a new process.
namespace {

std::atomic<int> g_programFaults{0};

void programHandler(int, siginfo_t* info, void*) {
    ++g_programFaults;
    const auto page = reinterpret_cast<std::uintptr_t>(info->si_addr) & ~std::uintptr_t{4095};
    ::mmap(reinterpret_cast<void*>(page), 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
}

void installProgramHandler() {
    struct sigaction action {};
    action.sa_sigaction = programHandler;
    action.sa_flags = SA_SIGINFO;
    ::sigaction(SIGBUS, &action, nullptr);
}

// Reads a file through the mapping (which installs the guard) and answers whether it was lent.
bool readMapped(const Folder& folder) {
    folder.write("mapped", kContent);
    ZELInputFile input(folder.path("mapped").c_str());
    std::size_t lent = 0;
    return lendOrRead(input.stream(), 4096, 16, &lent) == kContent && input.readAsOpened() && lent > 0;
}

// A bus error of the program's own: a mapping of a file cut short, touched.
char touchLostPage(const Folder& folder) {
    folder.write("own", std::string(3 * 4096, 'x'));
    const int descriptor = ::open(folder.path("own").c_str(), O_RDONLY);
    auto* bytes = static_cast<volatile char*>(::mmap(nullptr, 3 * 4096, PROT_READ, MAP_SHARED, descriptor, 0));
    ::close(descriptor);
    fs::resize_file(folder.path("own"), 100);
    return bytes[2 * 4096];
}

bool diedOfTheBusError(int status) {
    // A sanitizer's handler, when it was the one replaced, reports the signal and exits.
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

}  // namespace

TEST(ZELFiles_MappedDeathTest, OtherBusErrorsGoToTheHandlerReplaced) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            Folder folder;
            installProgramHandler();
            if (!readMapped(folder)) std::_Exit(2);
            touchLostPage(folder);
            std::_Exit(g_programFaults == 1 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            Folder folder;
            if (!readMapped(folder)) std::_Exit(2);
            touchLostPage(folder);
            std::_Exit(0);
        },
        diedOfTheBusError, "");
    EXPECT_EXIT(
        {
            Folder folder;
            if (!readMapped(folder)) std::_Exit(2);
            installProgramHandler();
            folder.write("later", kContent);
            ZELInputFile input(folder.path("later").c_str());
            std::size_t lent = 0;
            const bool read = lendOrRead(input.stream(), 4096, 16, &lent) == kContent && input.readAsOpened();
            std::_Exit(read && lent == 0 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- output -------------------------------------------------------------------------------------

// Written beside the output under a recognisable name, put in place by commit() only; writes of
// any size arrive in order.
TEST(ZELFiles_Output, WrittenBesideAndPutInPlaceByCommit) {
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an existing file" : "a new file");
        Folder folder;
        if (existing) {
            folder.write("out", "old content");
            ::chmod(folder.path("out").c_str(), 0640);
        }
        {
            ZELOutputFile output(folder.path("out").c_str());
            ASSERT_TRUE(output.stream());
            const std::string temporary = fs::path(output.temporaryPath()).filename().string();
            EXPECT_EQ(fs::path(output.temporaryPath()).parent_path(), fs::path(folder.path("out")).parent_path());
            EXPECT_EQ(temporary.rfind(".out.zel-", 0), 0u) << temporary;
            EXPECT_EQ(temporary.size(), std::string(".out.zel-XXXXXX").size());
            output.stream() << "ab";
            output.stream().write(kContent.data(), static_cast<std::streamsize>(kContent.size()));
            output.stream() << 'z';
            EXPECT_EQ(folder.read("out"), existing ? "old content" : "");  // nothing in place yet
            EXPECT_TRUE(output.commit());
        }
        EXPECT_TRUE(folder.read("out") == "ab" + kContent + "z");
        EXPECT_EQ(folder.others({"out"}), std::vector<std::string>{});
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(fs::status(folder.path("out")).permissions(),
                  static_cast<fs::perms>(existing ? 0640 : 0666 & ~mask));
    }
}

TEST(ZELFiles_Output, NotCommittedLeavesTheOutputAsItWas) {
    Folder folder;
    folder.write("out", "old content");
    {
        ZELOutputFile output(folder.path("out").c_str());
        output.stream().write(kContent.data(), static_cast<std::streamsize>(kContent.size()));
    }
    EXPECT_EQ(folder.read("out"), "old content");
    EXPECT_EQ(folder.others({"out"}), std::vector<std::string>{});
}

// The file a symbolic link leads to is replaced; the link stays.
TEST(ZELFiles_Output, ALinkStaysALink) {
    Folder folder;
    folder.write("target", "old");
    fs::create_symlink(folder.path("target"), folder.path("link"));
    ZELOutputFile output(folder.path("link").c_str());
    output.stream() << "new";
    EXPECT_TRUE(output.commit());
    EXPECT_TRUE(fs::is_symlink(folder.path("link")));
    EXPECT_EQ(folder.read("target"), "new");
}

TEST(ZELFiles_Output, DevicesAreWrittenDirectlyAndAFailedWriteFailsTheCommit) {
    ZELOutputFile sink("/dev/null");
    EXPECT_EQ(sink.temporaryPath(), "");
    sink.stream() << kContent;
    EXPECT_TRUE(sink.commit());
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    ZELOutputFile full("/dev/full");
    full.stream().write(kContent.data(), static_cast<std::streamsize>(kContent.size()));
    EXPECT_FALSE(full.stream());
    EXPECT_FALSE(full.commit());
}

TEST(ZELFiles_Output, WhatCannotBeWrittenIsRefusedAtOnce) {
    Folder folder;
    folder.write("file", "x");
    fs::create_directory(folder.path("folder"));
    for (const std::string& path : {folder.path("folder"), folder.path("missing/out"), folder.path("file/out")}) {
        SCOPED_TRACE(path);
        ZELOutputFile output(path.c_str());
        EXPECT_FALSE(output.stream());
        EXPECT_FALSE(output.commit());
    }
    EXPECT_EQ(folder.others({"file", "folder"}), std::vector<std::string>{});
}

// The temporary name fits the file system's limit whatever the output's name.
TEST(ZELFiles_Output, TheLongestNamesStillGetATemporaryFile) {
    Folder folder;
    const std::string name(NAME_MAX, 'n');
    ZELOutputFile output(folder.path(name).c_str());
    output.stream() << "long";
    EXPECT_TRUE(output.commit());
    EXPECT_EQ(folder.read(name), "long");
}
