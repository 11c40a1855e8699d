// The algorithm names zel takes and the plugin classes behind them.
#include <algorithm>
#include <cctype>

#include "Zel.h"

namespace zel {

namespace {

// Block ciphers first, in the order the plugin registers them after AES, then the stream ciphers with
// the key bytes each uses and whether it follows a shorter key with zero bytes.
const std::vector<Algorithm> kCiphers = {
    {"AES", "ZELPlgAES", Family::block},
    {"DES", "ZELPlgDES", Family::block},
    {"3DES", "ZELPlgTripleDES", Family::block},
    {"BLOWFISH", "ZELPlgBlowfish", Family::block},
    {"TWOFISH", "ZELPlgTwofish", Family::block, 0, false, {128, 192, 256}},
    {"CAMELLIA", "ZELPlgCamellia", Family::block},
    {"XTEA", "ZELPlgXTEA", Family::block},
    {"RC5", "ZELPlgRC5", Family::block},
    {"SERPENT", "ZELPlgSerpent", Family::block},
    {"SAFER+", "ZELPlgSaferPlus", Family::block},
    {"CAST-256", "ZELPlgCast", Family::block},
    {"FROG", "ZELPlgFrog", Family::block},
    {"E2", "ZELPlgE2", Family::block},
    {"MAGENTA", "ZELPlgMagenta", Family::block},
    {"MARS", "ZELPlgMars", Family::block},
    {"LUCIFER", "ZELPlgLucifer", Family::block},
    {"RC4", "ZELPlgRC4", Family::stream, 256, false},
    {"HC-128", "ZELPlgHC128", Family::stream, 16, true},
    {"SALSA20", "ZELPlgSalsa20", Family::stream, 32, true},
    {"RABBIT", "ZELPlgRabbit", Family::stream, 16, true},
    {"SOSEMANUK", "ZELPlgSosemanuk", Family::stream, 32, false},
    {"GRAIN-V1", "ZELPlgGrainV1", Family::stream, 10, true},
    {"GRAIN-128", "ZELPlgGrain128", Family::stream, 16, true},
    {"MICKEY", "ZELPlgMickey", Family::stream, 10, true},
    {"TRIVIUM", "ZELPlgTrivium", Family::stream, 10, true},
    {"SEAL", "ZELPlgSeal", Family::stream, 20, true},
};

const std::vector<Algorithm> kDigests = {
    {"MD5", "ZELPlgMD5", Family::digest},        {"HMAC-MD5", "ZELPlgHMACMD5", Family::digest},
    {"SHA-256", "ZELPlgSHA256", Family::digest}, {"SHA-512", "ZELPlgSHA512", Family::digest},
    {"TIGER", "ZELPlgTiger", Family::digest},
};

// An algorithm named by zel's name or its class, exactly (without regard to case) or in its normal
// form; nullptr when none is.
const Algorithm* byName(const std::vector<Algorithm>& table, const std::string& name) {
    for (const auto& same : {sameText, +[](const std::string& a, const std::string& b) { return normalName(a) == normalName(b); }}) {
        for (const Algorithm& algorithm : table) {
            if (same(name, algorithm.name) || same(name, algorithm.hostClass)) return &algorithm;
        }
    }
    return nullptr;
}

// The cipher names of OpenSSL (`openssl enc -aes-128-cbc`, `openssl list -cipher-algorithms`) for
// the ciphers the plugins have in common with it: the cipher, its key size and its mode.
struct OpenSslFamily {
    const char* prefix;  // before the mode: "aes-128"
    const char* cipher;  // zel's name
    std::int64_t keyBits;
    const char* bareMode;  // the mode of the name without one
};
const OpenSslFamily kOpenSslFamilies[] = {
    {"aes-128", "AES", 128, "cbc"},           {"aes-192", "AES", 192, "cbc"},
    {"aes-256", "AES", 256, "cbc"},           {"aes128", "AES", 128, "cbc"},
    {"aes192", "AES", 192, "cbc"},            {"aes256", "AES", 256, "cbc"},
    {"camellia-128", "CAMELLIA", 128, "cbc"}, {"camellia-192", "CAMELLIA", 192, "cbc"},
    {"camellia-256", "CAMELLIA", 256, "cbc"}, {"camellia128", "CAMELLIA", 128, "cbc"},
    {"camellia192", "CAMELLIA", 192, "cbc"},  {"camellia256", "CAMELLIA", 256, "cbc"},
    {"des", "DES", 0, "cbc"},                 {"des-ede3", "3DES", 168, "ecb"},
    {"des3", "3DES", 168, "cbc"},             {"des-ede", "3DES", 112, "ecb"},
    {"bf", "BLOWFISH", 128, "cbc"},           {"blowfish", "BLOWFISH", 128, "cbc"},
};
const char* const kOpenSslModes[] = {"ecb", "cbc", "cfb"};  // OpenSSL's cfb is the full-block one, as ours
const char* const kOtherOpenSslModes[] = {"cfb1", "cfb8", "cfb128", "ofb", "ctr", "gcm", "ccm", "ocb", "xts", "wrap"};

// A name of OpenSSL's: "aes-128-cbc", "des3", "bf"; nullptr when it is none. A mode the plugins do not
// have is a usage error naming the ones they have.
const OpenSslFamily* openSslName(const std::string& name, std::string& mode) {
    const std::string lower = toLower(name);
    for (const OpenSslFamily& family : kOpenSslFamilies) {
        const std::string prefix = family.prefix;
        if (lower == prefix) {
            mode = family.bareMode;
            return &family;
        }
        if (lower.rfind(prefix + "-", 0) != 0) continue;
        const std::string suffix = lower.substr(prefix.size() + 1);
        for (const char* known : kOpenSslModes) {
            if (suffix == known) {
                mode = known;
                return &family;
            }
        }
        for (const char* other : kOtherOpenSslModes) {
            if (suffix == other)
                usageError(name + ": the plugins have the modes ecb, cbc and cfb (the full-block CFB of " + prefix +
                           "-cfb), not " + suffix);
        }
    }
    return nullptr;
}

// CAST-128 (CAST5, RFC 2144) is another cipher than CAST-256 (RFC 2612), whatever its key size.
bool namesCast128(const std::string& name) {
    const std::string normal = normalName(name);
    return normal.rfind("CAST5", 0) == 0 || normal.rfind("CAST128", 0) == 0;
}

[[noreturn]] void unknownName(const std::vector<Algorithm>& table, const std::string& name, const char* what,
                              const char* more) {
    std::vector<std::string> names;
    for (const Algorithm& algorithm : table) names.emplace_back(algorithm.name);
    usageError("unknown " + std::string(what) + " '" + name + "'; one of: " + joined(names, ", ") + " (" + more + ")");
}

}  // namespace

const char* const kExchangeHelp =
    "Exchanging block-cipher files with other tools: CBC and CFB (full-block CFB, OpenSSL's -cfb) start from a\n"
    "fixed IV: 5c9e27b4e138fa6d93c70e52a814db7f for 16-byte blocks, 3a7fc219e65d08b4 for 8-byte blocks (zel\n"
    "list shows each cipher's). The file form pads with zero bytes and always adds the block that holds the\n"
    "input's last partial block (a whole zero block when the input fills its blocks), so other tools decrypt\n"
    "it without padding removal (openssl enc -d -nopad) and get the input followed by those zeros, and a file\n"
    "they encrypt with -nopad from such zero-padded bytes is one zel decrypts. The key's bytes are the raw\n"
    "key (openssl -K), cut or followed by zeros to the key size. DES: the key's first 7 bytes and a zero byte\n"
    "are the 8-byte DES key, whose lowest bit per byte is its parity bit, unused: 49 key bits count (OpenSSL:\n"
    "-K with the 8th byte 00). Triple DES with a named key size (3-DES-168, des-ede3-cbc, --key-bits 168;\n"
    "3-DES-112, des-ede-cbc): the key's 24 (16) bytes are the DES keys in order, the lowest bit of each byte\n"
    "unused, as OpenSSL takes them; -c 3DES without a size takes a key of 15 bytes or more as 3-DES-168 from\n"
    "its first 21 bytes and zeros, a shorter one as 3-DES-112 from its first 14 bytes and zeros.\n";

const std::vector<Algorithm>& cipherAlgorithms() {
    return kCiphers;
}
const std::vector<Algorithm>& digestAlgorithms() {
    return kDigests;
}

CipherChoice findCipher(Session& session, const std::string& name) {
    if (const Algorithm* algorithm = byName(kCiphers, name)) return {algorithm, 0, ""};
    if (namesCast128(name))
        usageError(name + ": CAST-128 (CAST5, RFC 2144) is not provided; CAST-256 (RFC 2612) is: -c CAST-256 with "
                          "a key of 128 to 256 bits (CAST-256-128 ... CAST-256-256)");
    std::vector<CipherChoice> named;
    for (const Algorithm& algorithm : kCiphers) {
        if (algorithm.family != Family::block) continue;
        for (const auto& [algorithmName, bits] : algorithmNames(session, algorithm)) {
            if (normalName(algorithmName) == normalName(name)) named.push_back({&algorithm, bits, ""});
        }
    }
    if (named.size() == 1) return named.front();
    std::string mode;
    if (const OpenSslFamily* family = openSslName(name, mode)) return {byName(kCiphers, family->cipher), family->keyBits, mode};
    unknownName(kCiphers, name, "cipher", "or the plugin class names, or the algorithm names zel list shows");
}

const Algorithm& findDigest(const std::string& name) {
    if (const Algorithm* algorithm = byName(kDigests, name)) return *algorithm;
    unknownName(kDigests, name, "digest", "in any case, with or without '-', or the plugin class names");
}

// The name an instance reports for each key size it takes; sizes that share a name (Blowfish's, RC5's)
// report no size of their own.
std::vector<std::pair<std::string, std::int64_t>> algorithmNames(Session& session, const Algorithm& algorithm) {
    Host& host = session.host();
    const Value probe = host.create(algorithm.hostClass);
    std::vector<std::pair<std::string, std::int64_t>> names;
    std::map<std::string, int> uses;
    for (std::int64_t bits : availableKeyBits(host, algorithm)) {
        probe.set("keyBitsLen", static_cast<std::int32_t>(bits));
        const std::string shown = shownAlgorithmName(probe);
        if (uses[shown]++ == 0) names.emplace_back(shown, bits);
    }
    for (auto& [name, bits] : names) {
        if (uses[name] > 1) bits = 0;
    }
    return names;
}

std::string shownAlgorithmName(const Value& cipher) {
    // The CAST-256 class reports a 128-bit key as "CAST-128", the name of another cipher.
    if (cipher.className() == "ZELPlgCast") return "CAST-256-" + std::to_string(cipher.get("keyBitsLen").asInt());
    return cipher.get("algorithmName").asString();
}

std::vector<std::int64_t> availableKeyBits(Host& host, const Algorithm& algorithm) {
    if (!algorithm.fittedKeyBits.empty()) return algorithm.fittedKeyBits;
    const Value probe = host.create(algorithm.hostClass);
    const std::int64_t limit =
        std::max<std::int64_t>({2048, probe.get("maxKeyBitsLen").asInt(), probe.get("keyBitsLen").asInt()});
    std::vector<std::int64_t> sizes;
    for (std::int64_t bits = 8; bits <= limit; bits += 8) {
        probe.set("keyBitsLen", static_cast<std::int32_t>(bits));
        if (probe.get("keyBitsLen").asInt() == bits) sizes.push_back(bits);
    }
    return sizes;
}

std::string describeKeyBits(const std::vector<std::int64_t>& sizes) {
    bool evenSteps = sizes.size() > 4;
    for (std::size_t i = 1; evenSteps && i < sizes.size(); ++i) evenSteps = sizes[i] - sizes[i - 1] == 8;
    if (evenSteps) return std::to_string(sizes.front()) + "-" + std::to_string(sizes.back()) + " (steps of 8)";
    std::vector<std::string> items;
    for (std::int64_t bits : sizes) items.push_back(std::to_string(bits));
    return joined(items, ", ");
}

std::size_t largestKeyBytes(Session& session) {
    std::int64_t bits = 0;
    for (const Algorithm& algorithm : kCiphers) {
        bits = std::max(bits, session.host().create(algorithm.hostClass).get("maxKeyBitsLen").asInt());
        if (algorithm.family == Family::block) bits = std::max(bits, availableKeyBits(session.host(), algorithm).back());
    }
    return static_cast<std::size_t>(bits / 8);
}

std::string toUpper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string toLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool sameText(const std::string& a, const std::string& b) {
    return toUpper(a) == toUpper(b);
}

std::string normalName(const std::string& name) {
    std::string normal;
    for (char c : toUpper(name)) {
        if (c != '-' && c != '_' && c != ' ') normal += c;
    }
    return normal;
}

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
    return text;
}

}  // namespace zel
