// Arithmetic in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1 (FIPS-197 4.2), for deriving constant tables
// at compile time. Internal linkage, so files compiled for other instruction sets never share a copy.
#pragma once

#include <cstdint>

namespace ZEL {
namespace ZELEncryption {
namespace {

// Multiplication by x (FIPS-197 4.2.1).
constexpr std::uint8_t xtime(std::uint8_t b) {
    return static_cast<std::uint8_t>((b << 1) ^ ((b & 0x80) != 0 ? 0x1B : 0x00));
}

constexpr std::uint8_t gfMultiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    for (; b != 0; b >>= 1, a = xtime(a))
        if ((b & 1) != 0) product ^= a;
    return product;
}

// The multiplicative inverse, b^254; 0 maps to 0.
constexpr std::uint8_t gfInverse(std::uint8_t b) {
    std::uint8_t result = 1;
    std::uint8_t power = b;
    for (unsigned exponent = 254; exponent != 0; exponent >>= 1, power = gfMultiply(power, power))
        if ((exponent & 1) != 0) result = gfMultiply(result, power);
    return result;
}

constexpr std::uint8_t rotl8(std::uint8_t b, unsigned n) {
    return static_cast<std::uint8_t>(b << (n & 7) | b >> ((8 - n) & 7));
}

}  // namespace
}  // namespace ZELEncryption
}  // namespace ZEL
