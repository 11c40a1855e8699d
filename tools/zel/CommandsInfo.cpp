// zel list | api | bench: what the plugins offer, what they register, and how fast they are when
// called as host code calls them.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>

#include "Zel.h"

namespace zel {

namespace {

using Row = std::vector<std::string>;

// Pads each cell so that columns line up, assuming every row has as many cells as the header. Each
// width is the longest cell of that column, header included, and the text is buffered and written
// in one call.
void printTable(const std::string& title, const Row& header, const std::vector<Row>& rows) {
    std::vector<std::size_t> widths(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        widths[c] = header[c].size();
        // Indexes each row by the header's column count, so a shorter row would be read past its
        // end.
        for (const Row& row : rows) widths[c] = std::max(widths[c], row[c].size());
    }
    std::string text = title + "\n";
    const auto print = [&widths, &text](const Row& row) {
        std::string line = " ";
        for (std::size_t c = 0; c < row.size(); ++c)
            line +=
                " " + row[c] + (c + 1 < row.size() ? std::string(widths[c] - row[c].size() + 1, ' ') : "");
        text += line + "\n";
    };
    print(header);
    for (const Row& row : rows) print(row);
    writeOut(text + "\n");
}

std::string yesNo(bool value) {
    return value ? "yes" : "no";
}

// ---- list ---------------------------------------------------------------------------------------------

std::string modesOf(const Session& session, const Value& cipher) {
    std::vector<std::string> modes;
    for (const NamedValue& mode : session.modes()) {
        // Tries each mode on the cipher and reads it back. A mode that does not stick is one the
        // cipher refuses and is left out. The cipher stays in the last mode tried.
        cipher.set("mode", static_cast<std::int32_t>(mode.value));
        // Drops the five-character prefix of the constant's name, so "mode_CBC" is listed as
        // "cbc".
        if (cipher.get("mode").asInt() == mode.value) modes.push_back(toLower(mode.name.substr(5)));
    }
    return joined(modes, ", ");
}

std::string hexNumber(std::uint64_t value, int width) {
    char text[24];
    // Turns a width in bits into whole hex digits, rounding up. A width of 32 gives 8 digits and a
    // width of 5 gives 2. Sixteen digits plus "0x" and the terminator fit the 24-byte buffer.
    std::snprintf(text, sizeof text, "0x%0*llX", (width + 3) / 4, static_cast<unsigned long long>(value));
    return text;
}

// The fixed IV that CBC and CFB start from, as the plugin's own members show it: a block of zeros
// encrypted in CBC is the encrypted IV, and decrypting that in ECB gives the IV.
std::string initialVector(Session& session, const Algorithm& algorithm) {
    Host& host = session.host();
    const Value key("zel list: any key");
    const Value cipher = host.create(algorithm.hostClass, {key});
    // A block of blockBitsLen bits, e.g. 128 bits gives a 16-byte zero block.
    const auto bytes = static_cast<std::size_t>(cipher.get("blockBitsLen").asInt() / 8);
    cipher.set("mode", static_cast<std::int32_t>(host.constant("ZELPlgBlockCipher", "mode_CBC").asInt()));
    const Value chained = cipher.call("encrypt", {host.memoryBlock(Bytes(bytes, 0))});
    cipher.set("mode", static_cast<std::int32_t>(host.constant("ZELPlgBlockCipher", "mode_ECB").asInt()));
    // A nil ciphertext is passed through so that decrypt is never called with it, and the column
    // then shows "?".
    const Value iv = chained.isNil() ? chained : cipher.call("decrypt", {chained});
    return iv.isNil() ? "?" : hexOf(iv.bytes());
}

int runList() {
    Session session;
    Host& host = session.host();
    std::vector<Row> blockRows;
    std::vector<Row> streamRows;
    for (const Algorithm& algorithm : cipherAlgorithms()) {
        // Created without a key, since only figures the cipher reports are read here.
        const Value cipher = host.create(algorithm.hostClass);
        const std::string maxKey = std::to_string(cipher.get("maxKeyBitsLen").asInt());
        if (algorithm.family == Family::block) {
            std::vector<std::string> names;
            // Only the names are kept; the bit counts paired with them are not shown in this
            // column.
            for (const auto& [name, bits] : algorithmNames(session, algorithm)) names.push_back(name);
            blockRows.push_back({algorithm.name, algorithm.hostClass, joined(names, ", "),
                                 describeKeyBits(availableKeyBits(host, algorithm)), maxKey,
                                 std::to_string(cipher.get("blockBitsLen").asInt()), modesOf(session, cipher),
                                 "iv " + initialVector(session, algorithm)});
        } else {
            streamRows.push_back({algorithm.name, algorithm.hostClass, cipher.get("algorithmName").asString(),
                                  std::to_string(algorithm.streamKeyBytes * 8), maxKey,
                                  algorithm.streamKeyPadded ? "yes" : "no",
                                  yesNo(cipher.get("useInitializationVectors").asBool())});
        }
    }
    printTable("Block ciphers (zel encrypt|decrypt -c NAME|ALGORITHM [-m MODE] [--key-bits N]; default mode cbc; "
               "an ALGORITHM name chooses its key size)",
               {"NAME", "CLASS", "ALGORITHM", "KEY BITS", "MAX KEY BITS", "BLOCK BITS", "MODES", "CBC/CFB IV (hex)"},
               blockRows);
    // Printed between the block and stream tables.
    writeOut(kExchangeHelp + std::string("\n"));
    printTable("Stream ciphers (zel encrypt|decrypt -c NAME; a shorter key is padded with zero bytes where PADDED "
               "says so)",
               {"NAME", "CLASS", "ALGORITHM", "KEY BITS USED", "MAX KEY BITS", "PADDED", "BUILT-IN IV"}, streamRows);

    std::vector<Row> digestRows;
    // A three-byte input; only the size of each digest's output is used, so its bit count is bytes
    // times 8, e.g. 16 bytes gives 128.
    const Value probe = host.memoryBlock("zel", 3);
    for (const Algorithm& algorithm : digestAlgorithms()) {
        // HMAC-MD5 is the only digest given a key at creation; the others are created bare.
        const bool keyed = std::string(algorithm.name) == "HMAC-MD5";
        const bool tiger = std::string(algorithm.name) == "TIGER";
        const Value digest = keyed ? host.create(algorithm.hostClass, {"key"}) : host.create(algorithm.hostClass);
        const Value result = digest.call("encrypt", {probe});
        digestRows.push_back({algorithm.name, algorithm.hostClass, digest.get("algorithmName").asString(),
                              result.isNil() ? "?" : std::to_string(Session::sizeOf(result) * 8),
                              keyed ? "required" : "-", tiger ? "--passes 3 (default) or 4" : ""});
    }
    printTable("Digests (zel digest -a NAME)", {"NAME", "CLASS", "ALGORITHM", "DIGEST BITS", "KEY", "OPTIONS"},
               digestRows);

    // The check value is the plugin's own checksum of "123456789"; the other columns are the CRC
    // catalogues' parameters of each type.
    std::vector<Row> checksumRows;
    const Value check = host.memoryBlock("123456789", 9);
    for (const NamedValue& type : session.checksumTypes()) {
        const ChecksumParameters& crc = checksumParameters(type.name);
        // Each checksum type is passed as its int32 constant to the memory block's own crc method.
        const std::uint64_t value = check.call("crc", {static_cast<std::int32_t>(type.value)}).asUInt();
        const auto hex = [&crc](std::uint64_t number) { return hexNumber(number, crc.width); };
        // Types whose parameters are not a CRC (crc.crc false) show "-" for the polynomial, init,
        // reflection and final XOR, but still show width and check value.
        checksumRows.push_back({std::to_string(type.value), type.name, std::to_string(crc.width),
                                crc.crc ? hex(crc.polynomial) : "-", crc.crc ? hex(crc.initial) : "-",
                                crc.crc ? yesNo(crc.reflected) : "-", crc.crc ? yesNo(crc.reflected) : "-",
                                crc.crc ? hex(crc.finalXor) : "-", hex(value), checksumCatalogueName(type.name)});
    }
    printTable("Checksums (zel crc -t NAME|NUMBER|CATALOGUE NAME; constants of the module ZELPlgEncryption; CHECK is "
               "the checksum of \"123456789\"; CATALOGUE NAME where the CRC catalogues' entry of that name has these "
               "parameters and check value; crc_adler_32 is Adler-32, no CRC)",
               {"NUMBER", "NAME", "WIDTH", "POLY", "INIT", "REFIN", "REFOUT", "XOROUT", "CHECK", "CATALOGUE NAME"},
               checksumRows);
    return kSuccess;
}

// ---- api ----------------------------------------------------------------------------------------------

struct ApiRequest {
    bool json = false;
    // Empty means the plugins delivered with this build, resolved to library paths at run time.
    std::vector<std::string> plugins;
};

// Loads the plugins in order and prints the API; 1 when a plugin failed to load or had a record
// rejected (the listing still shows what was registered).
int runApi(const ApiRequest& request) {
    std::vector<std::string> plugins = request.plugins;
    if (plugins.empty()) {
        for (const std::string& name : deliveredPlugins()) plugins.push_back(pluginPath(name));
    }
    Host host;
    bool loaded = true;
    // Loads every plugin even after a failure: load is called before the && so it is never
    // short-circuited, while loaded stays false once any load fails.
    for (const std::string& plugin : plugins) loaded = host.load(plugin) && loaded;
    // Problems go to standard error while the listing still goes to standard output.
    for (const std::string& problem : host.problems()) std::cerr << "zel: " << problem << "\n";
    writeOut(request.json ? host.apiJson(2) + "\n" : host.apiText());
    return loaded ? kSuccess : kFailed;
}

// ---- bench ----------------------------------------------------------------------------------------------

struct BenchRequest {
    std::string size = "1MiB";
    // Lower bound in seconds for each measurement; zero still gives one timed run.
    double minTime = 0.2;
};

// "4096", "64K", "1M", "1MiB", "2G": bytes, with binary multiples.
std::uint64_t parseSize(const std::string& text) {
    std::size_t end = 0;
    unsigned long long value = 0;
    try {
        // stoull reports in `end` where the number stops, leaving the rest as the unit; text with
        // no leading number throws and becomes a usage error.
        value = std::stoull(text, &end);
    } catch (const std::exception&) {
        usageError("bad size '" + text + "': a number of bytes, e.g. 4096, 64K, 16M");
    }
    // The unit is compared upper-cased, so "64k", "64Kb" and "64KiB" all mean the same.
    const std::string unit = toUpper(text.substr(end));
    const std::map<std::string, int> shifts = {{"", 0},     {"B", 0},   {"K", 10},  {"KB", 10},
                                               {"KIB", 10}, {"M", 20},  {"MB", 20}, {"MIB", 20},
                                               {"G", 30},   {"GB", 30}, {"GIB", 30}};
    const auto shift = shifts.find(unit);
    if (shift == shifts.end()) usageError("bad size '" + text + "': units are K, M and G (binary multiples)");
    // Units are powers of two, so "64K" is 64 << 10 = 65536 and "1MiB" is 1 << 20 = 1048576.
    return static_cast<std::uint64_t>(value) << shift->second;
}

// Bytes per second of `work` over `bytes`, repeated until `minTime` seconds have passed (one run first,
// unmeasured, so that tables built on first use are built).
double throughput(const std::function<bool()>& work, std::uint64_t bytes, double minTime) {
    // An untimed first call warms the code up; if it fails, -1 is returned and the measurement is
    // shown as "failed".
    if (!work()) return -1;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::uint64_t runs = 0;
    double seconds = 0;
    // Runs at least once even when minTime is 0, so seconds and runs are never left at their
    // starting values.
    do {
        work();
        ++runs;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < minTime);
    // For example, 10 runs of 1 MiB in 0.2 s give 52428800 bytes per second, which
    // megabytesPerSecond shows as "52.4".
    return static_cast<double>(runs * bytes) / seconds;
}

std::string megabytesPerSecond(double bytesPerSecond) {
    if (bytesPerSecond < 0) return "failed";
    char text[32];
    // Divides by 10^6, matching the "1 MB = 10^6 bytes" in the table title.
    std::snprintf(text, sizeof text, "%.1f", bytesPerSecond / 1e6);
    return text;
}

int runBench(const BenchRequest& request) {
    const std::uint64_t size = parseSize(request.size);
    // The payload must fit one memory block less 64 bytes; zero is refused as well.
    if (size == 0 || size > kMaxMemoryBlock - 64)
        usageError("--size must be 1 to " + std::to_string(kMaxMemoryBlock - 64) +
                   " bytes (one memory block)");
    if (request.minTime < 0) usageError("--min-time must not be negative");
    Session session;
    Host& host = session.host();
    Bytes bytes(size);
    // A fixed seed, so every run measures the same bytes.
    std::mt19937_64 random(11);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    const Value data = host.memoryBlock(bytes);
    // Empties the local buffer once the memory block is made, so this function does not keep the
    // data alive through the measurements.
    bytes = Bytes();
    const Value key("zel bench key 16");  // 16 bytes: the 128-bit variants where the key chooses
    const std::int64_t cbc = host.constant("ZELPlgBlockCipher", "mode_CBC").asInt();

    std::vector<Row> rows;
    // Takes rows, size and request by reference and adds one row per object and operation.
    const auto measure = [&](const Value& object, const std::string& operation,
                             const std::function<bool()>& work) {
        rows.push_back({shownAlgorithmName(object), object.className(), operation,
                        megabytesPerSecond(throughput(work, size, request.minTime))});
    };
    for (const Algorithm& algorithm : cipherAlgorithms()) {
        const Value cipher = host.create(algorithm.hostClass, {key});
        const bool block = algorithm.family == Family::block;
        // Block ciphers are set to CBC before the untimed encryption, so the ciphertext below
        // matches the mode being measured.
        if (block) cipher.set("mode", static_cast<std::int32_t>(cbc));
        // Encrypted once here so that decryption has ciphertext to work on; it is nil when
        // encryption fails.
        const Value encrypted = cipher.call("encrypt", {data});
        measure(cipher, block ? "encrypt cbc" : "encrypt",
                [&] { return !cipher.call("encrypt", {data}).isNil(); });
        // Only block ciphers are decrypted, and only when encryption gave a ciphertext; stream
        // ciphers get the single encrypt row.
        if (block && !encrypted.isNil())
            measure(cipher, "decrypt cbc", [&] { return !cipher.call("decrypt", {encrypted}).isNil(); });
    }
    for (const Algorithm& algorithm : digestAlgorithms()) {
        const bool keyed = std::string(algorithm.name) == "HMAC-MD5";
        const Value digest =
            keyed ? host.create(algorithm.hostClass, {key}) : host.create(algorithm.hostClass);
        measure(digest, "digest", [&] { return !digest.call("encrypt", {data}).isNil(); });
    }
    for (const NamedValue& type : session.checksumTypes()) {
        const auto crcType = static_cast<std::int32_t>(type.value);
        // Always reports success, so a checksum row never shows "failed".
        const auto checksum = [&] {
            data.call("crc", {crcType});  // any value is a checksum
            return true;
        };
        const double speed = throughput(checksum, size, request.minTime);
        rows.push_back({type.name, "ZELPlgEncryption", "crc", megabytesPerSecond(speed)});
    }
    printTable("Through the plugins, memory blocks of " + byteCount(size) + " (MB/s, 1 MB = 10^6 bytes)",
               {"ALGORITHM", "CLASS", "OPERATION", "MB/S"}, rows);
    return kSuccess;
}

}  // namespace

// Each Command pairs a subcommand with the function run once it is parsed.
std::vector<Command> addInfoCommands(CLI::App& app) {
    std::vector<Command> commands;

    CLI::App* list = app.add_subcommand("list",
                                        "List every cipher, digest and checksum with its key sizes, block "
                                        "size and modes, as the plugins report them");
    list->footer(exitCodesHelp("a plugin could not be loaded, or standard output could not be written"));
    commands.push_back({list, [] { return runList(); }});

    // The request lives in a shared_ptr because the parser writes the option values into it during
    // parsing, after this function has returned. The run callback holds a copy of the pointer to
    // keep the request alive.
    auto api = std::make_shared<ApiRequest>();
    CLI::App* apiCommand =
        app.add_subcommand("api", "Load plugins and print the classes, interfaces and modules they register");
    apiCommand->add_flag("--json", api->json, "Print JSON instead of text");
    apiCommand->add_option("PLUGIN", api->plugins,
                           "Plugin libraries to load, in order (default: the plugins of this build)");
    apiCommand->footer(exitCodesHelp("a plugin failed to load or had a record rejected (what was registered is "
                                     "still listed), or standard output could not be written"));
    commands.push_back({apiCommand, [api] { return runApi(*api); }});

    auto bench = std::make_shared<BenchRequest>();
    CLI::App* benchCommand = app.add_subcommand("bench",
                                                "Measure every algorithm through the plugins (memory blocks, "
                                                "as host code calls them) and print a table");
    benchCommand->add_option("--size", bench->size, "Bytes per call, e.g. 65536, 64K, 16M (default 1MiB)");
    benchCommand->add_option("--min-time", bench->minTime,
                             "Seconds to measure each algorithm at least (default 0.2)");
    // The footer's 16-byte key text must stay the same as the key built in runBench.
    benchCommand->footer(
        "Block ciphers run in CBC mode, all with the 16-byte key \"zel bench key 16\"; stream ciphers "
        "decrypt\n"
        "by encrypting again, so only encryption is shown. Library peers are measured by the benchmark "
        "report\n"
        "(bash tools/bench-report.sh).\n\n" +
        exitCodesHelp("a plugin could not be loaded, or standard output could not be written"));
    commands.push_back({benchCommand, [bench] { return runBench(*bench); }});
    return commands;
}

}  // namespace zel
