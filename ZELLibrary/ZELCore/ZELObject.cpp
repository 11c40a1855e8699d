#include "ZELObject.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <istream>
#include <ostream>
#include <random>

namespace ZEL {

namespace {

// splitmix64's finaliser: a bijection on 64-bit values, so distinct counters give distinct outputs.
std::uint64_t mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

struct UidSource {
    std::uint32_t processTag;
    std::uint64_t offset;

    UidSource() {
        std::random_device device;
        const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        processTag = device() ^ static_cast<std::uint32_t>(now);
        offset = (static_cast<std::uint64_t>(device()) << 32 | device()) ^ mix64(now);
    }
};

// The uid generator is private to the core and seeded once: the process-wide srandom/random
// generator belongs to other code in the host process. Uniqueness comes from the counter of the
// uid numbers.
UidSource& uidSource() {
    static UidSource source;
    return source;
}

}  // namespace

namespace detail {

std::uint64_t reserveUidBlock() {
    constexpr std::uint64_t kBlock = 4096;
    ZELUidBlock& block = uidBlock;
    block.next = uidCounter.fetch_add(kBlock, std::memory_order_relaxed);
    block.end = block.next + kBlock;
    return block.next++;
}

}  // namespace detail

namespace {

char* appendDecimal(char* at, char* end, std::uint32_t value) {
    return std::to_chars(at, end, value).ptr;
}

}  // namespace

// "<process tag>.<high word>.<low word>", written when first asked for: most objects (points of a
// contour, the samples of a spline) never show their uid, and writing it costs more than the rest
// of their construction. Two threads asking at once both write the same text; one buffer is kept.
const char* ZELObject::uid() const {
    if (const char* text = m_uid.load(std::memory_order_acquire)) return text;
    char* text = new char[kUidCapacity];
    const UidSource& source = uidSource();
    const std::uint64_t number = mix64(m_uidNumber + source.offset);
    char* const end = text + kUidCapacity - 1;
    char* at = appendDecimal(text, end, source.processTag);
    *at++ = '.';
    at = appendDecimal(at, end, static_cast<std::uint32_t>(number >> 32));
    *at++ = '.';
    at = appendDecimal(at, end, static_cast<std::uint32_t>(number));
    *at = '\0';
    char* kept = nullptr;
    if (m_uid.compare_exchange_strong(kept, text, std::memory_order_acq_rel)) return text;
    delete[] text;
    return kept;
}

ZELObject::ZELObject(const ZELObject&) : ZELObject() {}

const char* ZELObject::className() const { return objectName(); }

bool ZELObject::isA(const char* name) const { return name != nullptr && std::strcmp(name, className()) == 0; }

void ZELObject::readableDescription(std::ostream& stream) const {
    stream << "<Object\tclass=" << className() << " uid=\"" << uid() << "\" valid=\"" << (isValid() ? "YES" : "NO")
           << "\" Error=\"" << m_status << "\">\n";
    _readableDescription(stream);
    stream << "</Object>\n";
}

bool ZELObject::equal(const ZELObject& other) const {
    if (&other == this) return true;
    if (!isA(other.className())) return false;
    return _compare(other);
}

ZELObject* ZELObject::clone() const { return isValid() ? _clone() : nullptr; }

void ZELObject::copy(const ZELObject& other) {
    if (&other == this || !isA(other.className())) return;
    _copy(other);
}

bool ZELObject::isValid() const { return true; }

void ZELObject::defaultStatus() { m_status = noErr; }

void ZELObject::write(std::ostream& stream) const {
    if (stream.good()) _toStream(stream);
}

void ZELObject::read(std::istream& stream) {
    if (stream.good()) _fromStream(stream);
}

bool ZELObject::isValidInstance(ZELObject*& object, ZELStatus& status, bool deleteIfInvalid) {
    if (object == nullptr) {
        status = invalidPointerErr;
        return false;
    }
    if (object->isValid()) {
        status = noErr;
        return true;
    }
    status = object->error();
    if (deleteIfInvalid) {
        delete object;
        object = nullptr;
    }
    return false;
}

ZELObject& ZELObject::operator=(const ZELObject& other) {
    copy(other);
    return *this;
}

ZELObject* ZELObject::_clone() const { return nullptr; }

void ZELObject::_readableDescription(std::ostream&) const {}

void ZELObject::_toStream(std::ostream& stream) const { stream << className() << ' ' << uid(); }

void ZELObject::_fromStream(std::istream&) {}

bool ZELObject::_compare(const ZELObject&) const { return false; }

void ZELObject::_copy(const ZELObject&) {}

std::ostream& operator<<(std::ostream& stream, const ZELObject& object) {
    object.write(stream);
    return stream;
}

std::istream& operator>>(std::istream& stream, ZELObject& object) {
    object.read(stream);
    return stream;
}

}  // namespace ZEL
