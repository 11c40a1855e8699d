// Every way zel refuses: usage errors exit 2, failed operations exit 1 with the plugin's status where
// the plugin was asked, each with a message that says what is wrong; nothing is left half written.
#include <sys/stat.h>
#include <unistd.h>

#include "CliRunner.h"

using namespace zeltest;

namespace {

class CliErrors : public CliTest {
  protected:
    void SetUp() override {
        write("plain", bytesOfText("plain text"));
        write("odd", Bytes(17, 0x42));
        write("empty", {});
        write("key", bytesOfText("a key"));
        std::filesystem::create_directory(path("folder"));
    }
};

struct ErrorCase {
    std::vector<std::string> args;  // "@name" stands for the path of a file in the test's folder
    int exitCode;
    std::string message;  // part of what stderr says
};

TEST_F(CliErrors, EachRefusalHasItsExitCodeAndMessage) {
    const std::string longKey(512, 'a');  // RC5 takes at most 255 bytes
    const std::vector<ErrorCase> cases = {
        // usage
        {{}, 2, "subcommand is required"},
        {{"shred", "@plain"}, 2, "Run with --help"},
        {{"encrypt", "-c", "NOPE", "-k", "k", "@plain", "@out"},
         2,
         "unknown cipher 'NOPE'; one of: AES, DES, 3DES"},
        {{"encrypt", "-c", "aes", "--key-hex", "00112", "@plain", "@out"},
         2,
         "bad hex in --key-hex: an odd number"},
        {{"encrypt", "-c", "aes", "--key-hex", "00zz", "@plain", "@out"},
         2,
         "'z' at position 3 is not a hexadecimal"},
        {{"encrypt", "-c", "aes", "-k", "", "@plain", "@out"}, 2, "the key is empty"},
        {{"encrypt", "-c", "aes", "@plain", "@out"}, 2, "no key: give one with -k, --key-hex, --key-file or --key-env"},
        {{"encrypt", "-c", "aes", "-k", "k", "--key-hex", "00", "@plain", "@out"},
         2,
         "at most 1 options be given from [-k,--key,--key-hex,--key-file,--key-env]"},
        {{"encrypt", "-c", "aes", "--key-env", "ZEL_TEST_NO_SUCH_VARIABLE", "@plain", "@out"},
         2,
         "the environment variable ZEL_TEST_NO_SUCH_VARIABLE is not set"},
        {{"encrypt", "-c", "aes", "--key-file", "@key", "@plain", "@key"},
         2,
         "the key file and the output are one file: writing the output would destroy the key"},
        {{"encrypt", "-c", "aes", "--key-file", "@key", "@plain", "@folder/../key"}, 2, "destroy the key"},
        {{"encrypt", "-c", "aes", "--key-file", "/dev/zero", "@plain", "@out"},
         2,
         "the key file /dev/zero is longer than the largest key any cipher takes (256 bytes)"},
        {{"encrypt", "-c", "aes", "-k", "k", "@plain"}, 2, "OUT is required"},
        {{"encrypt", "-c", "aes", "-k", "k", "@plain", "@plain"}, 2, "the input and the output are one file"},
        {{"encrypt", "-c", "aes", "-k", "k", "@plain", "@folder/../plain"}, 2, "are one file"},
        {{"encrypt", "-c", "aes", "-k", "k", "--buffer", "@plain", "@plain"}, 2, "are one file"},
        {{"encrypt", "-c", "aes", "-m", "ofb", "-k", "k", "@plain", "@out"},
         2,
         "unknown mode 'ofb'; one of: ecb, cbc, cfb"},
        {{"encrypt", "-c", "rc4", "-m", "ecb", "-k", "k", "@plain", "@out"},
         2,
         "RC4 is a stream cipher: it has no modes"},
        {{"encrypt", "-c", "rc4", "--key-bits", "64", "-k", "k", "@plain", "@out"},
         2,
         "--key-bits applies to block"},
        {{"encrypt", "-c", "aes", "--key-bits", "100", "-k", "k", "@plain", "@out"},
         2,
         "AES cannot take a key of 100 bits; it takes 128, 192, 256 bits"},
        {{"encrypt", "-c", "des", "--key-bits", "64", "-k", "k", "@plain", "@out"}, 2, "it takes 56 bits"},
        {{"encrypt", "-c", "blowfish", "--key-bits", "500", "-k", "k", "@plain", "@out"},
         2,
         "it takes 32-448"},
        {{"encrypt", "-c", "aes", "--rounds", "8", "-k", "k", "@plain", "@out"},
         2,
         "--rounds applies to RC5 only"},
        {{"encrypt", "-c", "rc5", "--rounds", "256", "-k", "k", "@plain", "@out"},
         2,
         "RC5 cannot run 256 rounds"},
        {{"digest", "-a", "SHA-1", "@plain"}, 2, "unknown digest 'SHA-1'; one of: MD5, HMAC-MD5"},
        {{"digest", "-a", "md5", "-k", "k", "@plain"}, 2, "MD5 takes no key"},
        {{"digest", "-a", "hmac-md5", "@plain"}, 2, "no key: give one with"},
        {{"encrypt", "-c", "aes-256", "--key-bits", "128", "-k", "k", "@plain", "@out"},
         2,
         "aes-256 names a key of 256 bits; --key-bits 128 names another"},
        {{"encrypt", "-c", "twofish", "--key-bits", "1280", "-k", "k", "@plain", "@out"},
         2,
         "TWOFISH cannot take a key of 1280 bits; it takes 128, 192, 256 bits"},
        {{"encrypt", "-c", "aes-100", "-k", "k", "@plain", "@out"}, 2, "or the algorithm names zel list shows"},
        {{"digest", "-a", "hmac-md5", "--key-hex", "0", "@plain"}, 2, "bad hex"},
        {{"digest", "-a", "sha-256", "--passes", "4", "@plain"}, 2, "--passes applies to TIGER only"},
        {{"digest", "-a", "tiger", "--passes", "5", "@plain"}, 2, "--passes: 5 not in {3,4}"},
        {{"crc", "-t", "crc_99", "@plain"}, 2, "unknown checksum type 'crc_99'; one of: crc_ccitt_8"},
        {{"crc", "-t", "0", "@plain"}, 2, "or their numbers 1 to 15"},
        {{"crc", "-t", "16", "@plain"}, 2, "unknown checksum type '16'"},
        {{"digest", "@plain"}, 2, "name the digest with -a (only -c can take it from the lines it checks)"},
        {{"bench", "--size", "0"}, 2, "--size must be 1 to"},
        {{"bench", "--size", "12Q"}, 2, "bad size '12Q'"},
        // failures before the plugin is asked
        {{"encrypt", "-c", "aes", "-k", "k", "@missing", "@out"}, 1, "missing: No such file or directory"},
        {{"encrypt", "-c", "aes", "-k", "k", "@folder", "@out"}, 1, "is a folder, not a file"},
        {{"encrypt", "-c", "aes", "--key-file", "@nokey", "@plain", "@out"},
         1,
         "nokey: No such file or directory"},
        {{"digest", "-a", "md5", "@missing"}, 1, "missing: No such file or directory"},
        {{"crc", "-t", "crc_32", "@folder"}, 1, "is a folder, not a file"},
        // failures the plugin reports
        {{"decrypt", "-c", "aes", "-k", "k", "@odd", "@out"},
         1,
         "odd is no ciphertext of the file form: its 17 bytes are not a whole number of 16-byte blocks\n"},
        {{"decrypt", "-c", "des", "-k", "k", "--buffer", "@odd", "@out"},
         1,
         "odd is no ciphertext of the memory-block form: its 17 bytes are not a whole number of 8-byte blocks\n"},
        {{"encrypt", "-c", "aes", "-k", "k", "@plain", "@nofolder/out"},
         1,
         path("nofolder/out") + ": cannot write: No such file or directory"},
        {{"encrypt", "-c", "aes", "-k", "k", "@plain", "@folder"}, 1, path("folder") + ": is a folder, not a file"},
        {{"crc", "-t", "crc_32", "/proc/self/mem"}, 1, "/proc/self/mem: Input/output error"},
        {{"digest", "-a", "md5", "/proc/self/mem"}, 1, "/proc/self/mem: Input/output error"},
        {{"encrypt", "-c", "rc5", "-k", longKey, "@plain", "@out"},
         1,
         "cannot take this key of 512 bytes (status 1000 invalidSourceErr)"},
    };
    const std::vector<std::string> files = listing();
    for (const ErrorCase& c : cases) {
        std::vector<std::string> args;
        for (const std::string& arg : c.args)
            args.push_back(arg.rfind('@', 0) == 0 ? path(arg.substr(1)) : arg);
        std::string shown;
        for (const std::string& arg : c.args) shown += " " + arg;
        SCOPED_TRACE("zel" + shown);
        const ProcessResult run = runZel(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(listing(), files) << "a failed command left a file behind";
        EXPECT_EQ(read("plain"), bytesOfText("plain text"));
        EXPECT_EQ(read("key"), bytesOfText("a key"));
    }
}

// The host's memory blocks hold at most 2^31 - 1 bytes: the memory-block form refuses larger files
// before reading them; the file forms are not limited. Sparse files cost no disk space.
TEST_F(CliErrors, FilesLargerThanOneMemoryBlockAreRefusedByTheMemoryBlockForm) {
    const auto sparse = [this](const std::string& name, off_t size) {
        write(name, {});
        ASSERT_EQ(::truncate(path(name).c_str(), size), 0);
    };
    sparse("two-gib", off_t{1} << 31);
    sparse("just-fits", (off_t{1} << 31) - 1);
    const std::vector<std::string> files = listing();
    for (const char* file : {"two-gib", "just-fits"}) {
        SCOPED_TRACE(file);
        // Encrypting 2^31 - 1 bytes with a block cipher needs 2^31 bytes for the padded result.
        const ProcessResult encrypt =
            runZel({"encrypt", "--buffer", "-c", "aes", "-k", "k", path(file), path("out")});
        EXPECT_EQ(encrypt.exitCode, 1);
        EXPECT_NE(encrypt.err.find("the file form (without --buffer) has no such limit"), std::string::npos)
            << encrypt.err;
        EXPECT_EQ(listing(), files);
    }
}

}  // namespace
