/*
 * Checks the byte-order, hex, checksum and four-character-code helpers of ZELUtils.h against
 * hand-worked results. Each test stands alone and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ZELUtils.h"

using namespace ZEL;

TEST(ZELUtils_ByteOrder, PlatformAndWordHelpers) {
    static_assert(isPlatformLittleEndian(), "the byte order is known when compiling");
    // Stored as 16 bits, the value 1 puts its low byte first on a little-endian machine, so the
    // first byte is 1 exactly when the runtime order agrees with the compile-time answer.
    const std::uint16_t probe = 1;
    unsigned char firstByte = 0;
    std::memcpy(&firstByte, &probe, 1);
    EXPECT_EQ(firstByte == 1, isPlatformLittleEndian());
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Little-endian loading puts bytes[0] in the low bits, so bytes 1,2,3,4 read as 0x04030201;
    // big-endian loading reverses them to 0x01020304.
    EXPECT_EQ(loadLE32(bytes), 0x04030201u);
    EXPECT_EQ(loadBE32(bytes), 0x01020304u);
    EXPECT_EQ(loadLE64(bytes), 0x0807060504030201ull);
    EXPECT_EQ(loadBE16(bytes), 0x0102u);
    std::uint8_t out[8];
    storeBE64(out, 0x0102030405060708ull);
    EXPECT_EQ(std::memcmp(out, bytes, 8), 0);
    storeLE32(out, 0x04030201u);
    EXPECT_EQ(std::memcmp(out, bytes, 4), 0);
    // Rotating left by one carries the top bit round into bit 0: 0x80000001 becomes 0x00000002 |
    // 0x1 = 0x00000003.
    EXPECT_EQ(rotl32(0x80000001u, 1), 0x00000003u);
    EXPECT_EQ(rotr32(0x00000003u, 1), 0x80000001u);
    EXPECT_EQ(rotl32(0x12345678u, 0), 0x12345678u);
    EXPECT_EQ(rotl64(1ull, 63), 0x8000000000000000ull);
}

TEST(ZELUtils_ByteOrder, SwapDataEndianess) {
    std::uint16_t shorts[2] = {0x0102, 0xA0B0};
    EXPECT_EQ(swapDataEndianess(shorts, 2), noErr);
    EXPECT_EQ(shorts[0], 0x0201);
    EXPECT_EQ(shorts[1], 0xB0A0);

    std::int32_t longs[1] = {0x01020304};
    EXPECT_EQ(swapDataEndianess(longs, 0), noErr);  // nothing changes for 0 or fewer values
    EXPECT_EQ(swapDataEndianess(longs, -3), noErr);
    EXPECT_EQ(longs[0], 0x01020304);
    EXPECT_EQ(swapDataEndianess(longs, 1), noErr);
    EXPECT_EQ(longs[0], 0x04030201);
    EXPECT_EQ(swapDataEndianess<std::uint32_t>(nullptr, 1), invalidPointerErr);

    float floats[1] = {1.9f};  // truncated to 1, swapped to 0x01000000
    EXPECT_EQ(swapDataEndianess(floats, 1), noErr);
    // 0x01000000 is 2^24 = 16777216, which a float holds exactly, so an exact comparison is sound
    // here.
    EXPECT_EQ(floats[0], 16777216.0f);
}

TEST(ZELUtils_Hex, CharToHexAndBack) {
    char text[3];
    charToHex(0x4F, text);
    EXPECT_STREQ(text, "4F");
    charToHex(0x0a, text);
    EXPECT_STREQ(text, "0A");

    struct Case {
        const char* text;
        unsigned char value;
    } cases[] = {{"4F", 79}, {"4f", 4}, {"G1", 0}, {"FF", 255}, {"7", 7}, {"", 0}, {"123", 0x12}};
    for (const auto& c : cases) {
        unsigned char value = 99;
        hexToChar(c.text, value);
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(ZELUtils_Checksum, BsdChecksum) {
    EXPECT_EQ(bsdChecksum("", 0), 65535u);
    EXPECT_EQ(bsdChecksum("abc", 3), 40251u);
    EXPECT_EQ(bsdChecksum("abcd", 4), 14651u);
    const std::string ff(100000, '\xff');  // the 32-bit accumulator folds back into 16 bits
    // Only the 16-bit bound is checked for this long input, not a particular sum.
    EXPECT_LE(bsdChecksum(ff.data(), ff.size()), 0xFFFFu);
}

TEST(ZELUtils_FourCharCodes, Conversions) {
    std::uint32_t code = 7;
    EXPECT_EQ(charToOSType("TEXT", code), noErr);
    // The first character goes into the high byte: 'T' 0x54, 'E' 0x45, 'X' 0x58, 'T' 0x54 give
    // 0x54455854.
    EXPECT_EQ(code, 0x54455854u);
    // Any length other than four is refused with paramErr, and the output is reset to 0 even
    // though it held 7 before.
    EXPECT_EQ(charToOSType("TEX", code), paramErr);
    EXPECT_EQ(code, 0u);
    code = 7;
    EXPECT_EQ(charToOSType("TEXTS", code), paramErr);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(charToOSType(nullptr, code), invalidPointerErr);

    char out[5] = {'x', 'x', 'x', 'x', 'y'};
    EXPECT_EQ(ostypeToChar(0, out), noErr);
    EXPECT_EQ(std::memcmp(out, "\0\0\0\0y", 5), 0);  // no terminator of its own
    EXPECT_EQ(ostypeToChar(0x41424344, out), noErr);
    EXPECT_EQ(std::memcmp(out, "ABCD", 4), 0);
    EXPECT_EQ(ostypeToChar(1, nullptr), invalidPointerErr);

    // freeZELCString takes the pointer by reference and sets it to null, which the next check and
    // the second call rely on.
    char* owned = new char[4];
    freeZELCString(owned);
    EXPECT_EQ(owned, nullptr);
    freeZELCString(owned);  // nil stays nil
}
