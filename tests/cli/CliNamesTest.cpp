// The names people type and the exchange with other tools: OpenSSL's cipher names choose cipher, key
// size and mode, and OpenSSL decrypts what zel encrypts (and back) with the fixed IVs zel list shows;
// checksum and digest names as the coreutils, zlib and the CRC catalogues spell them; the sha256sum
// options --tag, -z and --ignore-missing; digest lines checked without naming the digest.
#include "CliRunner.h"

using namespace zeltest;

namespace {

class CliNames : public CliTest {
  protected:
    std::string zelOut(const std::vector<std::string>& args, const std::string& input = "/dev/null") const {
        const ProcessResult run = runZel(args, input);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }
    Bytes encrypted(const std::vector<std::string>& cipherArgs, const std::string& key, const std::string& name) const {
        std::vector<std::string> args = {"-q", "encrypt"};
        args.insert(args.end(), cipherArgs.begin(), cipherArgs.end());
        args.insert(args.end(), {"--key-hex", key, path("plain"), path(name)});
        const ProcessResult run = runZel(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return read(name);
    }
};

const char* const kKey16 = "000102030405060708090a0b0c0d0e0f";
const char* const kKey24 = "000102030405060708090a0b0c0d0e0f1011121314151617";
const char* const kKey32 = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

// Each OpenSSL name gives the bytes of zel's own name with the key size and mode it stands for.
TEST_F(CliNames, OpenSslCipherNamesChooseCipherKeySizeAndMode) {
    write("plain", Bytes(100, 7));
    struct Case {
        const char* openssl;
        std::vector<std::string> zel;
        const char* key;
    };
    const Case cases[] = {
        {"aes-128-cbc", {"-c", "AES-128", "-m", "cbc"}, kKey16},  {"aes-256-cfb", {"-c", "AES-256", "-m", "cfb"}, kKey32},
        {"aes-192-ecb", {"-c", "AES-192", "-m", "ecb"}, kKey24},  {"AES128", {"-c", "AES-128", "-m", "cbc"}, kKey16},
        {"des-cbc", {"-c", "DES", "-m", "cbc"}, kKey16},          {"des", {"-c", "DES", "-m", "cbc"}, kKey16},
        {"des-ede3-cbc", {"-c", "3-DES-168", "-m", "cbc"}, kKey24}, {"des3", {"-c", "3-DES-168", "-m", "cbc"}, kKey24},
        {"des-ede3", {"-c", "3-DES-168", "-m", "ecb"}, kKey24},   {"des-ede-cbc", {"-c", "3-DES-112", "-m", "cbc"}, kKey16},
        {"bf-cbc", {"-c", "BLOWFISH", "--key-bits", "128", "-m", "cbc"}, kKey16},
        {"bf", {"-c", "BLOWFISH", "--key-bits", "128", "-m", "cbc"}, kKey16},
        {"camellia-128-cbc", {"-c", "CAMELLIA-128", "-m", "cbc"}, kKey16},
        {"camellia-256-ecb", {"-c", "CAMELLIA-256", "-m", "ecb"}, kKey32},
        {"rc4", {"-c", "RC4"}, kKey16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openssl);
        EXPECT_EQ(encrypted({"-c", c.openssl}, c.key, "by-openssl-name"), encrypted(c.zel, c.key, "by-zel-name"));
    }
    // A mode in the name and another in -m disagree; OpenSSL modes the plugins lack are named as such.
    const ProcessResult clash = runZel({"encrypt", "-c", "aes-128-cbc", "-m", "ecb", "--key-hex", kKey16, path("plain"), path("o")});
    EXPECT_EQ(clash.exitCode, 2);
    EXPECT_TRUE(contains(clash.err, "aes-128-cbc names the mode cbc; -m ecb names another")) << clash.err;
    const ProcessResult ofb = runZel({"encrypt", "-c", "aes-128-ofb", "--key-hex", kKey16, path("plain"), path("o")});
    EXPECT_EQ(ofb.exitCode, 2);
    EXPECT_TRUE(contains(ofb.err, "the plugins have the modes ecb, cbc and cfb")) << ofb.err;
}

// CAST-128 (CAST5) is another cipher than CAST-256: its names are refused, pointing at CAST-256.
TEST_F(CliNames, Cast128IsNotCast256) {
    write("plain", Bytes(10, 1));
    for (const char* name : {"cast-128", "CAST128", "cast5", "cast5-cbc"}) {
        const ProcessResult run = runZel({"encrypt", "-c", name, "-k", "k", path("plain"), path("o")});
        EXPECT_EQ(run.exitCode, 2) << name;
        EXPECT_TRUE(contains(run.err, "CAST-128 (CAST5, RFC 2144) is not provided; CAST-256 (RFC 2612) is")) << run.err;
    }
    EXPECT_EQ(encrypted({"-c", "CAST-256-128"}, kKey16, "named"), encrypted({"-c", "CAST-256"}, kKey16, "plain-name"));
}

// What zel encrypts, OpenSSL decrypts, and back, with the IV and padding zel list prints: the fixed
// IV, no padding of OpenSSL's own (the zero padding and the added block are in the file).
TEST_F(CliNames, OpenSslDecryptsWhatZelEncryptsAndBack) {
    if (!haveProgram("openssl")) GTEST_SKIP() << "openssl is not installed";
    std::mt19937_64 rng(81);
    const Bytes data = randomBytes(rng, 1000);
    write("plain", data);
    const std::string list = zelOut({"list"});
    const auto ivOf = [&list](const std::string& cipher) {
        const std::size_t row = list.find("\n  " + cipher + " ");
        const std::size_t at = list.find("iv ", row);
        return row == std::string::npos || at == std::string::npos ? std::string() : list.substr(at + 3, list.find_first_of(" \n", at + 3) - at - 3);
    };
    struct Case {
        const char* cipher;
        const char* key;
        std::vector<std::string> provider;
    };
    const std::vector<std::string> legacy = {"-provider", "legacy", "-provider", "default"};
    const Case cases[] = {
        {"aes-128-cbc", kKey16, {}}, {"aes-256-cfb", kKey32, {}}, {"camellia-128-cbc", kKey16, {}},
        {"des-ede3-cbc", kKey24, {}}, {"bf-cbc", kKey16, legacy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cipher);
        const std::string family = std::string(c.cipher).rfind("aes", 0) == 0        ? "AES"
                                   : std::string(c.cipher).rfind("camellia", 0) == 0 ? "CAMELLIA"
                                   : std::string(c.cipher).rfind("des", 0) == 0      ? "3DES"
                                                                                     : "BLOWFISH";
        const std::string iv = ivOf(family);
        ASSERT_FALSE(iv.empty()) << "zel list shows no IV for " << family;
        EXPECT_TRUE(contains(zelOut({"encrypt", "--help"}), iv)) << "the help names the IV " << iv;
        encrypted({"-c", c.cipher}, c.key, "zel.enc");
        std::vector<std::string> args = {"enc", "-d", "-" + std::string(c.cipher), "-K", c.key, "-iv", iv, "-nopad",
                                         "-in", path("zel.enc"), "-out", path("openssl.dec")};
        args.insert(args.end(), c.provider.begin(), c.provider.end());
        const ProcessResult decrypted = runProcess("openssl", args);
        if (decrypted.exitCode != 0 && !c.provider.empty()) {
            ADD_FAILURE() << "openssl lacks the legacy provider here: " << decrypted.err;
            continue;
        }
        ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err;
        const std::size_t block = family == "AES" || family == "CAMELLIA" ? 16 : 8;
        EXPECT_EQ(read("openssl.dec"), zeroPadded(data, (data.size() / block + 1) * block));

        // Back: OpenSSL encrypts the zero-padded file with the added block, zel decrypts it.
        args = {"enc", "-" + std::string(c.cipher), "-K", c.key, "-iv", iv, "-nopad", "-in", path("openssl.dec"), "-out",
                path("openssl.enc")};
        args.insert(args.end(), c.provider.begin(), c.provider.end());
        ASSERT_EQ(runProcess("openssl", args).exitCode, 0);
        EXPECT_EQ(read("openssl.enc"), read("zel.enc"));
        ASSERT_EQ(runZel({"-q", "decrypt", "-c", c.cipher, "--key-hex", c.key, path("openssl.enc"), path("zel.dec")}).exitCode, 0);
        EXPECT_EQ(read("zel.dec"), read("openssl.dec"));
    }
}

// Checksum names as people type them: any spelling of the constant, zlib's and the catalogues' names;
// standard input when no file is named; -c checks the lines crc printed.
TEST_F(CliNames, ChecksumNamesStandardInputAndCheck) {
    const std::string nine = write("nine", bytesOfText("123456789"));
    const std::vector<std::pair<std::vector<const char*>, const char*>> names = {
        {{"crc_32", "crc32", "CRC-32", "CRC32", "crc-32/iso-hdlc", "pkzip"}, "cbf43926"},
        {{"crc_adler_32", "adler32", "Adler-32"}, "091e01de"},
        {{"crc_16", "crc-16", "CRC-16/ARC", "arc"}, "bb3d"},
        {{"crc_bzip", "CRC-32/BZIP2"}, "fc891918"},
        {{"crc_jam", "jamcrc"}, "340bc6d9"},
        {{"crc_ccitt_16", "CRC-16/CCITT-FALSE", "crc-16/ibm-3740"}, "29b1"},
        {{"crc_zmodem", "CRC-16/XMODEM"}, "31c3"},
        {{"crc_64", "CRC-64/WE"}, "62ec59e3f1a4f00a"},
    };
    for (const auto& [spellings, check] : names) {
        for (const char* name : spellings) {
            EXPECT_EQ(zelOut({"crc", "-t", name, nine}), std::string(check) + "  " + nine + "\n") << name;
        }
        EXPECT_EQ(zelOut({"crc", "-t", spellings.front()}, nine), std::string(check) + "  -\n");
    }
    EXPECT_EQ(runZel({"crc", "-t", "crc-17", nine}).exitCode, 2);
    write("sums", bytesOfText(zelOut({"crc", "-t", "crc32", nine})));
    EXPECT_EQ(zelOut({"crc", "-t", "crc32", "-c", path("sums")}), nine + ": OK\n");
    write("nine", bytesOfText("12345678"));
    const ProcessResult changed = runZel({"crc", "-t", "crc32", "-c", path("sums")});
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_EQ(changed.out, nine + ": FAILED\n");
}

// --tag, -z and --ignore-missing print and check as sha256sum's do; -c without -a takes each line's
// digest from its tag or its length.
TEST_F(CliNames, Sha256sumOptionsAndChecksWithoutNamingTheDigest) {
    if (!haveProgram("sha256sum") || !haveProgram("md5sum") || !haveProgram("sha512sum")) GTEST_SKIP() << "no coreutils";
    const std::string a = write("a", bytesOfText("first"));
    const std::string b = write("b", bytesOfText("second"));
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--tag"}, {"-z"}, {"--tag", "-z"}}) {
        std::vector<std::string> zelArgs = {"digest", "-a", "sha256"};
        std::vector<std::string> toolArgs;
        zelArgs.insert(zelArgs.end(), options.begin(), options.end());
        toolArgs.insert(toolArgs.end(), options.begin(), options.end());
        zelArgs.insert(zelArgs.end(), {a, b});
        toolArgs.insert(toolArgs.end(), {a, b});
        EXPECT_EQ(zelOut(zelArgs), runProcess("sha256sum", toolArgs).out) << zelArgs[3];
    }
    std::string lines = runProcess("sha256sum", {a}).out + runProcess("md5sum", {"--tag", b}).out +
                        runProcess("sha512sum", {b}).out + runProcess("md5sum", {a}).out;
    write("mixed", bytesOfText(lines));
    EXPECT_EQ(zelOut({"digest", "-c", path("mixed")}), a + ": OK\n" + b + ": OK\n" + b + ": OK\n" + a + ": OK\n");

    lines += runProcess("sha256sum", {a}).out.substr(0, 64) + "  " + path("gone") + "\n";
    write("with-missing", bytesOfText(lines));
    const ProcessResult missing = runZel({"digest", "-c", path("with-missing")});
    EXPECT_EQ(missing.exitCode, 1);
    const ProcessResult ignored = runZel({"digest", "-c", "--ignore-missing", path("with-missing")});
    EXPECT_EQ(ignored.exitCode, 0) << ignored.err;
    EXPECT_FALSE(contains(ignored.out, "gone"));
    write("only-missing", bytesOfText(std::string(64, '0') + "  " + path("gone") + "\n"));
    const ProcessResult none = runZel({"digest", "-c", "--ignore-missing", path("only-missing")});
    const ProcessResult noneTool = runProcess("sha256sum", {"-c", "--ignore-missing", path("only-missing")});
    EXPECT_EQ(none.exitCode, noneTool.exitCode);
    EXPECT_TRUE(contains(none.err, "no file was verified")) << none.err;

    EXPECT_EQ(runZel({"digest", a}).exitCode, 2);  // without -c the digest must be named
}

}  // namespace
