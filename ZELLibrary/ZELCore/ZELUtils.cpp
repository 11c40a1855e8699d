#include "ZELUtils.h"

#ifndef _WIN32
#include <sys/mman.h>
#endif

namespace ZEL {

namespace {
template <typename T>
T swapOne(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        return swapFloatingBytes(value);
    } else if constexpr (sizeof(T) == 2) {
        return static_cast<T>(byteSwap16(static_cast<std::uint16_t>(value)));
    } else if constexpr (sizeof(T) == 4) {
        return static_cast<T>(byteSwap32(static_cast<std::uint32_t>(value)));
    } else {
        return static_cast<T>(byteSwap64(static_cast<std::uint64_t>(value)));
    }
}
}  // namespace

float swapFloatingBytes(float value) {
    const auto bits = static_cast<std::uint32_t>(truncateToInteger<std::int32_t>(value));
    return static_cast<float>(static_cast<std::int32_t>(byteSwap32(bits)));
}

double swapFloatingBytes(double value) {
    const auto bits = static_cast<std::uint64_t>(truncateToInteger<std::int64_t>(value));
    return static_cast<double>(static_cast<std::int64_t>(byteSwap64(bits)));
}

template <typename T>
ZELStatus swapDataEndianess(T* values, std::int64_t count) {
    if (values == nullptr) return invalidPointerErr;
    for (std::int64_t i = 0; i < count; ++i) values[i] = swapOne(values[i]);
    return noErr;
}

template ZELStatus swapDataEndianess<std::uint16_t>(std::uint16_t*, std::int64_t);
template ZELStatus swapDataEndianess<std::int16_t>(std::int16_t*, std::int64_t);
template ZELStatus swapDataEndianess<std::uint32_t>(std::uint32_t*, std::int64_t);
template ZELStatus swapDataEndianess<std::int32_t>(std::int32_t*, std::int64_t);
template ZELStatus swapDataEndianess<float>(float*, std::int64_t);
template ZELStatus swapDataEndianess<double>(double*, std::int64_t);

void charToHex(unsigned char byte, char* out) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out[0] = kDigits[byte >> 4];
    out[1] = kDigits[byte & 0x0F];
    out[2] = '\0';
}

void hexToChar(const char* text, unsigned char& out) {
    out = 0;
    if (text == nullptr) return;
    for (int i = 0; i < 2; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            out = static_cast<unsigned char>(out * 16 + (c - 48));
        else if (c >= 'A' && c <= 'F')
            out = static_cast<unsigned char>(out * 16 + (c - 55));
        else
            return;
    }
}

std::uint32_t bsdChecksum(const void* data, std::uint64_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t sum = 0;
    std::uint64_t i = 0;
    const bool little = isPlatformLittleEndian();
    for (; i + 2 <= length; i += 2)
        sum += little ? static_cast<std::uint32_t>(bytes[i] | bytes[i + 1] << 8)
                      : static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (i < length) sum += bytes[i];
    std::uint32_t folded = (sum & 0xFFFF) + (sum >> 16);
    folded += folded >> 16;
    return ~folded & 0xFFFF;
}

ZELStatus ostypeToChar(std::uint32_t code, char* out) {
    if (out == nullptr) return invalidPointerErr;
    out[0] = static_cast<char>(code >> 24);
    out[1] = static_cast<char>(code >> 16);
    out[2] = static_cast<char>(code >> 8);
    out[3] = static_cast<char>(code);
    return noErr;
}

ZELStatus charToOSType(const char* text, std::uint32_t& code) {
    return charToOSType(text, text != nullptr ? std::strlen(text) : 0, code);
}

ZELStatus charToOSType(const char* text, std::size_t length, std::uint32_t& code) {
    code = 0;
    if (text == nullptr) return invalidPointerErr;
    if (length != 4) return paramErr;
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    code = static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
           static_cast<std::uint32_t>(b[2]) << 8 | b[3];
    return noErr;
}

void freeZELCString(char*& pointer) {
    delete[] pointer;
    pointer = nullptr;
}

void adviseHugePages(void* block, std::size_t size) {
#ifdef _WIN32
    // Large pages need a privilege that ordinary processes lack on Windows: the advice is Linux's.
    (void)block;
    (void)size;
#else
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    if (size < 4 * kHugePage) return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + size) & ~(kHugePage - 1);
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

}  // namespace ZEL
