/*
 * Converts ZELNumber values between their stored bits, text and streams. Text goes out through
 * snprintf under a C numeric locale, with a pattern picked by radix from a per-class format table.
 * Text comes in through a strtol-like digit reader clamped to the target width, or through strtod
 * for decimal floating text. The generic accessors copy the leading bytes of the storage by
 * memcpy. Stream output writes those bytes in host order with no length, and stream input reads
 * the same count back.
 */
#include "ZELNumber.h"

#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>

#include "ZELUtils.h"

namespace ZEL {

namespace {

// Number text is always in the C locale, whatever locale the host process has chosen.
#ifdef _WIN32
// Windows has no uselocale: the thread takes a locale of its own for the scope, with C numbers.
class CLocaleScope {
  public:
    // _configthreadlocale returns the mode it replaced, and with per-thread locales on, the
    // setlocale calls below change only this thread. The previous name is copied into a
    // std::string because a later setlocale call may overwrite the text it returned; a null answer
    // falls back to "C".
    CLocaleScope() : m_mode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
        const char* current = setlocale(LC_NUMERIC, nullptr);
        m_previous = current != nullptr ? current : "C";
        setlocale(LC_NUMERIC, "C");
    }
    // Restores in reverse order: the thread's numeric locale first, while per-thread mode is still
    // on so no other thread is touched, then the mode.
    ~CLocaleScope() {
        setlocale(LC_NUMERIC, m_previous.c_str());
        _configthreadlocale(m_mode);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

  private:
    int m_mode;
    std::string m_previous;
};
#else
class CLocaleScope {
  public:
    // uselocale installs the C locale for this thread only and returns the thread's previous
    // locale, which the destructor puts back.
    CLocaleScope() : m_previous(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

  private:
    static locale_t cLocale() {
        // Made once by the static's thread-safe initialisation and never freed; every scope on
        // every thread shares it.
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return locale;
    }
    locale_t m_previous;
};
#endif

template <typename... Args>
ZELCString format(const char* pattern, Args... args) {
    const CLocaleScope scope;
    char small[64];
    const int size = std::snprintf(small, sizeof small, pattern, args...);
    if (size < 0) return ZELCString();
    if (static_cast<std::size_t>(size) < sizeof small)
        return ZELCString(small, static_cast<std::uint64_t>(size), false);
    std::string large(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(large.data(), large.size(), pattern, args...);
    return ZELCString(large.data(), static_cast<std::uint64_t>(size), false);
}

// One row of the format table: decimal, hexadecimal, binary and octal columns.
using FormatRow = const char* const[4];

// Formats for the 8-, 16- and 32-bit classes (the 32-bit meaning of "%ld" is "%d").
constexpr FormatRow kSigned = {"%d", "%X", "%d", "%o"};
constexpr FormatRow kUnsignedSmall = {"%u", "%X", "%d", "%o"};  // ZELUChar, ZELUShort, ZELUInt
constexpr FormatRow kUnsignedLong = {"%u", "%X", "%u", "%o"};   // ZELULong
constexpr FormatRow kSigned64 = {"%lld", "%llX", "%lld", "%llo"};
constexpr FormatRow kUnsigned64 = {"%llu", "%llX", "%llu", "%llo"};

// Radix 1 through 4 picks a column in table order; any other radix picks the third column.
const char* column(FormatRow& row, int radix) {
    return radix >= 1 && radix <= 4 ? row[radix - 1] : row[2];
}
// A pattern ending in 'd' converts a signed argument, so "%lld" is signed and "%llX" unsigned.
// Every pattern in the tables is non-empty, so the index never underflows.
bool readsSigned(const char* pattern) {
    return pattern[std::strlen(pattern) - 1] == 'd';
}

// The bits of a value up to 32 bits wide, read as the conversion reads them. The 8- and 16-bit
// classes pass their bits zero-extended, so even "%d" shows them unsigned.
ZELCString formatBits32(FormatRow& row, int radix, std::uint32_t bits) {
    const char* pattern = column(row, radix);
    // Examples: a ZELInt of -2 arrives as 0xFFFFFFFE, is read back as int32 -2 and prints "-2". A
    // ZELShort of -2 arrives as 0x0000FFFE and prints "65534".
    if (readsSigned(pattern)) return format(pattern, static_cast<int>(static_cast<std::int32_t>(bits)));
    return format(pattern, static_cast<unsigned>(bits));
}

ZELCString formatBits64(FormatRow& row, int radix, std::uint64_t bits) {
    const char* pattern = column(row, radix);
    // Example: an int64 of -1 prints "-1" under "%lld" and "FFFFFFFFFFFFFFFF" under "%llX".
    if (readsSigned(pattern)) return format(pattern, static_cast<long long>(static_cast<std::int64_t>(bits)));
    return format(pattern, static_cast<unsigned long long>(bits));
}

// Hexadecimal gives a C99 hex float ("%A"). Octal floors toward minus infinity, converts the whole
// part to an integer of 32 or 64 bits and prints it in octal. Every other radix prints "%f" with
// six decimals; for example, 2.5 prints "2.500000".
ZELCString formatFloating(int radix, double value, bool single) {
    switch (radix) {
        case ZELNumber::kHexadecimal:
            return format("%A", value);
        case ZELNumber::kOctal: {
            const double whole = std::floor(value);
            if (single) return format("%o", static_cast<unsigned>(truncateToInteger<std::int32_t>(whole)));
            return format("%llo", static_cast<unsigned long long>(truncateToInteger<std::int64_t>(whole)));
        }
        default:
            return format("%f", value);
    }
}

// Any radix other than the three named reads in base 10.
int baseOf(int radix) {
    switch (radix) {
        case ZELNumber::kOctal:
            return 8;
        case ZELNumber::kBinary:
            return 2;
        case ZELNumber::kHexadecimal:
            return 16;
        default:
            return 10;
    }
}

bool isSpace(char c) {
    // Space and the ASCII controls 9 through 13 (tab, newline, vertical tab, form feed, carriage
    // return), the C locale's white space.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Letters count case-insensitively from 10 ('a' and 'A') to 35 ('z'). 99 marks a non-digit; it is
// above every base baseOf gives, so it ends the digits.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// The strtol family's reading of a text given with its length: magnitude, sign, and whether the
// magnitude passed 64 bits.
struct Digits {
    std::uint64_t magnitude = 0;
    bool negative = false;
    bool overflow = false;
};

// Follows strtol over a counted text. It skips leading white space and takes one optional sign. In
// base 16 it skips a "0x" prefix only when a hex digit follows, so "0x" alone reads as 0 and stops
// at 'x'. Reading ends at the first character that is not a digit of the base, and trailing text
// is ignored. Text with no digits gives magnitude 0. Example: "  -42z" in base 10 gives negative,
// magnitude 42.
Digits readDigits(const char* text, std::int64_t length, int base) {
    Digits digits;
    std::int64_t i = 0;
    while (i < length && isSpace(text[i])) ++i;
    if (i < length && (text[i] == '+' || text[i] == '-')) digits.negative = text[i++] == '-';
    if (base == 16 && i + 2 < length && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        digitValue(text[i + 2]) < 16)
        i += 2;
    for (; i < length; ++i) {
        const int digit = digitValue(text[i]);
        if (digit >= base) break;
        // Once set, the overflow flag stays set; the wrapped magnitude is then ignored by every
        // caller.
        if (__builtin_mul_overflow(digits.magnitude, static_cast<std::uint64_t>(base), &digits.magnitude) ||
            __builtin_add_overflow(digits.magnitude, static_cast<std::uint64_t>(digit), &digits.magnitude))
            digits.overflow = true;
    }
    return digits;
}

// A signed reading clamped to [-(limit + 1), limit].
template <typename Int>
Int clampSigned(const Digits& digits) {
    // Example for int32: limit is 2147483647, so "-2147483648" has magnitude limit + 1 and yields
    // INT32_MIN, while "2147483648" clamps to INT32_MAX.
    constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<Int>::max());
    if (digits.negative) {
        if (digits.overflow || digits.magnitude > limit + 1) return std::numeric_limits<Int>::min();
        // Negating magnitude - 1 and then subtracting 1 keeps int64's magnitude 2^63 in range.
        // "-0" wraps magnitude - 1 to all ones, which converts to -1, and the result is 0.
        return static_cast<Int>(-static_cast<std::int64_t>(digits.magnitude - 1) - 1);
    }
    if (digits.overflow || digits.magnitude > limit) return std::numeric_limits<Int>::max();
    return static_cast<Int>(digits.magnitude);
}

template <typename V>
void readRaw(const void* from, V& value) {
    // memcpy reads the storage's leading bytes whatever their alignment, without breaking aliasing
    // rules.
    std::memcpy(&value, from, sizeof value);
}

}  // namespace

// ---- ZELNumber -----------------------------------------------------------------------------------

template <typename R>
R ZELNumber::readStorage() const {
    // Asking for a type wider than the storage gives zero. A narrower type takes the storage's
    // first sizeof(R) bytes in memory; for example, intValue of a ZELInt64 reads its first four
    // bytes.
    if (sizeOf() < sizeof(R)) return R();
    R value;
    readRaw(m_storage, value);
    return value;
}

std::int8_t ZELNumber::charValue() const {
    // Reads the first byte without checking the storage's size.
    std::int8_t value;
    readRaw(m_storage, value);
    return value;
}
std::uint8_t ZELNumber::ucharValue() const {
    std::uint8_t value;
    readRaw(m_storage, value);
    return value;
}
std::int16_t ZELNumber::shortValue() const {
    return readStorage<std::int16_t>();
}
std::uint16_t ZELNumber::ushortValue() const {
    return readStorage<std::uint16_t>();
}
std::int32_t ZELNumber::intValue() const {
    return readStorage<std::int32_t>();
}
std::uint32_t ZELNumber::uintValue() const {
    return readStorage<std::uint32_t>();
}
std::int32_t ZELNumber::longValue() const {
    return readStorage<std::int32_t>();
}
std::uint32_t ZELNumber::ulongValue() const {
    return readStorage<std::uint32_t>();
}
std::int64_t ZELNumber::sint64Value() const {
    return readStorage<std::int64_t>();
}
std::uint64_t ZELNumber::uint64Value() const {
    return readStorage<std::uint64_t>();
}
float ZELNumber::floatValue() const {
    return readStorage<float>();
}
double ZELNumber::doubleValue() const {
    return readStorage<double>();
}

ZELNumber* ZELNumber::createChar(std::int8_t value) {
    return new ZELChar(value);
}
ZELNumber* ZELNumber::createUnsignedChar(std::uint8_t value) {
    return new ZELUChar(value);
}
ZELNumber* ZELNumber::createShort(std::int16_t value) {
    return new ZELShort(value);
}
ZELNumber* ZELNumber::createUnsignedShort(std::uint16_t value) {
    return new ZELUShort(value);
}
ZELNumber* ZELNumber::createInteger(std::int32_t value) {
    return new ZELInt(value);
}
ZELNumber* ZELNumber::createUnsignedInteger(std::uint32_t value) {
    return new ZELUInt(value);
}
ZELNumber* ZELNumber::createLong(std::int32_t value) {
    return new ZELLong(value);
}
ZELNumber* ZELNumber::createUnsignedLong(std::uint32_t value) {
    return new ZELULong(value);
}
ZELNumber* ZELNumber::createInt64(std::int64_t value) {
    return new ZELInt64(value);
}
ZELNumber* ZELNumber::createUInt64(std::uint64_t value) {
    return new ZELUInt64(value);
}
ZELNumber* ZELNumber::createFloat(float value) {
    return new ZELFloat(value);
}
ZELNumber* ZELNumber::createDouble(double value) {
    return new ZELDouble(value);
}

std::int32_t ZELNumber::_longFromString(const ZELCString& text, int radix) {
    // Empty text gives 0 without parsing; other text is clamped to the int32 range.
    if (text.length() == 0) return 0;
    return clampSigned<std::int32_t>(readDigits(text.data(), text.length(), baseOf(radix)));
}

std::uint32_t ZELNumber::_ulongFromString(const ZELCString& text, int radix) {
    if (text.length() == 0) return 0;
    const Digits digits = readDigits(text.data(), text.length(), baseOf(radix));
    // Above 32 bits, the result saturates to 4294967295. A negative reading wraps like strtoul:
    // "-1" gives 4294967295 and "-2" gives 4294967294.
    if (digits.overflow || digits.magnitude > std::numeric_limits<std::uint32_t>::max())
        return std::numeric_limits<std::uint32_t>::max();
    const auto magnitude = static_cast<std::uint32_t>(digits.magnitude);
    return digits.negative ? 0u - magnitude : magnitude;
}

std::int64_t ZELNumber::_longlongFromString(const ZELCString& text, int radix) {
    if (text.length() == 0) return 0;
    return clampSigned<std::int64_t>(readDigits(text.data(), text.length(), baseOf(radix)));
}

double ZELNumber::_doubleFromString(const ZELCString& text, int radix) {
    if (text.length() == 0) return 0.0;
    // Non-decimal radixes go through the int64 reader, so fractions are dropped: "0x1.8" in
    // hexadecimal reads 1, stopping at the point.
    if (radix == kHexadecimal || radix == kBinary || radix == kOctal)
        return static_cast<double>(_longlongFromString(text, radix));
    // strtod needs a terminated text; the copy also stops a referring string's bytes at its end.
    const std::string terminated(text.data(), static_cast<std::size_t>(text.length()));
    // Under the C locale, '.' is the decimal point whatever locale the host chose. Text with no
    // number gives 0.0, and trailing text is ignored.
    const CLocaleScope scope;
    return std::strtod(terminated.c_str(), nullptr);
}

void ZELNumber::_toStream(std::ostream& stream) const {
    // The raw storage bytes in host order, sizeOf() of them, with no length prefix; _fromStream
    // reads back the same count.
    stream.write(static_cast<const char*>(m_storage), static_cast<std::streamsize>(sizeOf()));
}

// A short stream keeps the bytes it did deliver and leaves the rest of the storage as it was.
void ZELNumber::_fromStream(std::istream& stream) {
    stream.read(static_cast<char*>(m_storage), static_cast<std::streamsize>(sizeOf()));
}

// ---- 8 bits ----------------------------------------------------------------------------------------

std::uint8_t ZELChar::ucharValue() const {
    return static_cast<std::uint8_t>(m_value);
}
// A single byte has no order to swap.
void ZELChar::swapBytes() {}
void ZELChar::_readableDescription(std::ostream& stream) const {
    stream << "<value>";
    // Writes the byte itself as a character, where the wider classes write its unsigned number.
    stream.put(static_cast<char>(m_value));
    stream << "<value/>\n";
}
ZELCString ZELChar::_toString(int radix) const {
    return formatBits32(kSigned, radix, static_cast<std::uint8_t>(m_value));
}
void ZELChar::_fromString(const ZELCString& text, int radix) {
    // Clamped to int32 first, then cut to the low byte: "300" stores 44, and "-129" clamps to -129
    // and stores 127.
    m_value = static_cast<std::int8_t>(_longFromString(text, radix));
}

ZELObject* ZELUChar::_clone() const {
    return new ZELUChar(*this);
}
ZELCString ZELUChar::_toString(int radix) const {
    return formatBits32(kUnsignedSmall, radix, static_cast<std::uint8_t>(m_value));
}
void ZELUChar::_fromString(const ZELCString& text, int radix) {
    // The low byte of the unsigned reading is kept: "255" and "-1" store the same bits, and "256"
    // stores 0.
    m_value = static_cast<std::int8_t>(_ulongFromString(text, radix));
}

// ---- 16 bits ---------------------------------------------------------------------------------------

std::uint16_t ZELShort::ushortValue() const {
    return static_cast<std::uint16_t>(m_value);
}
void ZELShort::swapBytes() {
    m_value = static_cast<std::int16_t>(byteSwap16(static_cast<std::uint16_t>(m_value)));
}
void ZELShort::_readableDescription(std::ostream& stream) const {
    // Printed as unsigned 16 bits, so -1 shows 65535.
    stream << "<value>" << static_cast<std::uint16_t>(m_value) << "<value/>\n";
}
ZELCString ZELShort::_toString(int radix) const {
    return formatBits32(kSigned, radix, static_cast<std::uint16_t>(m_value));
}
void ZELShort::_fromString(const ZELCString& text, int radix) {
    m_value = static_cast<std::int16_t>(_longFromString(text, radix));
}

ZELObject* ZELUShort::_clone() const {
    return new ZELUShort(*this);
}
ZELCString ZELUShort::_toString(int radix) const {
    return formatBits32(kUnsignedSmall, radix, static_cast<std::uint16_t>(m_value));
}
void ZELUShort::_fromString(const ZELCString& text, int radix) {
    m_value = static_cast<std::int16_t>(_ulongFromString(text, radix));
}

// ---- 32 bits ---------------------------------------------------------------------------------------

std::uint32_t ZELInt::uintValue() const {
    return static_cast<std::uint32_t>(m_value);
}
void ZELInt::swapBytes() {
    m_value = static_cast<std::int32_t>(byteSwap32(static_cast<std::uint32_t>(m_value)));
}
void ZELInt::_readableDescription(std::ostream& stream) const {
    stream << "<value>" << static_cast<std::uint32_t>(m_value) << "<value/>\n";
}
ZELCString ZELInt::_toString(int radix) const {
    return formatBits32(kSigned, radix, static_cast<std::uint32_t>(m_value));
}
void ZELInt::_fromString(const ZELCString& text, int radix) {
    m_value = _longFromString(text, radix);
}

ZELObject* ZELUInt::_clone() const {
    return new ZELUInt(*this);
}
ZELCString ZELUInt::_toString(int radix) const {
    return formatBits32(kUnsignedSmall, radix, static_cast<std::uint32_t>(m_value));
}
void ZELUInt::_fromString(const ZELCString& text, int radix) {
    // The bits of the unsigned reading: "4294967295" stores int32 -1, and uintValue gives
    // 4294967295 back.
    m_value = static_cast<std::int32_t>(_ulongFromString(text, radix));
}

std::uint32_t ZELLong::ulongValue() const {
    return static_cast<std::uint32_t>(m_value);
}
void ZELLong::swapBytes() {
    m_value = static_cast<std::int32_t>(byteSwap32(static_cast<std::uint32_t>(m_value)));
}
void ZELLong::_readableDescription(std::ostream& stream) const {
    stream << "<value>" << static_cast<std::uint32_t>(m_value) << "<value/>\n";
}
ZELCString ZELLong::_toString(int radix) const {
    return formatBits32(kSigned, radix, static_cast<std::uint32_t>(m_value));
}
void ZELLong::_fromString(const ZELCString& text, int radix) {
    m_value = _longFromString(text, radix);
}

ZELObject* ZELULong::_clone() const {
    return new ZELULong(*this);
}
ZELCString ZELULong::_toString(int radix) const {
    // This row's third column reads unsigned, where ZELUInt's kUnsignedSmall row reads signed
    // there.
    return formatBits32(kUnsignedLong, radix, static_cast<std::uint32_t>(m_value));
}
void ZELULong::_fromString(const ZELCString& text, int radix) {
    m_value = static_cast<std::int32_t>(_ulongFromString(text, radix));
}

// ---- 64 bits ---------------------------------------------------------------------------------------

std::uint64_t ZELInt64::uint64Value() const {
    return static_cast<std::uint64_t>(m_value);
}
void ZELInt64::swapBytes() {
    m_value = static_cast<std::int64_t>(byteSwap64(static_cast<std::uint64_t>(m_value)));
}
void ZELInt64::_readableDescription(std::ostream& stream) const {
    stream << "<value>" << static_cast<std::uint64_t>(m_value) << "<value/>\n";
}
ZELCString ZELInt64::_toString(int radix) const {
    return formatBits64(kSigned64, radix, static_cast<std::uint64_t>(m_value));
}
void ZELInt64::_fromString(const ZELCString& text, int radix) {
    m_value = _longlongFromString(text, radix);
}

ZELObject* ZELUInt64::_clone() const {
    return new ZELUInt64(*this);
}
ZELCString ZELUInt64::_toString(int radix) const {
    return formatBits64(kUnsigned64, radix, static_cast<std::uint64_t>(m_value));
}

// ---- floating --------------------------------------------------------------------------------------

float ZELFloat::floatValue() const {
    return m_value;
}
void ZELFloat::swapBytes() {
    m_value = swapFloatingBytes(m_value);
}
void ZELFloat::_readableDescription(std::ostream& stream) const {
    // Uses the stream's own format flags and locale, not the C locale scope that _toString
    // applies.
    stream << "<value>" << m_value << "<value/>\n";
}
ZELCString ZELFloat::_toString(int radix) const {
    // The float is widened to double. The true flag sends octal output through the 32-bit path, so
    // a whole part outside the int32 range does not print as its true value.
    return formatFloating(radix, m_value, true);
}
void ZELFloat::_fromString(const ZELCString& text, int radix) {
    m_value = static_cast<float>(_doubleFromString(text, radix));
}

double ZELDouble::doubleValue() const {
    return m_value;
}
void ZELDouble::swapBytes() {
    m_value = swapFloatingBytes(m_value);
}
void ZELDouble::_readableDescription(std::ostream& stream) const {
    stream << "<value>" << m_value << "<value/>\n";
}
ZELCString ZELDouble::_toString(int radix) const {
    return formatFloating(radix, m_value, false);
}
void ZELDouble::_fromString(const ZELCString& text, int radix) {
    m_value = _doubleFromString(text, radix);
}

}  // namespace ZEL
