// zel digest | crc: message digests through the hashing agents' file form and checksums through the
// encryption module's, printed one line per file as sha256sum prints them; files and pipes of any
// size in bounded memory.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "Zel.h"

namespace zel {

namespace {

// How sums are printed and checked, as sha256sum takes them.
struct LineOptions {
    bool check = false;
    bool tag = false;  // "TAG (name) = hex"
    // Passed to runCheck when checking; its zero flag also shapes the lines resultLine prints.
    CheckOptions checkOptions;
};

struct DigestRequest {
    std::string algorithm;
    KeyOptions key;
    // Sets enhancedSecurity only when --passes was given; CLI11 accepts only 3 or 4.
    int passes = 3;
    CLI::Option* passesOption = nullptr;
    LineOptions lines;
    std::vector<std::string> files;
};

struct ChecksumRequest {
    std::string type;
    LineOptions lines;
    std::vector<std::string> files;
};

// Passed to callExact in digestOfFile so that the folder-item signature is called; the
// memory-block encrypt call in runDigest only measures the digest's length.
constexpr const char* kDigestFileForm = "encrypt(f as folderitem) as memoryblock";

// The checksum types by the encryption module's constant names: width, polynomial, initial register,
// reflection (of the input bytes and of the result), final XOR, in the terms of the CRC catalogues.
constexpr std::uint64_t kOnes = ~std::uint64_t{0};
// Looked up by constant name through checksumParameters; runChecksum takes only the width from it,
// and a name missing from this table fails there.
const std::map<std::string, ChecksumParameters> kChecksums = {
    {"crc_ccitt_8", {8, 0x07, 0, true, 0, true}},
    {"crc_ccitt_8_rev", {8, 0xE0, 0, false, 0, true}},
    {"crc_16", {16, 0x8005, 0, true, 0, true}},
    {"crc_16_rev", {16, 0xA001, 0, true, 0, true}},
    {"crc_arc_16", {16, 0x8005, 0, false, 0, true}},
    {"crc_ccitt_16", {16, 0x1021, 0xFFFF, false, 0, true}},
    {"crc_zmodem", {16, 0x1021, 0, false, 0, true}},
    {"crc_kermit", {16, 0x8408, 0, true, 0, true}},
    {"crc_lha", {16, 0x4003, 0, true, 0, true}},
    {"crc_32", {32, 0x04C11DB7, 0xFFFFFFFF, true, 0xFFFFFFFF, true}},
    {"crc_32_rev", {32, 0xEDB88320, 0xFFFFFFFF, false, 0xFFFFFFFF, true}},
    {"crc_bzip", {32, 0x04C11DB7, 0xFFFFFFFF, false, 0xFFFFFFFF, true}},
    {"crc_jam", {32, 0x04C11DB7, 0xFFFFFFFF, true, 0, true}},
    {"crc_64", {64, 0x42F0E1EBA9EA3693, kOnes, false, kOnes, true}},
    {"crc_adler_32", {32, 0, 1, false, 0, false}},
};

// The names the CRC catalogues (and zlib, for Adler-32) give the types whose parameters and check
// value are theirs; the first is the catalogue's own name.
const std::map<std::string, std::vector<const char*>> kChecksumAliases = {
    {"crc_16", {"CRC-16/ARC", "ARC", "CRC-16/LHA", "CRC-IBM"}},
    {"crc_arc_16", {"CRC-16/UMTS", "CRC-16/BUYPASS", "CRC-16/VERIFONE"}},
    {"crc_ccitt_16", {"CRC-16/IBM-3740", "CRC-16/CCITT-FALSE", "CRC-16/AUTOSAR"}},
    {"crc_zmodem", {"CRC-16/XMODEM", "XMODEM", "ZMODEM", "CRC-16/ACORN", "CRC-16/LTE", "CRC-16/V-41-MSB"}},
    {"crc_32", {"CRC-32/ISO-HDLC", "CRC-32", "CRC-32/ADCCP", "CRC-32/V-42", "CRC-32/XZ", "PKZIP"}},
    {"crc_bzip", {"CRC-32/BZIP2", "CRC-32/AAL5", "CRC-32/DECT-B", "B-CRC-32"}},
    {"crc_jam", {"CRC-32/JAMCRC", "JAMCRC"}},
    {"crc_64", {"CRC-64/WE"}},
    {"crc_adler_32", {"Adler-32", "adler32"}},
};

// sha256sum's line: "hex  name", or with --tag "TAG (name) = hex", with a leading backslash when the
// name had to be escaped; with -z ended by a NUL byte and never escaped.
std::string resultLine(const std::string& hex, const std::string& file, const std::string& tag,
                       const LineOptions& options) {
    // With -z the name is printed as it stands and never marked as escaped.
    const bool zero = options.checkOptions.zero;
    const auto [escapedFile, escaped] = escapedName(file);
    const std::string& name = zero ? file : escapedFile;
    const std::string line = options.tag ? tag + " (" + name + ") = " + hex : hex + "  " + name;
    // For example, a file named x, newline, y becomes x\ny with a leading backslash on the line:
    // "\abc  x\ny" ended by a line break.
    return (escaped && !zero ? "\\" : "") + line + (zero ? '\0' : '\n');
}

// The digest a check line's tag or hex length names, for lines checked without -a: SHA-256 by 64 hex
// digits, SHA-512 by 128, Tiger by 48, MD5 by 32 (HMAC-MD5 has a key, so it is named with -a).
const Algorithm* digestOfLine(const std::string& tag, std::size_t hexLength) {
    // Tags are compared after normalName, so "sha256" and "SHA-256" match. HMAC-MD5 is never named
    // by a tag, because it would need a key.
    for (const Algorithm& algorithm : digestAlgorithms()) {
        if (!tag.empty() && normalName(tag) == normalName(algorithm.name) && std::string(algorithm.name) != "HMAC-MD5")
            return &algorithm;
    }
    // A tag that names no known digest gives nullptr here; the hex length is used only for lines
    // without a tag.
    if (!tag.empty()) return nullptr;
    const std::pair<std::size_t, const char*> byLength[] = {{64, "SHA-256"}, {128, "SHA-512"}, {48, "TIGER"}, {32, "MD5"}};
    for (const auto& [length, name] : byLength) {
        // For example, 40 hex digits match no entry and give nullptr.
        if (length == hexLength) return &findDigest(name);
    }
    return nullptr;
}

}  // namespace

// Only failures whose exit code is kFailed are reported and skipped so the next file still runs;
// any other failure, such as a usage error, is rethrown and ends the loop. The result is kFailed
// when any file failed.
int forEachFile(const std::vector<std::string>& files, const std::function<void(const std::string&)>& work) {
    int result = kSuccess;
    for (const std::string& file : files) {
        try {
            work(file);
        } catch (const Failure& failure) {
            if (failure.exitCode() != kFailed) throw;
            std::cerr << "zel: " << failure.what() << "\n";
            result = kFailed;
        }
    }
    return result;
}

namespace {

// The digest object the request names: HMAC-MD5 with its key, Tiger with its passes.
Value makeDigest(Session& session, const Algorithm& algorithm, const DigestRequest& request) {
    const std::string name = algorithm.name;
    const bool keyed = name == "HMAC-MD5";
    // A key given for any digest but HMAC-MD5 is a usage error, and so is --passes for any digest
    // but TIGER.
    if (!keyed && request.key.given()) usageError(name + " takes no key (HMAC-MD5 does)");
    if (request.passesOption->count() > 0 && name != "TIGER") usageError("--passes applies to TIGER only");
    Host& host = session.host();
    // The key is read only for HMAC-MD5, and without confirmation.
    const Value digest = keyed ? host.create(algorithm.hostClass,
                                             {readKey(request.key, largestKeyBytes(session), false).value()})
                               : host.create(algorithm.hostClass);
    // A given --passes 3 sets enhancedSecurity to false explicitly; without the option the
    // property is left untouched.
    if (request.passesOption->count() > 0) digest.set("enhancedSecurity", request.passes == 4);
    return digest;
}

// A digest made for checking, and the sum it gives as hex.
struct CheckDigest {
    Value digest;
    std::size_t hexLength = 0;
    std::function<std::string(const std::string&)> sum;
};

// Without FILEs, standard input ("-") is used. Without -a, only -c may go ahead, because the
// lines' tags or lengths then name the digest.
int runDigest(const DigestRequest& request) {
    const std::vector<std::string> files = request.files.empty() ? std::vector<std::string>{"-"} : request.files;
    if (request.algorithm.empty()) {
        if (!request.lines.check) usageError("name the digest with -a (only -c can take it from the lines it checks)");
        if (request.key.given() || request.passesOption->count() > 0)
            usageError("a key or --passes needs the digest named with -a");
    }
    Session session;
    if (request.lines.check) {
        // The digests met so far, each made once (a map keeps their addresses).
        std::map<std::string, CheckDigest> made;
        const Algorithm* named = request.algorithm.empty() ? nullptr : &findDigest(request.algorithm);
        // Gives runCheck the sum function for one check line, or nullptr when the line does not
        // fit. Each digest is made on first use and kept in made.
        const CheckSum sumFor = [&](const std::string& tag, std::size_t hexLength)
            -> const std::function<std::string(const std::string&)>* {
            // With -a, a tagged line that names another digest is not checked with the named one.
            if (named != nullptr && !tag.empty() && normalName(tag) != normalName(named->name)) return nullptr;
            const Algorithm* algorithm = named != nullptr ? named : digestOfLine(tag, hexLength);
            if (algorithm == nullptr) return nullptr;
            auto found = made.find(algorithm->name);
            if (found == made.end()) {
                CheckDigest& entry = made[algorithm->name];
                entry.digest = makeDigest(session, *algorithm, request);
                // The hex length is found by digesting an empty memory block: a 32-byte result
                // means 64 hex digits.
                entry.hexLength =
                    2 * Session::sizeOf(entry.digest.call("encrypt", {session.host().memoryBlock("", 0)}));
                // The sum lambda keeps a pointer into the map's entry, so it stays valid as other
                // digests are added.
                const Value* digest = &entry.digest;
                entry.sum = [&session, digest](const std::string& file) {
                    return hexOf(digestOfFile(session, *digest, file));
                };
                found = made.find(algorithm->name);
            }
            // A line whose length does not fit the digest is refused, such as a 64-digit line
            // under -a MD5.
            return found->second.hexLength == hexLength ? &found->second.sum : nullptr;
        };
        return runCheck(named != nullptr ? named->name : "digest", sumFor, files, request.lines.checkOptions);
    }
    const Algorithm& algorithm = findDigest(request.algorithm);
    const Value digest = makeDigest(session, algorithm, request);
    return forEachFile(files, [&](const std::string& file) {
        // The tag printed with --tag is the normalised algorithm name.
        writeOut(resultLine(hexOf(digestOfFile(session, digest, file)), file, normalName(algorithm.name), request.lines));
    });
}

// By the module's constant name or number, in any spelling (crc32, CRC-32, crc-16), or by a catalogue
// name of its CRC.
const NamedValue& findChecksum(const Session& session, const std::string& type) {
    // The first constant that matches wins. Each one is tried by normalised name, then by its
    // decimal number ("11" matches but "011" does not), then by its catalogue aliases.
    const auto& types = session.checksumTypes();
    for (const NamedValue& constant : types) {
        if (normalName(constant.name) == normalName(type) || std::to_string(constant.value) == type) return constant;
        const auto aliases = kChecksumAliases.find(constant.name);
        if (aliases == kChecksumAliases.end()) continue;
        for (const char* alias : aliases->second) {
            if (normalName(alias) == normalName(type)) return constant;
        }
    }
    std::vector<std::string> names;
    for (const NamedValue& constant : types) names.push_back(constant.name);
    // The number range shown comes from the first and last constants in the order the session
    // lists them.
    usageError("unknown checksum type '" + type + "'; one of: " + joined(names, ", ") + ", or their numbers " +
               std::to_string(types.empty() ? 0 : types.front().value) + " to " +
               std::to_string(types.empty() ? 0 : types.back().value) + ", or the catalogue names zel list shows");
}

// The module's file form answers 0 for a file it could not read whole, and 0 is also a checksum:
// zel looks again at a file that gave 0, and a file that cannot be read now, or changed, is an error.
std::uint64_t checksumOfFile(Session& session, const NamedValue& type, const std::string& file) {
    const Input input(file, false);
    std::uint64_t sum = 0;
    {
        Progress progress("checksumming " + input.shownName(), input.size(), readPositionOf(input.path()));
        const Value item = session.host().folderItem(absolutePath(input.path()));
        sum = item.call("crc", {static_cast<std::int32_t>(type.value)}).asUInt();
    }
    // Only a 0 leads to a second look at the input; when whatWentWrong finds nothing, 0 is taken
    // as a real checksum.
    if (sum == 0) {
        const std::string problem = input.whatWentWrong();
        if (!problem.empty()) failed(problem);
    }
    return sum;
}

int runChecksum(const ChecksumRequest& request) {
    Session session;
    const NamedValue& type = findChecksum(session, request.type);
    const int width = checksumParameters(type.name).width;
    // Width 16 gives 0xFFFF. Width 64 takes kOnes directly, because shifting a 64-bit value by 64
    // is undefined.
    const std::uint64_t mask = width >= 64 ? kOnes : (std::uint64_t{1} << width) - 1;
    const std::function<std::string(const std::string&)> sum = [&](const std::string& file) {
        // 16 hex digits for a 64-bit sum plus the terminating NUL.
        char hex[17];
        // Zero-filled to width/4 digits: a 32-bit sum 0xabcd prints as "0000abcd".
        std::snprintf(hex, sizeof hex, "%0*llx", width / 4,
                      static_cast<unsigned long long>(checksumOfFile(session, type, file) & mask));
        return std::string(hex);
    };
    const std::vector<std::string> files = request.files.empty() ? std::vector<std::string>{"-"} : request.files;
    if (request.lines.check) {
        const CheckSum sumFor = [&](const std::string& tag, std::size_t hexLength) {
            // An untagged line, or one tagged with this type's constant name, is taken only when
            // its length matches: crc_16 lines need 4 digits.
            const bool ours = tag.empty() || normalName(tag) == normalName(type.name);
            return ours && hexLength == static_cast<std::size_t>(width / 4) ? &sum : nullptr;
        };
        return runCheck(type.name, sumFor, files, request.lines.checkOptions);
    }
    return forEachFile(files, [&](const std::string& file) { writeOut(resultLine(sum(file), file, type.name, request.lines)); });
}

// -c and the options of checking, --tag and -z, as sha256sum has them.
void addLineOptions(CLI::App& command, LineOptions& lines, const std::string& what) {
    // The FILEs become check files with -c, and runCheck applies the other flags set here.
    command.add_flag("-c,--check", lines.check,
                     "Read " + what + " lines from the FILEs (as zel and the coreutils' *sum tools write them, "
                     "tagged or not) and check the files they name");
    command.add_flag("--tag", lines.tag, "Print tagged lines: TAG (name) = hex");
    command.add_flag("-z,--zero", lines.checkOptions.zero,
                     "End each line with a NUL byte, not a line break, and leave names unescaped; with -c, read "
                     "such lines");
    command.add_flag("--ignore-missing", lines.checkOptions.ignoreMissing,
                     "With -c: pass over files that do not exist (it fails when none was checked)");
    command.add_flag("--quiet", lines.checkOptions.quiet, "With -c: no line for files that are OK");
    command.add_flag("--status", lines.checkOptions.status, "With -c: print nothing; the exit code tells");
    command.add_flag("-w,--warn", lines.checkOptions.warn, "With -c: warn about every line that is no checksum line");
    command.add_flag("--strict", lines.checkOptions.strict, "With -c: such lines make the check fail");
}

Command addDigestCommand(CLI::App& app) {
    auto request = std::make_shared<DigestRequest>();
    CLI::App* command = app.add_subcommand("digest", "Print or check message digests of files, as sha256sum does");
    std::vector<std::string> names;
    for (const Algorithm& algorithm : digestAlgorithms()) names.emplace_back(algorithm.name);
    command->add_option("-a,--algorithm", request->algorithm,
                        "The digest: " + joined(names, ", ") +
                            ", in any case, with or without '-' (sha256, SHA256, sha-256); or its plugin class name. "
                            "With -c it may be left out: each line's tag or digest length names it (64 hex digits "
                            "SHA-256, 128 SHA-512, 48 TIGER, 32 MD5)");
    addKeyOptions(*command, request->key);
    request->passesOption =
        command->add_option("--passes", request->passes, "TIGER: 3 passes (the published Tiger) or 4")
            ->check(CLI::IsMember({3, 4}));
    addLineOptions(*command, request->lines, "digest");
    command->add_option("FILE", request->files, "Files to digest (with -c: to read); - (or none) reads standard input");
    command->footer(
        "Prints 'hex  name' per file. Files and pipes of any size are read a chunk at a time through the\n"
        "digest classes' file form. The key is HMAC-MD5's only; without a key option zel asks for it on the\n"
        "terminal.\n\n" +
        exitCodesHelp("a file could not be read whole (the other files are still digested), or with -c a file "
                      "FAILED or could not be read, or a check file had no digest line"));
    return {command, [request] { return runDigest(*request); }};
}

Command addChecksumCommand(CLI::App& app) {
    auto request = std::make_shared<ChecksumRequest>();
    CLI::App* command = app.add_subcommand("crc", "Print checksums (CRCs, Adler-32) of files");
    command
        ->add_option("-t,--type", request->type,
                     "The checksum: the encryption module's constant name in any spelling (crc_32, crc32, CRC-32, "
                     "crc-16, crc_adler_32), a catalogue name (CRC-32/ISO-HDLC, CRC-16/ARC, adler32; zel list shows "
                     "them with each one's parameters) or its number, 1 to 15")
        ->required();
    addLineOptions(*command, request->lines, "checksum");
    command->add_option("FILE", request->files, "Files to checksum (with -c: to read); - (or none) reads standard input");
    command->footer(
        "Prints the checksum in lower-case hex of its width (2, 4, 8 or 16 digits) and the file name. Files\n"
        "and pipes go through the module's folder-item form, which reads them to their end: there is no size\n"
        "limit.\n\n" +
        exitCodesHelp("a file could not be read whole (the other files are still checksummed)"));
    return {command, [request] { return runChecksum(*request); }};
}

}  // namespace

const ChecksumParameters& checksumParameters(const std::string& constantName) {
    // The session may report a constant that this table lacks; that is a failure, not a usage
    // error.
    const auto found = kChecksums.find(constantName);
    if (found == kChecksums.end()) failed("the checksum type " + constantName + " is unknown to zel");
    return found->second;
}

std::string checksumCatalogueName(const std::string& constantName) {
    const auto found = kChecksumAliases.find(constantName);
    // "-" when no catalogue name is known; otherwise the first alias, the catalogue's own name.
    return found == kChecksumAliases.end() ? "-" : found->second.front();
}

Bytes digestOfFile(Session& session, const Value& digest, const std::string& file) {
    const Input input(file, false);
    Value result;
    {
        // The scope ends the progress display before any failure is reported.
        Progress progress("digesting " + input.shownName(), input.size(), readPositionOf(input.path()));
        result = digest.callExact(kDigestFileForm, {session.host().folderItem(absolutePath(input.path()))});
    }
    // A nil result is explained by the input's own problem when there is one, otherwise by the
    // digest's status.
    if (result.isNil()) {
        const std::string problem = input.whatWentWrong();
        failed(!problem.empty() ? problem
                                : input.shownName() + ": could not be read whole" + session.statusOf(digest));
    }
    return result.bytes();
}

std::string hexOf(const Bytes& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        // High nibble first: the byte 0x3F gives "3f".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::pair<std::string, bool> escapedName(const std::string& name) {
    std::string escaped;
    bool changed = false;
    for (char c : name) {
        // Only backslash and line feed are escaped, as "\\" and "\n"; every other byte is copied
        // as it is.
        if (c == '\\' || c == '\n') {
            escaped += c == '\\' ? "\\\\" : "\\n";
            changed = true;
        } else {
            escaped += c;
        }
    }
    return {escaped, changed};
}

std::vector<Command> addDigestCommands(CLI::App& app) {
    // digest is registered before crc.
    return {addDigestCommand(app), addChecksumCommand(app)};
}

}  // namespace zel
