// Byte order, hexadecimal and checksum helpers of the core, and the four-character code conversions.
// The word-level load/store and rotate helpers are what every algorithm uses for byte order.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "ZELObject.h"

namespace ZEL {

// The byte order is fixed when the library is compiled, so it is a constant rather than a probe.
constexpr bool isPlatformLittleEndian() { return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__; }

// Reverses the bytes of each of `count` values in place. Floating values are truncated toward zero
// to an integer of their width, byte-reversed and converted back.
template <typename T>
ZELStatus swapDataEndianess(T* values, std::int64_t count);

void charToHex(unsigned char byte, char* out);         // two upper-case digits and a NUL
void hexToChar(const char* text, unsigned char& out);  // at most two upper-case digits
std::uint32_t bsdChecksum(const void* data, std::uint64_t length);
ZELStatus ostypeToChar(std::uint32_t code, char* out);
ZELStatus charToOSType(const char* text, std::uint32_t& code);
// The same from `length` bytes, which may hold zero bytes: exactly four make a code.
ZELStatus charToOSType(const char* text, std::size_t length, std::uint32_t& code);
void freeZELCString(char*& pointer);

// Asks the kernel to back the whole 2 MiB pages inside a block of `size` bytes with huge pages;
// blocks too small to hold a few of them are left alone. Changes nothing the block holds.
void adviseHugePages(void* block, std::size_t size);

// A floating value truncated toward zero into Int as the x86 conversion does: values outside
// Int's range and NaN give Int's minimum (the "integer indefinite" value).
template <typename Int>
Int truncateToInteger(double value) {
    constexpr double kLimit = -static_cast<double>(std::numeric_limits<Int>::min());  // 2^31 or 2^63
    if (!(value >= -kLimit && value < kLimit)) return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

// The floating byte swap of the system: the value truncated into an integer of its width (as
// above), that integer's bytes reversed, the result converted back.
float swapFloatingBytes(float value);
double swapFloatingBytes(double value);

// --- word helpers -------------------------------------------------------------------------------

constexpr std::uint16_t byteSwap16(std::uint16_t v) { return static_cast<std::uint16_t>(v << 8 | v >> 8); }
constexpr std::uint32_t byteSwap32(std::uint32_t v) { return __builtin_bswap32(v); }
constexpr std::uint64_t byteSwap64(std::uint64_t v) { return __builtin_bswap64(v); }

constexpr std::uint32_t rotl32(std::uint32_t v, unsigned n) { return (v << (n & 31)) | (v >> ((32 - n) & 31)); }
constexpr std::uint32_t rotr32(std::uint32_t v, unsigned n) { return (v >> (n & 31)) | (v << ((32 - n) & 31)); }
constexpr std::uint64_t rotl64(std::uint64_t v, unsigned n) { return (v << (n & 63)) | (v >> ((64 - n) & 63)); }
constexpr std::uint64_t rotr64(std::uint64_t v, unsigned n) { return (v >> (n & 63)) | (v << ((64 - n) & 63)); }

namespace detail {
constexpr bool kLittleEndianHost = isPlatformLittleEndian();

template <typename T>
inline T loadRaw(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T>
inline void storeRaw(void* p, T v) {
    std::memcpy(p, &v, sizeof v);
}
}  // namespace detail

inline std::uint16_t loadLE16(const void* p) {
    const auto v = detail::loadRaw<std::uint16_t>(p);
    return detail::kLittleEndianHost ? v : byteSwap16(v);
}
inline std::uint32_t loadLE32(const void* p) {
    const auto v = detail::loadRaw<std::uint32_t>(p);
    return detail::kLittleEndianHost ? v : byteSwap32(v);
}
inline std::uint64_t loadLE64(const void* p) {
    const auto v = detail::loadRaw<std::uint64_t>(p);
    return detail::kLittleEndianHost ? v : byteSwap64(v);
}
inline std::uint16_t loadBE16(const void* p) {
    const auto v = detail::loadRaw<std::uint16_t>(p);
    return detail::kLittleEndianHost ? byteSwap16(v) : v;
}
inline std::uint32_t loadBE32(const void* p) {
    const auto v = detail::loadRaw<std::uint32_t>(p);
    return detail::kLittleEndianHost ? byteSwap32(v) : v;
}
inline std::uint64_t loadBE64(const void* p) {
    const auto v = detail::loadRaw<std::uint64_t>(p);
    return detail::kLittleEndianHost ? byteSwap64(v) : v;
}
inline void storeLE16(void* p, std::uint16_t v) { detail::storeRaw(p, detail::kLittleEndianHost ? v : byteSwap16(v)); }
inline void storeLE32(void* p, std::uint32_t v) { detail::storeRaw(p, detail::kLittleEndianHost ? v : byteSwap32(v)); }
inline void storeLE64(void* p, std::uint64_t v) { detail::storeRaw(p, detail::kLittleEndianHost ? v : byteSwap64(v)); }
inline void storeBE16(void* p, std::uint16_t v) { detail::storeRaw(p, detail::kLittleEndianHost ? byteSwap16(v) : v); }
inline void storeBE32(void* p, std::uint32_t v) { detail::storeRaw(p, detail::kLittleEndianHost ? byteSwap32(v) : v); }
inline void storeBE64(void* p, std::uint64_t v) { detail::storeRaw(p, detail::kLittleEndianHost ? byteSwap64(v) : v); }

namespace detail {
// Sixteen bytes as one vector value (an SSE register on x86-64), so a block's XOR is one load,
// one XOR and one store of the block's width.
typedef std::uint8_t Vector16 __attribute__((vector_size(16)));
}  // namespace detail

// out = a XOR b over n bytes; out may equal a or b.
inline void xorBytes(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16)
        detail::storeRaw(out + i, detail::loadRaw<detail::Vector16>(a + i) ^ detail::loadRaw<detail::Vector16>(b + i));
    for (; i + 8 <= n; i += 8)
        detail::storeRaw(out + i, detail::loadRaw<std::uint64_t>(a + i) ^ detail::loadRaw<std::uint64_t>(b + i));
    for (; i < n; ++i) out[i] = static_cast<std::uint8_t>(a[i] ^ b[i]);
}

// XORs n bytes of b into a.
inline void xorBytes(std::uint8_t* a, const std::uint8_t* b, std::size_t n) { xorBytes(a, a, b, n); }

}  // namespace ZEL
