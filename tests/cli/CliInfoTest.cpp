// zel --help, list, api and bench, and the progress line of long file work on a terminal.
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "CliRunner.h"

using namespace zeltest;

namespace {

class CliInfo : public CliTest {};

// The line of `text` that starts (after blanks) with `first`, "" when there is none.
std::string rowOf(const std::string& text, const std::string& first) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        if (words >> word && word == first) return line;
    }
    return "";
}

// Word `index` (from 0) of a table row.
std::string wordOf(const std::string& row, std::size_t index) {
    std::istringstream words(row);
    std::string word;
    for (std::size_t i = 0; i <= index && words >> word;) ++i;
    return word;
}

TEST_F(CliInfo, HelpExplainsEveryCommandAndOption) {
    const ProcessResult top = runZel({"--help"});
    EXPECT_EQ(top.exitCode, 0);
    for (const char* command : {"encrypt", "decrypt", "digest", "crc", "list", "api", "bench", "Exit codes", "-q", "--version"})
        EXPECT_TRUE(contains(top.out, command)) << command;

    const std::vector<std::pair<std::string, std::vector<std::string>>> commands = {
        {"encrypt",
         {"-c,--cipher", "-m,--mode", "-k,--key", "--key-hex", "--key-file", "--key-env", "--key-bits", "--rounds",
          "--buffer", "IN", "OUT", "zero bytes", "no key derivation, no salt, no integrity check",
          "decrypts to garbage without an error", "standard output"}},
        {"decrypt", {"-c,--cipher", "-m,--mode", "--key-hex", "--key-env", "--buffer", "fixed initialisation vector"}},
        {"digest",
         {"-a,--algorithm", "-k,--key", "--key-hex", "--passes", "FILE", "standard input", "-c,--check", "--quiet",
          "--status", "--strict", "-w,--warn"}},
        {"crc", {"-t,--type", "FILE", "crc_32"}},
        {"list", {"--help"}},
        {"api", {"--json", "PLUGIN"}},
        {"bench", {"--size", "--min-time"}},
    };
    for (const auto& [command, options] : commands) {
        const ProcessResult help = runZel({command, "--help"});
        EXPECT_EQ(help.exitCode, 0) << command;
        for (const std::string& option : options)
            EXPECT_TRUE(contains(help.out, option)) << command << " " << option;
        EXPECT_TRUE(contains(help.out, "Exit codes: 0 success; 1 ")) << command;
    }
}

// zel's version, and the version constants the plugins register, with the files they were loaded
// from: the plugin folder beside zel's own folder.
TEST_F(CliInfo, VersionNamesZelAndItsPlugins) {
    const ProcessResult version = runZel({"--version"});
    ASSERT_EQ(version.exitCode, 0) << version.err;
    const auto json = nlohmann::json::parse(runZel({"api", "--json"}).out);
    std::string expected = "zel " + std::string(ZEL_VERSION) + "\n";
    const std::string folder = std::filesystem::path(ZEL_TOOL).parent_path().parent_path().string() + "/lib/zel/";
    for (const auto& [module, plugin, file] : {std::tuple{"ZELPlgBase", "base plugin", "libZELFoundation.so"},
                                               {"ZELPlgEncryption", "encryption plugin", "libZELCipherKit.so"}}) {
        std::string constant;
        for (const auto& entry : json["modules"][module]["constants"])
            if (entry["name"] == "pluginVersionStr") constant = entry["value"].get<std::string>();
        ASSERT_FALSE(constant.empty()) << module;
        expected += std::string(plugin) + " " + constant + " (" + module + ".pluginVersionStr), " + folder + file + "\n";
    }
    // The media plugin registers no module, so no version constant; it is loaded and named all the same.
    expected += "media plugin (it publishes no version constant), " + folder + "libZELMediaKit.so\n";
    EXPECT_EQ(version.out, expected);
}

TEST_F(CliInfo, ListShowsEveryAlgorithmAsThePluginsReportIt) {
    const ProcessResult list = runZel({"list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const std::vector<std::pair<std::string, std::string>> ciphers = {{"AES", "ZELPlgAES"},
                                                                      {"DES", "ZELPlgDES"},
                                                                      {"3DES", "ZELPlgTripleDES"},
                                                                      {"BLOWFISH", "ZELPlgBlowfish"},
                                                                      {"TWOFISH", "ZELPlgTwofish"},
                                                                      {"CAMELLIA", "ZELPlgCamellia"},
                                                                      {"XTEA", "ZELPlgXTEA"},
                                                                      {"RC5", "ZELPlgRC5"},
                                                                      {"SERPENT", "ZELPlgSerpent"},
                                                                      {"SAFER+", "ZELPlgSaferPlus"},
                                                                      {"CAST-256", "ZELPlgCast"},
                                                                      {"FROG", "ZELPlgFrog"},
                                                                      {"E2", "ZELPlgE2"},
                                                                      {"MAGENTA", "ZELPlgMagenta"},
                                                                      {"MARS", "ZELPlgMars"},
                                                                      {"LUCIFER", "ZELPlgLucifer"},
                                                                      {"RC4", "ZELPlgRC4"},
                                                                      {"HC-128", "ZELPlgHC128"},
                                                                      {"SALSA20", "ZELPlgSalsa20"},
                                                                      {"RABBIT", "ZELPlgRabbit"},
                                                                      {"SOSEMANUK", "ZELPlgSosemanuk"},
                                                                      {"GRAIN-V1", "ZELPlgGrainV1"},
                                                                      {"GRAIN-128", "ZELPlgGrain128"},
                                                                      {"MICKEY", "ZELPlgMickey"},
                                                                      {"TRIVIUM", "ZELPlgTrivium"},
                                                                      {"SEAL", "ZELPlgSeal"},
                                                                      {"MD5", "ZELPlgMD5"},
                                                                      {"HMAC-MD5", "ZELPlgHMACMD5"},
                                                                      {"SHA-256", "ZELPlgSHA256"},
                                                                      {"SHA-512", "ZELPlgSHA512"},
                                                                      {"TIGER", "ZELPlgTiger"}};
    for (const auto& [name, hostClass] : ciphers)
        EXPECT_TRUE(contains(rowOf(list.out, name), hostClass)) << name;
    const std::string aes = rowOf(list.out, "AES");
    EXPECT_TRUE(contains(aes, "128, 192, 256")) << aes;
    EXPECT_TRUE(contains(aes, "AES-128, AES-192, AES-256")) << aes;
    // CAST-256 by names that say CAST-256 and the key size: CAST-128 is another cipher (RFC 2144).
    const std::string cast = rowOf(list.out, "CAST-256");
    EXPECT_TRUE(contains(cast, "CAST-256-128, CAST-256-192, CAST-256-256")) << cast;
    EXPECT_FALSE(contains(list.out, "CAST-128")) << list.out;
    EXPECT_TRUE(contains(aes, "ecb, cbc, cfb")) << aes;
    EXPECT_EQ(wordOf(rowOf(list.out, "DES"), 3), "56");
    EXPECT_TRUE(contains(rowOf(list.out, "3DES"), "112, 168"));
    EXPECT_TRUE(contains(rowOf(list.out, "BLOWFISH"), "32-448 (steps of 8)"));
    // Twofish's usable key sizes, not the 1280-bit schedule the plugin reports as its key size.
    EXPECT_TRUE(contains(rowOf(list.out, "TWOFISH"), "128, 192, 256"));
    EXPECT_FALSE(contains(rowOf(list.out, "TWOFISH"), "1280"));
    EXPECT_EQ(wordOf(rowOf(list.out, "SHA-512"), 3), "512");
    EXPECT_EQ(wordOf(rowOf(list.out, "TIGER"), 3), "192");
    EXPECT_EQ(wordOf(rowOf(list.out, "MD5"), 3), "128");
    EXPECT_EQ(wordOf(rowOf(list.out, "RC4"), 3), "2048");
    EXPECT_EQ(wordOf(rowOf(list.out, "SEAL"), 3), "160");  // of its 2048-bit cipher key, SEAL uses 160 bits

    const std::pair<const char*, const char*> checksums[] = {
        {"crc_ccitt_8", "8"}, {"crc_ccitt_8_rev", "8"}, {"crc_16", "16"},      {"crc_16_rev", "16"},
        {"crc_arc_16", "16"}, {"crc_ccitt_16", "16"},   {"crc_zmodem", "16"},  {"crc_kermit", "16"},
        {"crc_lha", "16"},    {"crc_32", "32"},         {"crc_32_rev", "32"},  {"crc_bzip", "32"},
        {"crc_jam", "32"},    {"crc_64", "64"},         {"crc_adler_32", "32"}};
    int number = 0;
    for (const auto& [name, width] : checksums) {
        const std::string row = rowOf(list.out, std::to_string(++number));
        EXPECT_EQ(wordOf(row, 1), name);
        EXPECT_EQ(wordOf(row, 2), width) << name;
    }
}

TEST_F(CliInfo, ApiListsTheRegisteredClassesAsJson) {
    const ProcessResult api = runZel({"api", "--json"});
    ASSERT_EQ(api.exitCode, 0) << api.err;
    const auto json = nlohmann::json::parse(api.out);
    EXPECT_TRUE(json["classes"].contains("ZELPlgAES"));
    EXPECT_TRUE(json["modules"].contains("ZELPlgEncryption"));
    EXPECT_TRUE(contains(runZel({"api"}).out, "class ZELPlgBuffer"));

    const ProcessResult missing = runZel({"api", path("no-such-plugin.so")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(contains(missing.err, "no-such-plugin.so")) << missing.err;
}

TEST_F(CliInfo, BenchMeasuresEveryAlgorithmThroughThePlugins) {
    const ProcessResult bench = runZel({"bench", "--size", "4K", "--min-time", "0"});
    ASSERT_EQ(bench.exitCode, 0) << bench.err;
    EXPECT_FALSE(contains(bench.out, "failed")) << bench.out;
    std::size_t rows = 0;
    std::istringstream lines(bench.out);
    for (std::string line; std::getline(lines, line);) {
        if (contains(line, "ZELPlg")) ++rows;
    }
    EXPECT_EQ(rows,
              26u + 16u + 5u + 15u);  // encryption of every cipher, block decryption, digests, checksums
    for (const char* algorithm : {"AES-128", "MICKEY", "TIGER", "crc_adler_32"})
        EXPECT_TRUE(contains(bench.out, algorithm)) << algorithm;
}

// Long file work draws a progress line, but only on a terminal (script(1) gives the tool one).
TEST_F(CliInfo, ProgressLineOnlyOnATerminal) {
    std::mt19937_64 rng(41);
    const std::string big = write("big", randomBytes(rng, std::size_t{16} << 20));
    const std::string key = "sixteen byte key";
    const ProcessResult quiet = runZel({"encrypt", "-c", "aes", "-k", key, big, path("quiet.enc")});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
    if (!haveProgram("script")) GTEST_SKIP() << "script(1) is not installed";
    const std::string command =
        std::string(ZEL_TOOL) + " encrypt -c aes -k '" + key + "' " + big + " " + path("tty.enc");
    const ProcessResult onTerminal = runProcess("script", {"-qec", command, "/dev/null"});
    ASSERT_EQ(onTerminal.exitCode, 0) << onTerminal.out << onTerminal.err;
    EXPECT_TRUE(contains(onTerminal.out, "zel: encrypting " + big)) << onTerminal.out;
    EXPECT_TRUE(contains(onTerminal.out, "of 16 MiB")) << onTerminal.out;
    EXPECT_EQ(read("tty.enc"), read("quiet.enc"));

    // Digests draw it too; -q draws none, and keeps the warnings quiet.
    const ProcessResult digest =
        runProcess("script", {"-qec", std::string(ZEL_TOOL) + " digest -a md5 " + big, "/dev/null"});
    EXPECT_TRUE(contains(digest.out, "zel: digesting " + big)) << digest.out;
    const ProcessResult silenced = runProcess(
        "script", {"-qec", std::string(ZEL_TOOL) + " -q encrypt -c aes -k short " + big + " " + path("q.enc"), "/dev/null"});
    ASSERT_EQ(silenced.exitCode, 0) << silenced.out;
    EXPECT_EQ(silenced.out, "");
}

}  // namespace
