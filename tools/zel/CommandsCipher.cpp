// zel encrypt | decrypt: a file, or standard input, through one of the 26 cipher classes, in the
// file form (folder items) or the memory-block form, into an output that is put in place only when
// the job succeeded.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>

#include "Zel.h"

namespace zel {

namespace {

// Carries one encrypt or decrypt request as CLI11 fills it in. The three CLI::Option pointers let
// later steps ask whether an option was actually given (count() > 0), because a default such as
// mode "cbc" or keyBits 0 looks the same as a typed value.
struct CipherRequest {
    bool decrypt = false;
    std::string cipher;
    // Used only when the cipher name names no mode of its own; makeCipher prefers choice.mode.
    std::string mode = "cbc";
    std::string input;
    std::string output;
    KeyOptions key;
    // Read only through chosenKeyBits, which looks at keyBitsOption, so a typed --key-bits 0 still
    // counts as given.
    int keyBits = 0;
    // Applied only when --rounds was given; runCipher refuses the option for any cipher but RC5.
    int rounds = 0;
    bool buffer = false;
    // Null until addCipherCommand sets it, so a CipherRequest must come from that function before
    // runCipher dereferences these pointers.
    CLI::Option* modeOption = nullptr;
    CLI::Option* keyBitsOption = nullptr;
    CLI::Option* roundsOption = nullptr;

    // Serves as the subcommand name and as the plugin method that both forms call, so the two must
    // stay spelled alike.
    const char* verb() const { return decrypt ? "decrypt" : "encrypt"; }
    const char* verbing() const { return decrypt ? "decrypting" : "encrypting"; }
};

// Appended to the subcommand's help footer in addCipherCommand, ahead of kExchangeHelp and the
// exit codes.
constexpr const char* kLayoutHelp =
    "What the plugins' format is: the key's bytes are the cipher key (cut, or followed by zero bytes, to\n"
    "the key size): no key derivation, no salt, no integrity check, and CBC and CFB start from the\n"
    "plugins' fixed initialisation vector, so one key and input always give one output. A wrong key\n"
    "decrypts to garbage without an error. It keeps files readable by host code that uses the plugins;\n"
    "it does not protect them from someone who can change them or who guesses a weak key.\n"
    "\n"
    "Block ciphers, file form (the default): the output is the input in whole blocks, the last one\n"
    "filled up with zero bytes, and it always ends with the block that carries the input's last partial\n"
    "block (a whole block of zeros when the input fills its blocks exactly); decrypting gives the input\n"
    "followed by those zero bytes. --buffer (memory-block form): zero bytes only up to the next block\n"
    "boundary, and the whole file in memory. Stream ciphers keep the length in both forms.\n"
    "Without --key-bits the cipher is made with its key, and a block cipher whose key size follows the\n"
    "key (AES, Camellia, the AES candidates, Blowfish, Triple DES, RC5) takes it from the key's length.\n"
    "\n"
    "IN or OUT may be - for standard input or output. Files and pipes are read as they come, in bounded\n"
    "memory, and standard output, a FIFO or a device gets the result as it is made (in pieces of 256 KiB),\n"
    "never through a file on disk. A file OUT is written beside itself and put in place only when the\n"
    "whole job succeeded: a failure or an interrupt leaves OUT as it was. OUT must be a file you may write;\n"
    "it keeps its owner, group, mode and hard links (a file that renaming would change gets the finished\n"
    "result written into it), and a symbolic link gets the file it names written.\n";

// Matches case-insensitively on each constant's name with its first five characters cut off: a
// typed "CBC" matches the constant whose remainder is "cbc". When nothing matches, the usage error
// lists every remainder in lower case.
std::int64_t modeValue(const Session& session, const std::string& mode) {
    std::vector<std::string> names;
    for (const NamedValue& constant : session.modes()) {
        const std::string name = constant.name.substr(5);  // after "mode_"
        if (sameText(name, mode)) return constant.value;
        names.push_back(toLower(name));
    }
    usageError("unknown mode '" + mode + "'; one of: " + joined(names, ", "));
}

// Sets the property and reads it back: a usage error when the plugin did not take the value.
void requireSetting(const Value& cipher, const char* property, std::int64_t wanted,
                    const std::function<std::string()>& refusal) {
    // The read-back is compared with the full 64-bit wanted value, so a value that the 32-bit cast
    // changed does not match and gives the usage error.
    cipher.set(property, static_cast<std::int32_t>(wanted));
    if (cipher.get(property).asInt() != wanted) usageError(refusal());
}

// The key size the command names: by --key-bits or by the algorithm name (which must agree).
std::int64_t chosenKeyBits(const CipherChoice& choice, const CipherRequest& request) {
    // For example, "AES-256" names 256 bits: --key-bits 128 is refused, --key-bits 256 agrees, and
    // without the option the name's 256 is used. A name that names no size gives choice.keyBits 0,
    // and then any --key-bits is taken.
    const bool option = request.keyBitsOption->count() > 0;
    if (option && choice.keyBits != 0 && choice.keyBits != request.keyBits)
        usageError(request.cipher + " names a key of " + std::to_string(choice.keyBits) + " bits; --key-bits " +
                   std::to_string(request.keyBits) + " names another");
    return option ? request.keyBits : choice.keyBits;
}

// Twofish-like ciphers: the key cut, or followed by zero bytes, to the size asked for.
Key fittedKey(Key key, const Algorithm& algorithm, std::int64_t bits, Host& host) {
    // No size asked for: the key goes to the plugin at its own length.
    if (bits == 0) return key;
    const auto& sizes = algorithm.fittedKeyBits;
    // Only sizes listed in fittedKeyBits pass; the error shows what availableKeyBits reports for
    // the host.
    if (std::find(sizes.begin(), sizes.end(), bits) == sizes.end())
        usageError(std::string(algorithm.name) + " cannot take a key of " + std::to_string(bits) + " bits; it takes " +
                   describeKeyBits(availableKeyBits(host, algorithm)) + " bits");
    // Cuts or pads to bits/8 bytes: at 128 bits a 20-byte key keeps its first 16 bytes, and a
    // 10-byte key gets 6 zero bytes after it.
    key.bytes.resize(static_cast<std::size_t>(bits / 8), 0);
    return key;
}

// The key bytes the cipher uses, and whether a shorter key is followed by zero bytes up to them.
std::pair<std::size_t, bool> keyBytesUsed(const Value& cipher, const Algorithm& algorithm, std::size_t keyBytes) {
    // Stream ciphers take their used length and padding rule from the algorithm table, not from
    // the plugin.
    if (algorithm.family == Family::stream) return {algorithm.streamKeyBytes, algorithm.streamKeyPadded};
    if (!algorithm.fittedKeyBits.empty()) {  // 1-16 bytes act as 16, 17-24 as 24, longer keys as 32
        // For example, a 20-byte key is taken as 24 bytes and a 40-byte key as 32.
        const std::size_t used = keyBytes <= 16 ? 16 : keyBytes <= 24 ? 24 : 32;
        return {used, true};
    }
    // For other block ciphers the plugin's keyBitsLen after construction decides: 256 bits means
    // 32 bytes used.
    return {static_cast<std::size_t>(cipher.get("keyBitsLen").asInt() / 8), true};
}

// Only warns and never fails. A 40-byte key against 32 used bytes warns that only the first 256 of
// its 320 bits count. A 10-byte key against 16 padded bytes warns about 6 zero bytes. A short key
// for a stream cipher whose key is not padded gives no warning.
void warnAboutTheKeyLength(const Value& cipher, const Algorithm& algorithm, std::size_t keyBytes) {
    const auto [used, padded] = keyBytesUsed(cipher, algorithm, keyBytes);
    const std::string name = shownAlgorithmName(cipher);
    if (keyBytes > used)
        warn("the key has " + std::to_string(keyBytes * 8) + " bits; " + name + " uses its first " +
             std::to_string(used * 8));
    else if (padded && keyBytes < used)
        warn("the key has " + std::to_string(keyBytes) + " bytes; " + name + " follows it with " +
             std::to_string(used - keyBytes) + (used - keyBytes == 1 ? " zero byte" : " zero bytes") +
             " to make its key of " + std::to_string(used) + " bytes (a short key is a weak key)");
}

// The cipher class made as the request says, with its key, key size, rounds and mode.
Value makeCipher(Session& session, const CipherChoice& choice, Key key, const CipherRequest& request) {
    Host& host = session.host();
    const Algorithm& algorithm = *choice.algorithm;
    const bool block = algorithm.family == Family::block;
    // Copied into a string so that the refusal lambdas below can build their messages from it.
    const std::string name = algorithm.name;
    const std::int64_t bits = chosenKeyBits(choice, request);
    Value cipher;
    // Fitted ciphers get the key resized before construction, so the plugin is built with the
    // fitted bytes and never sees the original length.
    if (!algorithm.fittedKeyBits.empty()) {
        key = fittedKey(std::move(key), algorithm, bits, host);
        cipher = host.create(algorithm.hostClass, {key.value()});
    } else if (bits != 0) {
        cipher = host.create(algorithm.hostClass);
        requireSetting(cipher, "keyBitsLen", bits, [&] {
            return name + " cannot take a key of " + std::to_string(bits) + " bits; it takes " +
                   describeKeyBits(availableKeyBits(host, algorithm)) + " bits";
        });
        cipher.set("key", key.value());
    } else {
        // No size asked for: the plugin is built with the key as read.
        cipher = host.create(algorithm.hostClass, {key.value()});
    }
    if (request.roundsOption->count() > 0)
        requireSetting(cipher, "rounds", request.rounds,
                       [&] { return name + " cannot run " + std::to_string(request.rounds) + " rounds; it runs 0 to 255"; });
    if (block) {
        // When both a named mode and -m are present, runCipher has already made sure they agree,
        // so preferring choice.mode changes nothing in that case.
        const std::string& mode = choice.mode.empty() ? request.mode : choice.mode;
        requireSetting(cipher, "mode", modeValue(session, mode), [&] { return name + " refused the mode"; });
    }

    // Checked after key, size, rounds and mode are all set, so isValid judges the finished
    // configuration. The byte count shown is the fitted length for fitted ciphers.
    if (!cipher.call("isValid").asBool())
        failed(shownAlgorithmName(cipher) + " cannot take this key of " + std::to_string(key.bytes.size()) +
               " bytes" + session.statusOf(cipher));
    // Warns on the length after fitting: a key fitted to 16 bytes for a 128-bit request matches
    // its used 16 bytes and gives no warning.
    warnAboutTheKeyLength(cipher, algorithm, key.bytes.size());
    return cipher;
}

// Stream ciphers count as 1-byte blocks, which makes the whole-block checks and rounding formulas
// change nothing for them: (n + 1 - 1) / 1 * 1 is n.
std::uint64_t blockBytes(const Value& cipher, const Algorithm& algorithm) {
    return algorithm.family == Family::block ? static_cast<std::uint64_t>(cipher.get("blockBitsLen").asInt()) / 8 : 1;
}

[[noreturn]] void notWholeBlocks(const Input& input, std::uint64_t size, std::uint64_t block, const std::string& form) {
    failed(input.shownName() + " is no ciphertext of the " + form + ": its " + std::to_string(size) +
           " bytes are not a whole number of " + std::to_string(block) + "-byte blocks");
}

// Holds references only, all to runCipher's locals, so a Job must not outlive the runCipher call
// that built it.
struct Job {
    Session& session;
    const Value& cipher;
    const Algorithm& algorithm;
    const CipherRequest& request;
    const Input& input;
    Output& output;
};

// Why the file form answered false, as far as zel can tell: the input, its length, the system's
// reason the plugin left for an output it could not write (`outputError`, its errno), the room for
// the output, else the plugin's status.
[[noreturn]] void fileFormFailed(const Job& job, std::uint64_t outputSize, int outputError) {
    const std::string status = job.session.statusOf(job.cipher);
    const bool outputRefused = job.session.statusName(job.cipher.call("error").asInt()) == "invalidDestErr";
    const std::string input = job.input.whatWentWrong();
    if (!input.empty()) failed(input);
    job.output.explainFailure();
    const std::uint64_t block = blockBytes(job.cipher, job.algorithm);
    // This applies only to regular files, whose size is known: decrypting 100 bytes with 16-byte
    // blocks leaves 4 bytes over.
    if (job.request.decrypt && job.input.regular() && job.input.size() % block != 0)
        notWholeBlocks(job.input, job.input.size(), block, "file form");
    if (outputRefused && outputError != 0) failed(job.output.shownName() + ": " + reason(outputError));
    // A pipe's length is not known beforehand, so when decrypting, the plugin's invalidSourceErr
    // is the only sign that it ended inside a block.
    if (job.request.decrypt && !job.input.regular() &&
        job.session.statusName(job.cipher.call("error").asInt()) == "invalidSourceErr")
        failed(job.input.shownName() + " is no ciphertext of the file form: it ended inside a " + std::to_string(block) +
               "-byte block");
    // For pipe input outputSize is 0, so this compares against an unknown size.
    if (job.output.outOfSpace(outputSize)) failed(job.output.shownName() + ": " + reason(ENOSPC));
    failed(shownAlgorithmName(job.cipher) + " could not " + job.request.verb() + " " +
           job.input.shownName() + " into " + job.output.shownName() + status);
}

void runFileForm(const Job& job) {
    const std::uint64_t block = blockBytes(job.cipher, job.algorithm);
    const bool padded = job.algorithm.family == Family::block && !job.request.decrypt;
    const std::uint64_t inputSize = job.input.size();
    // Expected output size: unknown (0) for pipes. When encrypting with a block cipher a block is
    // always added: 100 bytes with 16-byte blocks gives (6 + 1) * 16 = 112, and 96 bytes also
    // gives 112. When decrypting, or with a stream cipher, the size stays the same.
    const std::uint64_t outputSize = !job.input.regular() ? 0 : padded ? (inputSize / block + 1) * block : inputSize;
    bool done = false;
    int outputError = 0;
    {
        Progress progress(std::string(job.request.verbing()) + " " + job.input.shownName(), inputSize,
                          readPositionOf(job.input.path()));
        Host& host = job.session.host();
        const Value in = host.folderItem(absolutePath(job.input.path()));
        const Value out = host.folderItem(job.output.path());
        // errno is cleared right before the plugin call and read right after it, so outputError
        // holds only what that call left; 0 means no system reason.
        errno = 0;
        done = job.cipher.call(job.request.verb(), {in, out}).asBool();
        outputError = errno;
    }
    if (!done) fileFormFailed(job, outputSize, outputError);
}

// The memory-block form needs the input, and the padded result, in one memory block each.
void requireMemoryBlockSizes(const Job& job, std::uint64_t inputSize, std::uint64_t block) {
    // Encrypting rounds up to the next block boundary and adds no extra block: 100 bytes gives
    // 112, and 96 stays 96. Decrypting keeps the input size.
    const std::uint64_t outputSize = job.request.decrypt ? inputSize : (inputSize + block - 1) / block * block;
    const std::uint64_t needed = std::max(inputSize, outputSize);
    if (needed > kMaxMemoryBlock)
        failed(job.input.shownName() + ": " + job.request.verbing() + " " + std::to_string(inputSize) +
               " bytes in memory needs " + std::to_string(needed) +
               " bytes in one memory block, and the host's memory blocks hold at most " +
               std::to_string(kMaxMemoryBlock) + " bytes; the file form (without --buffer) has no such limit");
}

void runBufferForm(const Job& job) {
    const std::uint64_t block = blockBytes(job.cipher, job.algorithm);
    requireMemoryBlockSizes(job, job.input.size(), block);
    Value result;
    std::uint64_t inputSize = 0;
    {
        const Value data = job.session.readMemoryBlock(job.input);
        inputSize = Session::sizeOf(data);
        requireMemoryBlockSizes(job, inputSize, block);  // a pipe's size is known now
        Progress progress(std::string(job.request.verbing()) + " " + job.input.shownName() + " in memory", inputSize);
        // Runs inside the scope, so the input block and the progress display are gone before the
        // result is written.
        result = job.cipher.call(job.request.verb(), {data});
    }
    if (result.isNil()) {
        // The plugin answers nil for an empty result, and the whole-buffer form of no bytes is no bytes.
        if (inputSize == 0) return job.output.write(nullptr, 0);
        // For example, decrypting 20 bytes with 16-byte blocks is reported as not whole blocks
        // rather than as a bare nil.
        if (job.request.decrypt && inputSize % block != 0)
            notWholeBlocks(job.input, inputSize, block, "memory-block form");
        failed(shownAlgorithmName(job.cipher) + " answered nil for " + job.input.shownName() +
               job.session.statusOf(job.cipher));
    }
    job.output.write(Session::bytesOf(result), Session::sizeOf(result));
}

// "-" stands for a standard stream, so it is never compared as a file.
void refuseOneFile(const std::string& a, const std::string& b, const std::string& what) {
    if (a != "-" && b != "-" && sameFile(a, b)) usageError(what + " (" + b + "): name another output file");
}

// All option checks run before any file is opened or key is read. commit comes last: a failure
// thrown in either form skips it and leaves OUT as it was.
int runCipher(const CipherRequest& request) {
    Session session;
    const CipherChoice choice = findCipher(session, request.cipher);
    const Algorithm& algorithm = *choice.algorithm;
    const std::string name = algorithm.name;
    if (algorithm.family == Family::stream) {
        if (request.modeOption->count() > 0) usageError(name + " is a stream cipher: it has no modes (-m)");
        if (request.keyBitsOption->count() > 0)
            usageError(name + " is a stream cipher: its key size is fixed (--key-bits applies to block ciphers)");
    }
    // Compared with the algorithm's table name, so any spelling that resolves to RC5 passes.
    if (request.roundsOption->count() > 0 && name != "RC5") usageError("--rounds applies to RC5 only");
    if (!choice.mode.empty() && request.modeOption->count() > 0 && !sameText(choice.mode, request.mode))
        usageError(request.cipher + " names the mode " + choice.mode + "; -m " + request.mode + " names another");
    refuseOneFile(request.input, request.output,
                  "the input and the output are one file: writing the output would destroy the input");
    // The key file is compared with OUT only when the key-file option was given.
    if (request.key.fileOption->count() > 0)
        refuseOneFile(request.key.file, request.output,
                      "the key file and the output are one file: writing the output would destroy the key");

    const Input input(request.input, false);
    Output output(request.output);
    // The key is read before the cipher is built, and its length limit comes from largestKeyBytes
    // for the session.
    const Key key = readKey(request.key, largestKeyBytes(session), !request.decrypt);
    const Value cipher = makeCipher(session, choice, key, request);
    const Job job{session, cipher, algorithm, request, input, output};
    if (request.buffer)
        runBufferForm(job);
    else
        runFileForm(job);
    output.commit();
    return kSuccess;
}

Command addCipherCommand(CLI::App& app, bool decrypt) {
    // Shared so that the command's run lambda keeps the request alive after this function returns,
    // while CLI11 writes the parsed values into its fields.
    auto request = std::make_shared<CipherRequest>();
    request->decrypt = decrypt;
    CLI::App* command = app.add_subcommand(request->verb(), decrypt ? "Decrypt a file with one of the 26 ciphers"
                                                                    : "Encrypt a file with one of the 26 ciphers");
    std::vector<std::string> names;
    for (const Algorithm& algorithm : cipherAlgorithms()) names.emplace_back(algorithm.name);
    command
        ->add_option("-c,--cipher", request->cipher,
                     "The cipher, without regard to case: " + joined(names, ", ") +
                         "; or its plugin class name; or an algorithm name zel list shows (AES-256, 3-DES-112), "
                         "which names a key size too")
        ->required();
    request->modeOption =
        command->add_option("-m,--mode", request->mode, "Chaining of a block cipher: ecb, cbc or cfb (default cbc)");
    addKeyOptions(*command, request->key);
    request->keyBitsOption = command->add_option("--key-bits", request->keyBits,
                                                 "Block ciphers: the key size in bits (keyBitsLen); the key is cut, or "
                                                 "followed by zero bytes, to that size");
    request->roundsOption = command->add_option("--rounds", request->rounds, "RC5: the number of rounds, 0 to 255 (12)");
    command->add_flag("--buffer", request->buffer,
                      "Use the memory-block form: the whole file in one memory block (at most 2147483647 bytes)");
    command->add_option("IN", request->input, "The file to read; - for standard input")->required();
    command->add_option("OUT", request->output, "The file to write (created or replaced); - for standard output")
        ->required();
    // The exit-code text mentions a non-ciphertext input only for decrypt.
    command->footer(std::string(kLayoutHelp) + "\n" + kExchangeHelp + "\n" +
                    exitCodesHelp(std::string("the job failed (the input cannot be read") +
                                  (decrypt ? " or is no ciphertext of the layout" : "") +
                                  ", the output cannot be written, the plugin refused the key or the job), or the two "
                                  "keys typed differ"));
    // The lambda runs only after parsing has filled in *request.
    return {command, [request] { return runCipher(*request); }};
}

}  // namespace

std::vector<Command> addCipherCommands(CLI::App& app) {
    // Registers encrypt before decrypt.
    return {addCipherCommand(app, false), addCipherCommand(app, true)};
}

}  // namespace zel
