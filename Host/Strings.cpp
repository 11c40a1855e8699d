// Strings.cpp: host strings, string-data records and encoding conversions.
#include "internal/Strings.h"

#include <cctype>

#include "internal/Runtime.h"

namespace ZEL::ZELHost::detail {

namespace {

// Every record carries this value in its first field.
constexpr std::uint32_t kStringMagic = 0x53545247;  // "STRG"

// An empty string counts as all ASCII.
bool allAscii(const std::string& bytes) {
    for (unsigned char c : bytes) {
        if (c >= 0x80) return false;
    }
    return true;
}

std::string latin1ToUtf8(const std::string& bytes) {
    std::string out;
    // Each byte becomes at most two, so reserving double the size avoids regrowth.
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // A byte from 0x80 up is split into a lead byte holding its top two bits and a
            // continuation byte holding the low six: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Latin-1 holds the code points up to U+00FF; anything else, or malformed UTF-8, fails.
std::optional<std::string> utf8ToLatin1(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < bytes.size() &&
                   (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80) {
            // Only the lead bytes 0xC2 and 0xC3 encode U+0080 to U+00FF. Their low two bits join
            // the continuation's six, so 0xC3 0xA9 gives 0xE9. Overlong forms, longer sequences
            // and a truncated pair all fail.
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(bytes[i + 1]) & 0x3F));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace

Strings::~Strings() {
    destroyAll();
}

REALstring Strings::build(const void* bytes, std::size_t length, std::uint32_t encoding) {
    // A new record starts with one reference, owned by the caller, and is entered in m_live so
    // that check can recognise it later.
    auto* record = new StringRecord{kStringMagic, 1, encoding, {}};
    if (bytes && length > 0) record->bytes.assign(static_cast<const char*>(bytes), length);
    m_live.insert(record);
    return reinterpret_cast<REALstring>(record);
}

StringRecord* Strings::check(REALstring string, const char* operation) const {
    if (!string) return nullptr;
    auto* record = reinterpret_cast<StringRecord*>(string);
    // Membership in m_live is tested before the pointer is used, so a freed or foreign handle is
    // reported instead of read. A nil handle returns null with no report.
    if (m_live.count(record) == 0) {
        m_runtime.violation(std::string(operation) + ": not a live host string");
        return nullptr;
    }
    return record;
}

void Strings::lock(REALstring string) {
    if (StringRecord* record = check(string, "REALLockString")) ++record->refCount;
}

void Strings::unlock(REALstring string) {
    StringRecord* record = check(string, "REALUnlockString");
    // The record is freed when its count reaches zero; after that its handle fails check.
    if (!record || --record->refCount > 0) return;
    m_live.erase(record);
    delete record;
}

bool Strings::data(REALstring string, std::uint32_t encoding, REALstringData* out) {
    if (!out) return false;
    *out = REALstringData{nullptr, 0, encoding, nullptr, 0};
    // out was cleared first, so every failure leaves null data. A nil string is allowed here, but
    // a stale handle fails.
    if (string && !check(string, "REALGetStringData")) return false;
    // A nil string reads as the empty string.
    const StringRecord* record = reinterpret_cast<const StringRecord*>(string);
    std::optional<std::string> converted =
        record ? convert(record->bytes, record->encoding, encoding) : std::optional<std::string>("");
    if (!converted) return false;
    // The converted text lives in its own heap string, listed in m_data, until dispose or
    // destroyAll. That keeps out->data valid after the source string is unlocked, and private1
    // carries the string back to dispose.
    auto* held = new std::string(std::move(*converted));
    m_data.insert(held);
    out->data = held->c_str();
    out->length = held->size();
    out->private1 = held;
    return true;
}

void Strings::dispose(REALstringData* data) {
    if (!data || !data->private1) return;
    auto* held = static_cast<std::string*>(const_cast<void*>(data->private1));
    // Erasing finds nothing for a record disposed twice or never filled, and then nothing is
    // freed.
    if (m_data.erase(held) == 0) {
        m_runtime.violation("REALDisposeStringData: record already disposed or never filled");
        return;
    }
    delete held;
    *data = REALstringData{nullptr, 0, data->encoding, nullptr, 0};
}

REALstring Strings::add(REALstring a, REALstring b) {
    const StringRecord* left = check(a, "REALAddStrings");
    const StringRecord* right = check(b, "REALAddStrings");
    // A nil or empty side yields a fresh copy of the other side with its encoding. Two such sides
    // yield an empty string with no encoding.
    if (!left || left->bytes.empty()) {
        return right ? build(right->bytes.data(), right->bytes.size(), right->encoding)
                     : build(nullptr, 0, kREALEncodingNone);
    }
    if (!right || right->bytes.empty()) return build(left->bytes.data(), left->bytes.size(), left->encoding);
    if (left->encoding == right->encoding) {
        const std::string joined = left->bytes + right->bytes;
        return build(joined.data(), joined.size(), left->encoding);
    }
    // Mixed encodings meet in UTF-8, so Latin-1 joined with UTF-8 gives UTF-8. If either side
    // cannot convert, the raw bytes are joined below and tagged with no encoding.
    const auto leftUtf8 = convert(left->bytes, left->encoding, kREALEncodingUTF8);
    const auto rightUtf8 = convert(right->bytes, right->encoding, kREALEncodingUTF8);
    if (leftUtf8 && rightUtf8) {
        const std::string joined = *leftUtf8 + *rightUtf8;
        return build(joined.data(), joined.size(), kREALEncodingUTF8);
    }
    const std::string joined = left->bytes + right->bytes;  // an unknown encoding: raw bytes
    return build(joined.data(), joined.size(), kREALEncodingNone);
}

RBInteger Strings::compare(REALstring a, REALstring b) const {
    const StringRecord* left = check(a, "REALCompareStrings");
    const StringRecord* right = check(b, "REALCompareStrings");
    // A nil string compares as empty, and one that cannot be converted is compared by its raw
    // bytes.
    const std::string l = left ? convert(left->bytes, left->encoding, kREALEncodingUTF8).value_or(left->bytes) : "";
    const std::string r = right ? convert(right->bytes, right->encoding, kREALEncodingUTF8).value_or(right->bytes) : "";
    // As the language compares strings: without regard to the case of ASCII letters.
    for (std::size_t i = 0; i < l.size() && i < r.size(); ++i) {
        const int x = std::tolower(static_cast<unsigned char>(l[i]));
        const int y = std::tolower(static_cast<unsigned char>(r[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // When the strings are equal up to the shorter length, the shorter one sorts first: "ab"
    // against "ABC" gives -1.
    return l.size() == r.size() ? 0 : l.size() < r.size() ? -1 : 1;
}

void Strings::destroyAll() {
    // Records are freed whatever their reference counts, so every handle handed out before is left
    // dangling.
    for (StringRecord* record : m_live) delete record;
    m_live.clear();
    for (std::string* held : m_data) delete held;
    m_data.clear();
}

std::optional<std::string> Strings::convert(const std::string& bytes, std::uint32_t from, std::uint32_t to) {
    // Nothing is converted when the bytes are empty, the encodings match, or either side has no
    // encoding; the bytes come back as they are.
    if (bytes.empty() || from == to || from == kREALEncodingNone || to == kREALEncodingNone) return bytes;
    switch (to) {
        case kREALEncodingUTF8:
            // ASCII passes to UTF-8 without its bytes being checked, while ASCII to Latin-1
            // requires every byte to be below 0x80.
            if (from == kREALEncodingASCII) return bytes;
            if (from == kREALEncodingLatin1) return latin1ToUtf8(bytes);
            return std::nullopt;
        case kREALEncodingLatin1:
            if (from == kREALEncodingUTF8) return utf8ToLatin1(bytes);
            if (from == kREALEncodingASCII && allAscii(bytes)) return bytes;
            return std::nullopt;
        case kREALEncodingASCII:
            // Reaching ASCII succeeds only when every byte is below 0x80, where both source
            // encodings agree with ASCII byte for byte.
            if ((from == kREALEncodingUTF8 || from == kREALEncodingLatin1) && allAscii(bytes)) return bytes;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace ZEL::ZELHost::detail
