// Outputs that never lose data: a failing job, a full file system and an interrupt leave an existing
// output as it was and no temporary file behind; a job that succeeds replaces the output and keeps
// its permissions; write errors on standard output are errors. Full file systems are real (a small
// tmpfs, which needs the right to mount) and interrupts are real signals.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "CliRunner.h"
#include "FaultSupport.h"

using namespace zeltest;
namespace fs = std::filesystem;

namespace {

constexpr const char* kOld = "the output as it was";

class CliOutputs : public CliTest {
  protected:
    void SetUp() override {
        std::mt19937_64 rng(71);
        m_data = randomBytes(rng, (std::size_t{3} << 20) + 7);
        write("plain", m_data);
        write("odd", Bytes(17, 1));
        fs::create_directory(path("folder"));
        write("out", bytesOfText(kOld));
        ::chmod(path("out").c_str(), 0640);
    }

    void expectOutputAsItWas(const std::string& name = "out") const {
        EXPECT_EQ(read(name), bytesOfText(kOld));
        struct stat status {};
        ASSERT_EQ(::stat(path(name).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
    }

    // zel with TMPDIR in the test's folder, so that what it leaves there is seen.
    ProcessResult zel(const std::vector<std::string>& args, const std::string& input = "/dev/null") const {
        return runZel(args, input, {"TMPDIR=" + path("")});
    }
    ProcessResult bash(const std::string& command) const {
        return runProcess("bash", {"-c", command}, "/dev/null", {"TMPDIR=" + path("")});
    }

    Bytes m_data;
};

// A small tmpfs mounted in the test's folder for the test's life; mounted() is false where mounting
// is not allowed, and why() says why.
class SmallFileSystem {
  public:
    SmallFileSystem(const std::string& where, const char* size) : m_where(where) {
        fs::create_directory(where);
        m_mounted = ::mount("tmpfs", where.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
        if (!m_mounted) m_why = std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (m_mounted) ::umount2(m_where.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }

  private:
    std::string m_where;
    bool m_mounted = false;
    std::string m_why;
};

// Waits (at most a minute, a guard against hanging, not a measure) until `condition` holds.
bool eventually(const std::function<bool()>& condition) {
    for (int tries = 0; tries < 6000; ++tries) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A folder in `folder` whose name starts with `prefix` and that holds a file with bytes in it.
bool temporaryWithBytes(const std::string& folder, const std::string& prefix) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
        for (const auto& inside : fs::directory_iterator(entry.path(), error)) {
            if (inside.is_regular_file(error) && inside.file_size(error) > 0) return true;
        }
    }
    return false;
}

TEST_F(CliOutputs, FailingJobsLeaveAnExistingOutputAsItWas) {
    const std::string longKey(512, 'k');
    const std::vector<std::vector<std::string>> jobs = {
        {"decrypt", "-c", "aes", "-k", "k", path("odd"), path("out")},
        {"decrypt", "-c", "des", "-k", "k", "--buffer", path("odd"), path("out")},
        {"encrypt", "-c", "aes", "-k", "k", path("missing"), path("out")},
        {"encrypt", "-c", "aes", "-k", "k", path("folder"), path("out")},
        {"encrypt", "-c", "rc5", "-k", longKey, path("plain"), path("out")},
        {"encrypt", "-c", "aes", "-m", "ofb", "-k", "k", path("plain"), path("out")},
        {"encrypt", "-c", "aes", path("plain"), path("out")},  // no key, no terminal
    };
    const std::vector<std::string> files = listing();
    for (const auto& job : jobs) {
        SCOPED_TRACE(job[0] + " " + job[2] + " " + job[job.size() - 2]);
        const ProcessResult run = zel(job);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err, "");
        expectOutputAsItWas();
        EXPECT_EQ(listing(), files);
    }
}

// The result replaces the output and keeps its permissions; a new output gets those of a new file;
// a symbolic link stays and its target gets the result.
TEST_F(CliOutputs, SucceedingJobsReplaceTheOutputKeepingItsPermissions) {
    const std::vector<std::string> job = {"-q", "encrypt", "-c", "aes", "-k", "k", path("plain")};
    const auto with = [&job](const std::string& output) {
        std::vector<std::string> args = job;
        args.push_back(output);
        return args;
    };
    ASSERT_EQ(zel(with(path("new"))).exitCode, 0);
    const Bytes expected = read("new");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat status {};
    ASSERT_EQ(::stat(path("new").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0666u & ~mask);

    const bool root = runningAsRoot();
    if (root) {
        ASSERT_EQ(::chown(path("out").c_str(), 65534, 65534), 0);  // the superuser keeps the owner too
    }
    ASSERT_EQ(zel(with(path("out"))).exitCode, 0);
    EXPECT_EQ(read("out"), expected);
    ASSERT_EQ(::stat(path("out").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(std::make_pair(status.st_uid, status.st_gid), std::make_pair(uid_t{65534}, gid_t{65534}));
    }

    write("target", bytesOfText(kOld));
    fs::create_symlink(path("target"), path("link"));
    ASSERT_EQ(zel(with(path("link"))).exitCode, 0);
    EXPECT_TRUE(fs::is_symlink(path("link")));
    EXPECT_EQ(read("target"), expected);
}

// zel gives no one more than writing the output would: run as user nobody, a file that nobody may not
// write is refused (and named, with the reason) even in a folder everyone may write; a file nobody
// may write, but does not own, is written in place and keeps its owner and mode; a read-only folder
// does not stop the writing of a writable file in it. For anyone, a file with other hard links keeps
// them, and a dangling symbolic link gets the file it names made.
TEST_F(CliOutputs, ReplacingGivesNoMoreThanWriting) {
    const auto expectedBytes = [this] {
        EXPECT_EQ(zel({"-q", "encrypt", "-c", "aes", "-k", "k", path("plain"), path("expected")}).exitCode, 0);
        return read("expected");
    }();
    fs::create_hard_link(path("out"), path("other-link"));
    ASSERT_EQ(zel({"-q", "encrypt", "-c", "aes", "-k", "k", path("plain"), path("out")}).exitCode, 0);
    EXPECT_EQ(read("other-link"), expectedBytes);
    EXPECT_EQ(fs::hard_link_count(path("out")), 2u);
    fs::create_symlink("made-by-link", path("dangling"));
    ASSERT_EQ(zel({"-q", "encrypt", "-c", "aes", "-k", "k", path("plain"), path("dangling")}).exitCode, 0);
    EXPECT_TRUE(fs::is_symlink(path("dangling")));
    EXPECT_EQ(read("made-by-link"), expectedBytes);

    if (!runningAsRoot() || !haveProgram("setpriv")) GTEST_SKIP() << "running as another user needs root and setpriv";
    ::chmod(path("").c_str(), 0755);
    ::chmod(path("plain").c_str(), 0644);
    fs::create_directory(path("shared"));
    ::chmod(path("shared").c_str(), 0777);  // everyone may write the folder, no sticky bit
    fs::create_directory(path("closed"));
    struct Case {
        const char* name;
        mode_t mode;
        bool written;
    };
    const Case cases[] = {
        {"shared/read-only", 0444, false},
        {"shared/root-only", 0644, false},
        {"shared/everyones", 0666, true},
        {"closed/everyones", 0666, true},
    };
    for (const Case& c : cases) {
        write(c.name, bytesOfText(kOld));
        ASSERT_EQ(::chmod(path(c.name).c_str(), c.mode), 0);
    }
    ::chmod(path("closed").c_str(), 0555);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run =
            runProcess("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", ZEL_TOOL, "-q", "encrypt", "-c",
                                   "aes", "-k", "k", path("plain"), path(c.name)},
                       "/dev/null", {"TMPDIR=" + path("shared")});
        EXPECT_EQ(run.exitCode, c.written ? 0 : 1) << run.err;
        if (!c.written) {
            EXPECT_EQ(run.err, "zel: " + path(c.name) + ": cannot write: Permission denied\n");
        }
        EXPECT_EQ(read(c.name), c.written ? expectedBytes : bytesOfText(kOld));
        struct stat status {};
        ASSERT_EQ(::stat(path(c.name).c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 0u);
        EXPECT_EQ(status.st_mode & 07777, c.mode);
    }
    ::chmod(path("closed").c_str(), 0755);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(path("shared"))) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"everyones", "read-only", "root-only"}));
}

// Where the system refuses, its reason is the error: an immutable output is not written, and no new
// file can be made in an immutable folder. A writable file in such a folder is written, in place, as
// any tool that opens it for writing writes it.
TEST_F(CliOutputs, TheSystemsReasonNamesTheFile) {
    const ImmutableFile lockedOutput(path("out"));
    fs::create_directory(path("locked"));
    write("locked/out", bytesOfText(kOld));
    const ImmutableFile lockedFolder(path("locked"));
    if (!lockedOutput.ok() || !lockedFolder.ok()) GTEST_SKIP() << "cannot make files immutable here (it needs root)";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {path("out"), path("out") + ": cannot write: Operation not permitted"},
        {path("locked/new"), path("locked/new") + ": cannot write: Operation not permitted (the folder " +
                                 path("locked") + " refuses a new file)"},
    };
    for (const auto& [output, message] : cases) {
        SCOPED_TRACE(output);
        const ProcessResult run = zel({"-q", "encrypt", "-c", "aes", "-k", "k", path("plain"), output});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(contains(run.err, message)) << run.err;
    }
    expectOutputAsItWas();
    EXPECT_FALSE(exists("locked/new"));
    const ProcessResult inPlace = zel({"-q", "encrypt", "-c", "aes", "-k", "k", path("plain"), path("locked/out")});
    ASSERT_EQ(inPlace.exitCode, 0) << inPlace.err;
    ASSERT_EQ(zel({"-q", "encrypt", "-c", "aes", "-k", "k", path("plain"), path("expected")}).exitCode, 0);
    EXPECT_EQ(read("locked/out"), read("expected"));
}

// A file system with no room for the result: the job fails with the system's reason, the output
// is as it was and the file system holds nothing more.
TEST_F(CliOutputs, FullFileSystems) {
    const SmallFileSystem small(path("small"), "1m");
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (it needs root): " << small.why();
    write("small/out", bytesOfText(kOld));
    ::chmod(path("small/out").c_str(), 0640);
    ASSERT_EQ(zel({"-q", "encrypt", "-c", "aes", "-k", "k", path("plain"), path("cipher")}).exitCode, 0);
    const std::string key = " -k 'sixteen byte key' ";
    const std::string into = " " + path("small/out");
    // Every job names the cause, whether zel knew the size of its input (a pipe's it does not).
    const std::vector<std::string> jobs = {
        std::string(ZEL_TOOL) + " encrypt -c aes" + key + path("plain") + into,
        std::string(ZEL_TOOL) + " encrypt --buffer -c aes" + key + path("plain") + into,
        std::string(ZEL_TOOL) + " decrypt -c aes" + key + path("cipher") + into,
        std::string(ZEL_TOOL) + " encrypt -c rc4" + key + path("plain") + into,
        "cat " + path("plain") + " | " + ZEL_TOOL + " encrypt -c aes" + key + "-" + into,
        "cat " + path("plain") + " | " + ZEL_TOOL + " encrypt -c rc4" + key + "-" + into,
    };
    for (const std::string& job : jobs) {
        SCOPED_TRACE(job);
        const ProcessResult run = bash(job);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(contains(run.err, path("small/out") + ": No space left on device") ||
                    contains(run.err, path("small/out") + ": cannot write: No space left on device"))
            << run.err;
        expectOutputAsItWas("small/out");
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(path("small"))) left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{"out"});
    }
    // An endless input stops at the first write that fails.
    Child endless(ZEL_TOOL, {"-q", "encrypt", "-c", "aes", "-k", "k", "/dev/zero", path("small/out")});
    ASSERT_TRUE(eventually([&endless] { return endless.ended(); })) << "zel went on reading /dev/zero";
    const ProcessResult run = endless.wait();
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(contains(run.err, path("small/out") + ": No space left on device")) << run.err;
    expectOutputAsItWas("small/out");
}

// SIGINT, SIGTERM and SIGHUP in the middle of a job (zel waits for more input from a FIFO): zel ends
// by the signal, and the output is as it was, with no temporary file left.
TEST_F(CliOutputs, InterruptsLeaveNothingBehind) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    const std::vector<std::string> files = listing();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (bool piped : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (piped ? ", standard input" : ", a FIFO by name"));
            // Either way the file form writes beside the output as the input comes.
            Child child(ZEL_TOOL,
                        piped ? std::vector<std::string>{"decrypt", "-c", "aes", "-k", "k", "-", path("out")}
                              : std::vector<std::string>{"encrypt", "-c", "aes", "-k", "k", path("fifo"), path("out")},
                        piped ? path("fifo") : "/dev/null", {"TMPDIR=" + path("")});
            const int fifo = ::open(path("fifo").c_str(), O_WRONLY);
            ASSERT_GE(fifo, 0);
            ASSERT_EQ(::write(fifo, m_data.data(), std::size_t{1} << 20), 1 << 20);
            ASSERT_TRUE(eventually([&] { return temporaryWithBytes(path(""), ".out.zel-"); }))
                << "zel made no temporary file";
            ::kill(child.pid(), signal);
            const ProcessResult run = child.wait();
            ::close(fifo);
            EXPECT_EQ(run.exitCode, 128 + signal) << run.err;
            expectOutputAsItWas();
            EXPECT_EQ(listing(), files);
        }
    }
}

// A signal that comes while the output is being put in place (zel sends it itself at that moment,
// as a test asks it to) no longer ends the job: the output is replaced whole and zel says so by
// its exit status 0, with nothing left behind.
TEST_F(CliOutputs, InterruptsWhileTheOutputIsPutInPlace) {
    const std::vector<std::string> files = listing();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        write("out", bytesOfText(kOld));
        const ProcessResult run =
            runZel({"-q", "encrypt", "-c", "rc4", "-k", "k", path("plain"), path("out")}, "/dev/null",
                   {"TMPDIR=" + path(""), "ZEL_TEST_SIGNAL_AT_COMMIT=" + std::to_string(signal)});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const ProcessResult plain = zel({"-q", "decrypt", "-c", "rc4", "-k", "k", path("out"), path("back")});
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        EXPECT_TRUE(read("back") == m_data) << "the output is not the whole new result";
        fs::remove(path("back"));
        EXPECT_EQ(listing(), files);
    }
}

// Standard output that cannot be written: a full device is an error ("write error" and the reason),
// and a reader that went away ends zel by SIGPIPE, as it ends other tools, with nothing left behind.
TEST_F(CliOutputs, StandardOutputThatCannotBeWritten) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    write("sums", bytesOfText(runZel({"digest", "-a", "md5", path("plain")}).out));
    const std::vector<std::string> files = listing();
    const std::string zel = std::string(ZEL_TOOL) + " ";
    const std::string key = " -k 'sixteen byte key' ";
    const std::vector<std::string> commands = {
        "digest -a md5 " + path("plain"),
        "digest -a md5 -c " + path("sums"),
        "crc -t crc_32 " + path("plain"),
        "list",
        "api",
        "--version",
        "encrypt -c aes" + key + path("plain") + " -",
        "encrypt --buffer -c rc4" + key + path("plain") + " -",
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const ProcessResult run = bash(zel + command + " > /dev/full");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(contains(run.err, "write error: No space left on device")) << run.err;
        EXPECT_EQ(listing(), files);
    }
    const ProcessResult device = bash(zel + "encrypt -c aes" + key + path("plain") + " /dev/full");
    EXPECT_EQ(device.exitCode, 1);
    EXPECT_TRUE(contains(device.err, "/dev/full: write error: No space left on device")) << device.err;

    const ProcessResult gone =
        bash(zel + "encrypt -c aes" + key + path("plain") + " - | head -c 1 > /dev/null; echo ${PIPESTATUS[0]}");
    EXPECT_EQ(gone.out, std::to_string(128 + SIGPIPE) + "\n") << gone.err;
    EXPECT_EQ(listing(), files);
}

}  // namespace
