// ZELObject: root of every native class. Identity text, status code, class-name tests,
// and the common frame of cloning, copying, comparing and the two text forms.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>

namespace ZEL {

// Status codes are 32-bit in every build (the design's `long`).
using ZELStatus = std::int32_t;

constexpr ZELStatus noErr = 0;
constexpr ZELStatus invalidObjectErr = 1;
constexpr ZELStatus invalidObjectTypeErr = 2;
constexpr ZELStatus unsuitableObjectStatusErr = 3;
constexpr ZELStatus invalidIndexErr = 80;
constexpr ZELStatus invalidPathErr = 90;
constexpr ZELStatus sessionBusyErr = 888;
constexpr ZELStatus invalidSourceErr = 1000;
constexpr ZELStatus invalidDestErr = 1001;
constexpr ZELStatus itemNotExists = -1;
constexpr ZELStatus paramErr = -50;
constexpr ZELStatus invalidPointerErr = -107;
constexpr ZELStatus memAllocErr = -108;
constexpr ZELStatus featureUnsupportedErr = -2053;

namespace detail {

// The uid numbers this thread may still hand out: [next, end) of a block reserved from the shared
// counter, so that constructing an object (every point of a contour is one) touches no shared
// cache line; distinct threads never share a number. The counter and the blocks are defined
// alike, so that a library linking the core has either both of its own or shares both.
struct ZELUidBlock {
    std::uint64_t next = 0;
    std::uint64_t end = 0;
};
inline thread_local ZELUidBlock uidBlock;
inline std::atomic<std::uint64_t> uidCounter{0};

// Reserves this thread's next block and answers its first number.
std::uint64_t reserveUidBlock();

inline std::uint64_t nextUidNumber() {
    ZELUidBlock& block = uidBlock;
    return block.next != block.end ? block.next++ : reserveUidBlock();
}

}  // namespace detail

class ZELObject {
public:
    static constexpr std::size_t kUidCapacity = 33;  // 32 characters and the terminator

    ZELObject() : m_uidNumber(detail::nextUidNumber()) {}
    // A copy is a new object: fresh uid and status; subclasses copy their content through _copy.
    ZELObject(const ZELObject&);
    virtual ~ZELObject() { delete[] m_uid.load(std::memory_order_relaxed); }

    static const char* objectName() { return "ZELObject"; }
    virtual const char* className() const;
    // True for the dynamic class name and for every ancestor that overrides isA (exact match).
    virtual bool isA(const char* name) const;

    // Writes the "<Object ...>" frame around _readableDescription.
    void readableDescription(std::ostream& stream) const;
    bool equal(const ZELObject& other) const;
    // nil when the object is not valid or its class cannot be cloned; the caller owns the result.
    ZELObject* clone() const;
    // Takes other's content when other is of a class this object accepts; silently refused otherwise.
    void copy(const ZELObject& other);
    virtual bool isValid() const;
    virtual void defaultStatus();
    ZELStatus error() const { return m_status; }
    void write(std::ostream& stream) const;
    void read(std::istream& stream);

    const char* uid() const;

    // Gate used before an object is adopted: nil gives invalidPointerErr; an invalid object gives its
    // own error() and is deleted (pointer set to nil) when deleteIfInvalid is set.
    static bool isValidInstance(ZELObject*& object, ZELStatus& status, bool deleteIfInvalid);

    ZELObject& operator=(const ZELObject& other);
    bool operator==(const ZELObject& other) const { return equal(other); }
    bool operator!=(const ZELObject& other) const { return !equal(other); }

protected:
    virtual ZELObject* _clone() const;
    virtual void _readableDescription(std::ostream& stream) const;
    virtual void _toStream(std::ostream& stream) const;
    virtual void _fromStream(std::istream& stream);
    virtual bool _compare(const ZELObject& other) const;
    virtual void _copy(const ZELObject& other);

    void setError(ZELStatus status) const { m_status = status; }

private:
    // The counter value behind the uid. Its text is written when first asked for, into a buffer of
    // kUidCapacity bytes made then and kept with the object: most objects (the points of a contour)
    // never show it, and stay the smaller for it.
    std::uint64_t m_uidNumber;
    // The status records the last outcome, also of const operations (encrypting, digesting).
    mutable ZELStatus m_status = noErr;
    mutable std::atomic<char*> m_uid{nullptr};
};

std::ostream& operator<<(std::ostream& stream, const ZELObject& object);
std::istream& operator>>(std::istream& stream, ZELObject& object);

// The isA override of a class whose literal name is `own`: its parent's answer, or an exact match.
inline bool isAChain(bool parentAnswer, const char* name, const char* own) {
    return parentAnswer || (name != nullptr && std::strcmp(name, own) == 0);
}

}  // namespace ZEL
