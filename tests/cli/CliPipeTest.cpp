// zel with pipes: - as input or output gives the bytes of the file forms, FIFOs are read without being
// disturbed first, and digests are named in any spelling people type.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <tuple>

#include "CliRunner.h"

using namespace zeltest;

namespace {

class CliPipes : public CliTest {
  protected:
    // `zel ARGS` in bash, with standard input from `cat IN |` when `in` is given (a pipe, not a file).
    ProcessResult zelInBash(const std::string& args, const std::string& in = "") const {
        return runProcess("bash", {"-c", (in.empty() ? "" : "cat '" + in + "' | ") + ZEL_TOOL + " " + args},
                          "/dev/null", {"TMPDIR=" + path("")});
    }
};

// Every combination of file, pipe and - on both sides gives the file form's bytes (the memory-block
// form's with --buffer), for a block cipher and a stream cipher, and leaves no temporary file.
TEST_F(CliPipes, StandardInputAndOutputGiveTheFileFormsBytes) {
    std::mt19937_64 rng(61);
    const std::string plain = write("plain", randomBytes(rng, (std::size_t{3} << 20) + 5));
    for (const char* cipher : {"AES", "SALSA20"}) {
        for (const char* form : {"", "--buffer"}) {
            const std::string options = std::string("-c ") + cipher + " -k 'sixteen byte key' " + form + " ";
            SCOPED_TRACE(options);
            ASSERT_EQ(zelInBash("-q encrypt " + options + plain + " " + path("file.enc")).exitCode, 0);
            ASSERT_EQ(zelInBash("-q decrypt " + options + path("file.enc") + " " + path("file.dec")).exitCode, 0);
            const std::vector<std::string> files = listing();
            struct {
                const char* command;
                std::string in;
                std::string pipedIn;
                const char* expected;
            } cases[] = {
                {"encrypt", plain, "", "file.enc"},
                {"encrypt", "-", plain, "file.enc"},
                {"decrypt", path("file.enc"), "", "file.dec"},
                {"decrypt", "-", path("file.enc"), "file.dec"},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.command) + " " + c.in);
                const std::string args = std::string("-q ") + c.command + " " + options + c.in;
                ProcessResult run = zelInBash(args + " " + path("out"), c.pipedIn);
                ASSERT_EQ(run.exitCode, 0) << run.err;
                EXPECT_EQ(read("out"), read(c.expected));
                std::filesystem::remove(path("out"));
                run = zelInBash(args + " - | cat > " + path("out"), c.pipedIn);
                ASSERT_EQ(run.exitCode, 0) << run.err;
                EXPECT_EQ(read("out"), read(c.expected));
                std::filesystem::remove(path("out"));
                EXPECT_EQ(listing(), files);
            }
        }
    }
}

// A FIFO whose writer waits for a reader: zel checks it without opening it, so the writer meets the
// plugin that reads it, and nothing is lost or left waiting. The writer writes once more into an
// empty pipe if its first writing failed, so a zel that waits for a second writer is let go.
TEST_F(CliPipes, FifosAreReadByThePluginsAlone) {
    std::mt19937_64 rng(62);
    const Bytes data = randomBytes(rng, 300000);
    const std::string plain = write("plain", data);
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    const auto previous = ::signal(SIGPIPE, SIG_IGN);
    struct Case {
        std::vector<std::string> fromFifo;
        std::vector<std::string> fromFile;
        bool named;  // a line that names the file: compare the value only
    };
    const Case cases[] = {
        {{"digest", "-a", "sha256", path("fifo")}, {"digest", "-a", "sha256", plain}, true},
        {{"crc", "-t", "crc_32", path("fifo")}, {"crc", "-t", "crc_32", plain}, true},
        {{"-q", "encrypt", "-c", "aes", "-k", "k", path("fifo"), "-"}, {"-q", "encrypt", "-c", "aes", "-k", "k", plain, "-"}, false},
        {{"-q", "decrypt", "-c", "rc4", "-k", "k", path("fifo"), "-"}, {"-q", "decrypt", "-c", "rc4", "-k", "k", plain, "-"}, false},
        {{"-q", "decrypt", "-c", "des", "-k", "k", path("fifo"), "-"}, {"-q", "decrypt", "-c", "des", "-k", "k", plain, "-"}, false},
    };
    const auto value = [](const std::string& line) { return line.substr(0, line.find(' ')); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromFifo[0] + " " + c.fromFifo[1] + " " + c.fromFifo[2]);
        bool wroteAll = false;
        std::thread writer([&] {
            const int fifo = ::open(path("fifo").c_str(), O_WRONLY);
            wroteAll = ::write(fifo, data.data(), data.size()) == static_cast<ssize_t>(data.size());
            ::close(fifo);
            if (!wroteAll) ::close(::open(path("fifo").c_str(), O_WRONLY));
        });
        const ProcessResult run = runZel(c.fromFifo);
        writer.join();
        EXPECT_TRUE(wroteAll) << "the writer lost its reader";
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const ProcessResult expected = runZel(c.fromFile);
        ASSERT_EQ(expected.exitCode, 0) << expected.err;
        if (c.named)
            EXPECT_EQ(value(run.out), value(expected.out));
        else
            EXPECT_EQ(run.out, expected.out);
    }
    ::signal(SIGPIPE, previous);
}

// Files that grow: the size of `name` in `folder`, 0 when it is missing.
std::uintmax_t sizeOf(const std::string& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

// Standard output gets the result while standard input is still open: the first megabyte of input
// gives its output before the writer closes the pipe, whatever standard output is (here a file, so
// zel cannot hand its path to the plugin), block ciphers decrypting included. No byte goes into a
// file of zel's own: TMPDIR stays empty, and a missing TMPDIR is no obstacle.
TEST_F(CliPipes, StandardOutputStreamsAsTheInputComes) {
    std::mt19937_64 rng(63);
    const std::size_t half = std::size_t{1} << 20;
    const std::string plain = write("plain", randomBytes(rng, 2 * half + 5));
    const std::string key = " -k 'sixteen byte key' ";
    for (const char* cipher : {"AES", "RC4"}) {
        ASSERT_EQ(runZel({"-q", "encrypt", "-c", cipher, "-k", "sixteen byte key", plain, path("file.enc")}).exitCode, 0);
        ASSERT_EQ(
            runZel({"-q", "decrypt", "-c", cipher, "-k", "sixteen byte key", path("file.enc"), path("file.dec")}).exitCode,
            0);
        for (const auto& [command, input, expected] :
             {std::tuple{"encrypt", plain, "file.enc"}, std::tuple{"decrypt", path("file.enc"), "file.dec"}}) {
            SCOPED_TRACE(std::string(cipher) + " " + command);
            std::filesystem::create_directory(path("tmp"));
            ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
            Child child("bash", {"-c", std::string(ZEL_TOOL) + " -q " + command + " -c " + cipher + key + "- - > " + path("out")},
                        path("fifo"), {"TMPDIR=" + path("tmp")});
            const int fifo = ::open(path("fifo").c_str(), O_WRONLY);
            ASSERT_GE(fifo, 0);
            const Bytes data = read(std::filesystem::path(input).filename());
            ASSERT_EQ(::write(fifo, data.data(), half), static_cast<ssize_t>(half));
            bool streamed = false;
            for (int tries = 0; tries < 6000 && !streamed; ++tries) {  // a guard against hanging, not a measure
                streamed = sizeOf(path("out")) >= half;
                if (!streamed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_TRUE(streamed) << "only " << sizeOf(path("out")) << " bytes before the input ended";
            EXPECT_TRUE(std::filesystem::is_empty(path("tmp")));
            ASSERT_EQ(::write(fifo, data.data() + half, data.size() - half), static_cast<ssize_t>(data.size() - half));
            ::close(fifo);
            const ProcessResult run = child.wait();
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(read("out"), read(expected));
            EXPECT_TRUE(std::filesystem::is_empty(path("tmp")));
            std::filesystem::remove(path("fifo"));
            std::filesystem::remove(path("out"));
        }
    }
    ASSERT_EQ(runZel({"-q", "encrypt", "-c", "AES", "-k", "sixteen byte key", plain, path("aes.enc")}).exitCode, 0);
    const ProcessResult noTemporaryFolder = runProcess(
        "bash", {"-c", std::string(ZEL_TOOL) + " -q decrypt -c AES" + key + "- - < " + path("aes.enc")}, "/dev/null",
        {"TMPDIR=" + path("missing")});
    ASSERT_EQ(noTemporaryFolder.exitCode, 0) << noTemporaryFolder.err;
}

// A pipe whose length is no whole number of blocks is refused as ciphertext, at its end.
TEST_F(CliPipes, APipeEndingInsideABlockIsNoCiphertext) {
    const std::string odd = write("odd", Bytes(17, 1));
    const ProcessResult run = runProcess(
        "bash", {"-c", "cat " + odd + " | " + ZEL_TOOL + " -q decrypt -c aes -k 'sixteen byte key' - " + path("out")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.err, "standard input is no ciphertext of the file form: it ended inside a 16-byte block"))
        << run.err;
    EXPECT_FALSE(exists("out"));
}

// The digest names people type, and the plugin class names, reach the same digest.
TEST_F(CliPipes, DigestNamesInAnySpelling) {
    const std::string file = write("abc", bytesOfText("abc"));
    const std::vector<std::pair<std::vector<const char*>, const char*>> spellings = {
        {{"sha256", "SHA256", "sha-256", "SHA-256", "Sha_256", "ZELPlgSHA256"}, "sha256sum"},
        {{"md5", "MD5", "zelplgmd5"}, "md5sum"},
        {{"sha512", "SHA-512", "sha_512"}, "sha512sum"},
    };
    for (const auto& [names, tool] : spellings) {
        const ProcessResult expected = runProcess(tool, {file});
        ASSERT_EQ(expected.exitCode, 0);
        for (const char* name : names) EXPECT_EQ(runZel({"digest", "-a", name, file}).out, expected.out) << name;
    }
    const std::string tiger = runZel({"digest", "-a", "TIGER", file}).out;
    EXPECT_EQ(runZel({"digest", "-a", "tiger", file}).out, tiger);
    const std::string hmac = runZel({"digest", "-a", "HMAC-MD5", "-k", "key", file}).out;
    for (const char* name : {"hmac-md5", "hmacmd5", "HMAC_MD5"})
        EXPECT_EQ(runZel({"digest", "-a", name, "-k", "key", file}).out, hmac) << name;
    EXPECT_EQ(runZel({"digest", "-a", "sha-2", file}).exitCode, 2);
}

}  // namespace
