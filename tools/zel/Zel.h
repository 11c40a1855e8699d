// Zel.h: what the commands of zel share: the session over the stand-in host with the plugins
// loaded, the algorithm names, keys, inputs and outputs, failures with their exit codes, clean-up on
// interrupts, and the progress line. Every cipher, digest and checksum is reached through the
// plugin classes, as host code reaches them.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Host.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace zel {

using ZEL::ZELHost::Host;
using ZEL::ZELHost::Value;
using Bytes = std::vector<std::uint8_t>;

// ---- exit codes, failures, warnings (main.cpp) ---------------------------------------------------
enum ExitCode : int { kSuccess = 0, kFailed = 1, kUsage = 2 };

// What stops a command: main prints "zel: " and the message on stderr and exits with the code.
class Failure : public std::runtime_error {
  public:
    Failure(int exitCode, const std::string& message) : std::runtime_error(message), m_exitCode(exitCode) {}
    int exitCode() const { return m_exitCode; }

  private:
    int m_exitCode;
};

[[noreturn]] void usageError(const std::string& message);  // exit code 2
[[noreturn]] void failed(const std::string& message);      // exit code 1
// "zel: warning: ..." on stderr, unless -q.
void warn(const std::string& message);
// -q: no warnings and no progress line.
bool quiet();
void setQuiet(bool on);

// Text on standard output, written at once: a write error (a full device) is a failure ("write
// error" and the reason), and a reader that went away ends zel as it ends other tools (SIGPIPE).
void writeOut(const std::string& text);
// The same check for what is still buffered, when a command ends.
void flushOut();

// The help's closing lines: what the exit codes of a command mean (1 as `failure` says).
std::string exitCodesHelp(const std::string& failure);

// The largest memory block the host makes: its Integer is 32 bits.
constexpr std::uint64_t kMaxMemoryBlock = 2147483647u;

// The system's reason for a failed call: strerror of errno (or of `error`).
std::string reason();
std::string reason(int error);

// ---- interrupts (Interrupts.cpp) -------------------------------------------------------------------
// SIGINT, SIGTERM and SIGHUP end zel as they end any program, but first every clean-up registered at
// that moment runs (temporary files go, the terminal gets its echo back). The signals are taken by a
// thread of their own, so the clean-ups run outside a signal handler. Start it before any other
// thread.
void guardAgainstInterrupts();
// Registered while alive.
class OnInterrupt {
  public:
    explicit OnInterrupt(std::function<void()> cleanUp);
    ~OnInterrupt();
    OnInterrupt(const OnInterrupt&) = delete;
    OnInterrupt& operator=(const OnInterrupt&) = delete;

  private:
    std::uint64_t m_id;
};
// Runs the registered clean-ups and ends zel with `signal` as its default action would.
[[noreturn]] void endWithSignal(int signal);
// From now on SIGINT, SIGTERM and SIGHUP no longer end zel: the job is putting its output in
// place, and its exit status says whether it did. Called just before the output replaces its
// target; a signal taken before that has ended zel with the output as it was.
void holdInterrupts();
// The signal that came while held, 0 for none.
int heldInterrupt();
// For the tests: sends zel the signal numbered in ZEL_TEST_SIGNAL_AT_COMMIT, if set, and returns
// once it was taken; called where the output is put in place.
void signalAtCommitForTests();

// ---- names (CipherNames.cpp) -------------------------------------------------------------------------
enum class Family { block, stream, digest };

struct Algorithm {
    const char* name;       // what the command line takes, upper case
    const char* hostClass;  // the plugin class
    Family family;
    // Stream ciphers: the key bytes the cipher uses, and whether a shorter key is followed by zero
    // bytes up to that length (the plugin does not report it). Block ciphers report their key size.
    std::size_t streamKeyBytes = 0;
    bool streamKeyPadded = false;
    // Block ciphers whose key size the plugin does not let the host choose (Twofish keeps its expanded
    // schedule as its "key"): the key sizes zel offers by fitting the key itself.
    std::vector<std::int64_t> fittedKeyBits = {};
};

// How the block ciphers' files are laid out for exchange with other tools (OpenSSL): IV, padding,
// the key bytes DES and Triple DES use; printed by zel list and zel encrypt --help.
extern const char* const kExchangeHelp;

const std::vector<Algorithm>& cipherAlgorithms();  // the 26 ciphers: block ciphers, then stream ciphers
const std::vector<Algorithm>& digestAlgorithms();  // the five digests

// A cipher as the command line names it: by zel's name or the plugin class, or by the algorithm
// name the cipher reports for one key size ("AES-256", "3-DES-112"), which then names that size.
// OpenSSL's cipher names ("aes-128-cbc", "des3", "bf-ecb", "rc4") name the cipher, key size and mode.
struct CipherChoice {
    const Algorithm* algorithm = nullptr;
    std::int64_t keyBits = 0;  // 0 when the name names no key size
    std::string mode;          // "" when the name names no mode
};
class Session;
CipherChoice findCipher(Session& session, const std::string& name);
// By name in any spelling people type (sha256, SHA-256, sha_256) or by plugin class.
const Algorithm& findDigest(const std::string& name);
// The algorithm names a block cipher reports, by key size, in key-size order (one per distinct name).
std::vector<std::pair<std::string, std::int64_t>> algorithmNames(Session& session, const Algorithm& algorithm);
// The algorithm name a cipher instance shows: its algorithmName, but "CAST-256-128" to "CAST-256-256"
// for CAST-256, whose class reports its 128-bit and 192-bit forms by the names of other ciphers.
std::string shownAlgorithmName(const Value& cipher);
// The key sizes in bits that a block cipher takes (Twofish: the sizes zel fits keys to), probed
// through keyBitsLen on an instance without key, and their short form: "128, 192, 256" or
// "32-448 (steps of 8)".
std::vector<std::int64_t> availableKeyBits(Host& host, const Algorithm& algorithm);
std::string describeKeyBits(const std::vector<std::int64_t>& sizes);
// The longest key any cipher takes, in bytes.
std::size_t largestKeyBytes(Session& session);

std::string toUpper(std::string text);
std::string toLower(std::string text);
bool sameText(const std::string& a, const std::string& b);  // without regard to ASCII case
// Upper case without '-', '_' and blanks: "sha-256" and "SHA256" are one name.
std::string normalName(const std::string& name);
std::string joined(const std::vector<std::string>& items, const std::string& separator);

// ---- keys (Keys.cpp) ---------------------------------------------------------------------------------
// -k TEXT, --key-hex HEX, --key-file FILE, --key-env NAME: at most one of them; none asks on the
// terminal.
struct KeyOptions {
    std::string text;
    std::string hex;
    std::string file;
    std::string env;
    CLI::Option* textOption = nullptr;
    CLI::Option* hexOption = nullptr;
    CLI::Option* fileOption = nullptr;
    CLI::Option* envOption = nullptr;
    bool given() const;
};
void addKeyOptions(CLI::App& command, KeyOptions& key);

struct Key {
    Bytes bytes;       // the key's bytes as the plugin receives them
    bool text = true;  // given as text (UTF-8): the host string is marked UTF-8
    std::string file;  // the key file it came from, if any

    Value value() const;  // the host string handed to the plugin
};
// The key the options name, or asked for on the terminal (twice when `confirm`) when they name none.
// A key file or a typed key holds at most `largest` bytes. Usage errors for bad hex, an empty or too long key, and no key without a
// terminal; a failure for an unreadable key file.
Key readKey(const KeyOptions& options, std::size_t largest, bool confirm);
Bytes parseHex(const std::string& hex, const std::string& what);  // usage error on bad digits

// ---- relays (Relay.cpp) -----------------------------------------------------------------------------
// A pipe that lets a plugin, which opens files by path, read from or write to a descriptor it cannot
// open by path (standard input or output on a socket or a regular file): a thread moves the bytes
// between the descriptor and the pipe as they come, in bounded memory, never through a file.
class Relay {
  public:
    enum class Direction { toPlugin, fromPlugin };
    Relay(int descriptor, Direction direction);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    // The plugin's end, a path it can open ("/dev/fd/N").
    const std::string& path() const { return m_path; }
    // After the plugin is done with its end: the rest is moved (fromPlugin) and the thread ends.
    // The errno of the failed read or write on the descriptor, 0 when none failed.
    int finish();

  private:
    struct State;
    std::shared_ptr<State> m_state;
    std::string m_path;
    Direction m_direction;
    std::thread m_thread;
};

// ---- inputs and files (Files.cpp) ----------------------------------------------------------------------
// A file as zel hands it to the plugins: a path, or "-" for standard input, which the plugins read
// through /dev/stdin (through a relay where standard input cannot be opened by path). A failure names
// the file and the reason when it cannot be read; a FIFO or a device is checked without opening it,
// so a writer waiting on a FIFO is not disturbed. Where the reader needs a file it can seek in
// (`needsSeeking`: the media reader) and the input is a pipe or a device, it is copied to a temporary
// file in TMPDIR first.
class Input {
  public:
    Input(const std::string& name, bool needsSeeking);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    const std::string& name() const { return m_name; }  // as given ("-" for standard input)
    std::string shownName() const;                      // "standard input" or the path
    const std::string& path() const { return m_path; }  // what the plugin opens
    bool regular() const { return S_ISREG(m_status.st_mode); }
    std::uint64_t size() const { return regular() ? static_cast<std::uint64_t>(m_status.st_size) : 0; }
    // After a failed read: why the file cannot be read now, or that it changed since it was checked
    // (another file in its place, another size or time); "" when neither.
    std::string whatWentWrong() const;

  private:
    std::string m_name;
    std::string m_path;
    struct stat m_status {};
    std::string m_spoolFolder;
    std::unique_ptr<OnInterrupt> m_cleanUp;
    std::unique_ptr<Relay> m_relay;
};

// Whether the two paths name one file (the same text, or the same device and inode).
bool sameFile(const std::string& a, const std::string& b);
std::string absolutePath(const std::string& path);
// TMPDIR, or /tmp.
std::string temporaryRoot();
// A temporary folder (mkdtemp) beside `near` or in TMPDIR; a failure names `what` and the reason.
std::string makeTemporaryFolder(const std::string& folder, const std::string& prefix, const std::string& what);
// Removes a temporary folder and what is in it, first renaming it, so that nothing still writing by
// its path can add to it.
void removeTemporaryFolder(const std::string& folder);
// The human form of a byte count: "1 MiB", "512 bytes".
std::string byteCount(std::uint64_t bytes);

// ---- outputs (Output.cpp) ------------------------------------------------------------------------------
// Where a job's result goes. A regular file (or a name not taken yet; a symbolic link leads to the
// file it names, which a dangling link gets created) is written as a new file in a temporary folder
// beside it, and commit() puts it in place when the whole job succeeded: renamed over the target when
// that keeps the target's owner, group, mode and links, else (a file of another owner, one with other
// links, one in a folder that refuses a temporary folder) the finished result is written into the
// target. An existing target must be one the user may write (as opening it for writing checks).
// A failure or an interrupt leaves the target as it was and nothing behind.
// Standard output ("-"), devices and FIFOs are written as the job goes, never through a file.
class Output {
  public:
    explicit Output(const std::string& target);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    const std::string& target() const { return m_target; }
    std::string shownName() const;  // "standard output" or the path
    // What the plugin writes: a file in the temporary folder, the device or FIFO itself, or the pipe
    // to standard output.
    const std::string& path();
    // The job's result written by zel itself (the memory-block form); a failure names the reason.
    void write(const void* bytes, std::size_t size);
    void commit();
    // After a failed job: whether the file system of the output lacks the room for `needed` bytes
    // (or, with `needed` unknown (0), has none left).
    bool outOfSpace(std::uint64_t needed) const;
    // After a failed job: a failure naming the write error of standard output, a device or a FIFO,
    // when writing it failed (the end by SIGPIPE, as other tools end, when its reader went away).
    void explainFailure();

  private:
    void prepareFile();
    void writeInPlace();
    int directDescriptor();
    void finishDirect(int error);

    std::string m_target;
    std::string m_place;   // the target with symbolic links followed
    bool m_direct = false;  // standard output, a device or a FIFO: written as the job goes
    bool m_inPlace = false;  // the finished result is written into the target, not renamed over it
    std::string m_folder;
    std::string m_file;
    int m_descriptor = -1;  // what a direct output is written through
    std::unique_ptr<Relay> m_relay;
    std::unique_ptr<OnInterrupt> m_cleanUp;
};

// ---- the session (Session.cpp) ------------------------------------------------------------------------
struct NamedValue {
    std::string name;
    std::int64_t value;
};

// The plugins zel can load, by name (the base plugin first), and the file of one, found in the
// plugin folder beside zel's own folder.
std::vector<std::string> deliveredPlugins();
std::string pluginPath(const std::string& name);
// The base plugin and the encryption plugin: what every cipher, digest and checksum needs.
const std::vector<std::string>& encryptionPlugins();

// The stand-in host with plugins loaded, and the tables read from what they registered: status
// codes (the base module's constants), the block-cipher modes and the checksum types (the encryption
// module's constants).
class Session {
  public:
    explicit Session(const std::vector<std::string>& plugins = encryptionPlugins());  // a failure when a plugin cannot be loaded
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Host& host() { return *m_host; }

    // " (status 1000 invalidSourceErr)" from the object's error(); "" for noErr.
    std::string statusOf(const Value& object) const;
    std::string statusName(std::int64_t code) const;  // "" for a code without a constant

    const std::vector<NamedValue>& modes() const;          // mode_ECB = 1, ...
    const std::vector<NamedValue>& checksumTypes() const;  // crc_ccitt_8 = 1, ...

    // A file's bytes (a pipe's or a device's up to their end) in a new memory block; a failure for
    // one larger than a memory block holds.
    Value readMemoryBlock(const Input& input);
    // A memory block's bytes: its size and address.
    static std::size_t sizeOf(const Value& memoryBlock);
    static const void* bytesOf(const Value& memoryBlock);

  private:
    void readTables() const;

    std::unique_ptr<Host> m_host;
    mutable bool m_tablesRead = false;
    mutable std::map<std::int64_t, std::string> m_statusNames;
    mutable std::vector<NamedValue> m_modes;
    mutable std::vector<NamedValue> m_checksums;
};

// ---- the progress line (Progress.cpp) ------------------------------------------------------------------
// A line on stderr that follows long file work ("zel: encrypting big.iso  42% (420 MiB of 1000 MiB)"),
// drawn from a thread of its own while the caller works and erased when it ends. It is drawn only when
// stderr is a terminal, without -q, and when the work covers at least kLongWork bytes or its size is
// unknown (0). `done` answers the bytes done so far (it must not touch the host); without it, or
// without a size, the line shows the time spent.
class Progress {
  public:
    static constexpr std::uint64_t kLongWork = 16u << 20;
    Progress(std::string label, std::uint64_t total, std::function<std::uint64_t()> done = {});
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

  private:
    void run();
    void draw(double seconds) const;

    std::string m_label;
    std::uint64_t m_total;
    std::function<std::uint64_t()> m_done;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
// How far this process has read the file at `path`: the position of the descriptor it has open on it
// (what a plugin reading the file has open), 0 when none.
std::function<std::uint64_t()> readPositionOf(const std::string& path);

// ---- checksums (CommandsDigest.cpp) ---------------------------------------------------------------------
// The catalogue parameters of a checksum type, by the encryption module's constant name: width,
// polynomial, initial register, reflection of input and output, final XOR. Adler-32 is no CRC.
struct ChecksumParameters {
    int width;
    std::uint64_t polynomial;
    std::uint64_t initial;
    bool reflected;
    std::uint64_t finalXor;
    bool crc;
};
const ChecksumParameters& checksumParameters(const std::string& constantName);
// The catalogue name of a checksum type's CRC ("CRC-32/ISO-HDLC"), "-" for one the catalogues lack.
std::string checksumCatalogueName(const std::string& constantName);

// ---- digests (CommandsDigest.cpp, CommandsCheck.cpp) -----------------------------------------------------
// The digest of a file through the hashing agent's file form; a failure naming the file and the
// reason when it could not be read whole.
Bytes digestOfFile(Session& session, const Value& digest, const std::string& file);
std::string hexOf(const Bytes& bytes);
// sha256sum's escaping of a name holding a backslash or a line break: the escaped name, and whether
// the line needs its leading backslash.
std::pair<std::string, bool> escapedName(const std::string& name);

struct CheckOptions {
    bool quiet = false;          // no "OK" lines
    bool status = false;         // no output at all
    bool warn = false;           // a warning for each line that is not a checksum line
    bool strict = false;         // such lines make the check fail
    bool ignoreMissing = false;  // files that do not exist are passed over
    bool zero = false;           // lines end with a NUL byte, and names are not escaped
};
// The sum of a file, as lower-case hex, for a checksum line of a tag ("" for an untagged line) and a
// hex length; nullptr when such a line is no line of the sums being checked.
using CheckSum = std::function<const std::function<std::string(const std::string&)>*(const std::string& tag,
                                                                                      std::size_t hexLength)>;
// zel digest -c, zel crc -c: the checksum lines of each file read and checked, as sha256sum -c does;
// `what` names the sums in messages.
int runCheck(const std::string& what, const CheckSum& sumFor, const std::vector<std::string>& files,
             const CheckOptions& options);

// Runs `work` for every file; a failure is reported and the next file taken, as sha256sum does. The
// exit code: kFailed when any file failed (CommandsDigest.cpp).
int forEachFile(const std::vector<std::string>& files, const std::function<void(const std::string&)>& work);

// ---- commands ---------------------------------------------------------------------------------------
// Each adds its subcommands to the application and answers what runs them once they are parsed.
struct Command {
    CLI::App* app;
    std::function<int()> run;
};
std::vector<Command> addCipherCommands(CLI::App& app);  // encrypt, decrypt (CommandsCipher.cpp)
std::vector<Command> addDigestCommands(CLI::App& app);  // digest, crc (CommandsDigest.cpp)
std::vector<Command> addInfoCommands(CLI::App& app);    // list, api, bench (CommandsInfo.cpp)
std::vector<Command> addProbeCommands(CLI::App& app);   // probe (CommandsProbe.cpp)

}  // namespace zel
