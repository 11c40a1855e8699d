// The Windows form of the file members: UTF-8 names, binary bytes, an output put in place only by
// commit, and an output that another program holds open left as it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ZELFiles.h"

using namespace ZEL;

namespace {

namespace fs = std::filesystem;

// Every byte value, with the line ends and the end-of-file byte that text mode would change.
const std::string kBinary = [] {
    std::string bytes = "\r\n\x1a\n\r";
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}();

class ZELFilesWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / fs::u8path("zel-files-" + std::to_string(::GetCurrentProcessId()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // A path in the folder, in UTF-8 as the plugins pass it.
    std::string path(const std::string& name) const { return (m_folder / fs::u8path(name)).u8string(); }
    std::string folder() const { return m_folder.u8string(); }
    static std::string contents(const std::string& utf8Path) {
        std::ifstream in(fs::u8path(utf8Path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void write(const std::string& utf8Path, const std::string& bytes) {
        std::ofstream(fs::u8path(utf8Path), std::ios::binary) << bytes;
    }
    // The names in the folder, one a line.
    std::string entries() const {
        std::string names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
            names += entry.path().filename().u8string() + "\n";
        return names;
    }

  private:
    fs::path m_folder;
};

}  // namespace

TEST_F(ZELFilesWindows, AUtf8NamedOutputIsWrittenBesideAndPutInPlaceByCommit) {
    const std::string target = path("d\xc3\xa9j\xc3\xa0 \xd0\xb4\xd0\xb0\xd0\xbd\xd0\xbd\xd1\x8b\xd0\xb5.bin");
    write(target, "old");
    ZELOutputFile output(target.c_str());
    ASSERT_TRUE(output.stream().good());
    EXPECT_FALSE(output.temporaryPath().empty());
    output.stream().write(kBinary.data(), static_cast<std::streamsize>(kBinary.size()));
    EXPECT_EQ(contents(target), "old");  // nothing replaced before the commit
    ASSERT_TRUE(output.commit());
    EXPECT_EQ(contents(target), kBinary);
    EXPECT_EQ(entries(), fs::u8path(target).filename().u8string() + "\n");  // the temporary file became the output
}

TEST_F(ZELFilesWindows, NotCommittedLeavesTheOutputAsItWas) {
    const std::string target = path("kept.bin");
    write(target, "as it was");
    {
        ZELOutputFile output(target.c_str());
        output.stream() << "half a job";
    }
    EXPECT_EQ(contents(target), "as it was");
    EXPECT_EQ(entries(), "kept.bin\n");
}

// Windows does not replace a file that another program holds open without sharing its deletion:
// the job fails and the file keeps its bytes, with no temporary file left behind.
TEST_F(ZELFilesWindows, AnOutputHeldOpenElsewhereIsNotReplaced) {
    const std::string target = path("held.bin");
    write(target, "in use");
    const HANDLE held = ::CreateFileW(fs::u8path(target).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ZELOutputFile output(target.c_str());
    output.stream() << "new bytes";
    EXPECT_FALSE(output.commit());
    ::CloseHandle(held);
    EXPECT_EQ(contents(target), "in use");
    EXPECT_EQ(entries(), "held.bin\n");
}

TEST_F(ZELFilesWindows, AnInputIsReadInBinaryAndWholeOnlyToItsEnd) {
    const std::string source = path("\xe2\x82\xac-input.bin");
    write(source, kBinary);
    {
        ZELInputFile input(source.c_str());
        ASSERT_TRUE(input.stream().good());
        EXPECT_TRUE(input.isRegular());
        const std::string read(std::istreambuf_iterator<char>(input.stream()), {});
        EXPECT_EQ(read, kBinary);
        EXPECT_TRUE(input.readAsOpened());
    }
    ZELInputFile partly(source.c_str());
    char first[3];
    partly.stream().read(first, sizeof first);
    EXPECT_FALSE(partly.readAsOpened());
}

TEST_F(ZELFilesWindows, FoldersAndMissingFilesAreRefused) {
    EXPECT_FALSE(ZELInputFile(path("missing").c_str()).stream().good());
    EXPECT_FALSE(ZELInputFile(folder().c_str()).stream().good());
    ZELOutputFile intoFolder(folder().c_str());
    EXPECT_FALSE(intoFolder.stream().good());
    EXPECT_FALSE(intoFolder.commit());
}
