// Strings.h (internal): host strings (REALstring), reference counted and tagged with an encoding,
// the string-data records handed out by REALGetStringData, and the encoding conversions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "HostCodes.h"

namespace ZEL::ZELHost::detail {

class Runtime;

struct StringRecord {
    std::uint32_t magic;
    std::int32_t refCount;
    std::uint32_t encoding;
    std::string bytes;
};

class Strings {
  public:
    explicit Strings(Runtime& runtime) : m_runtime(runtime) {}
    ~Strings();

    REALstring build(const void* bytes, std::size_t length, std::uint32_t encoding);  // one reference
    // The record of a live string; nil for nil, nil and a violation for anything else.
    StringRecord* check(REALstring string, const char* operation) const;
    void lock(REALstring string);
    void unlock(REALstring string);

    bool data(REALstring string, std::uint32_t encoding, REALstringData* out);
    void dispose(REALstringData* data);
    REALstring add(REALstring a, REALstring b);
    // Negative, 0 or positive, as the language orders the two strings.
    RBInteger compare(REALstring a, REALstring b) const;

    std::size_t live() const { return m_live.size(); }
    std::size_t liveData() const { return m_data.size(); }
    void destroyAll();

    // The bytes in another encoding, or nothing when that is impossible (see REALplugin.h).
    static std::optional<std::string> convert(const std::string& bytes, std::uint32_t from, std::uint32_t to);

  private:
    Runtime& m_runtime;
    std::unordered_set<StringRecord*> m_live;
    std::unordered_set<std::string*> m_data;  // converted bytes behind REALstringData records
};

}  // namespace ZEL::ZELHost::detail
