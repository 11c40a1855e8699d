// Host Integers are 64 bits: every member whose native figure is narrower takes a value beyond
// that figure's range as out of range (refused, or saturated at the nearer end), never as the
// valid value its low bits would make; and members of 64-bit figures take the value whole.
#include <limits>

#include "PluginFixture.h"

namespace zeltest {
namespace {

constexpr std::int64_t k2p32 = std::int64_t{1} << 32;
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

class IntegerRange : public PluginTest {
protected:
    std::vector<std::string> plugins() const override {
        return {ZEL_FOUNDATION_PLUGIN, ZEL_CIPHERKIT_PLUGIN, ZEL_MEDIA_ENGINE_PLUGIN};
    }
};

// One Integer property set to a value and what it reads afterwards.
struct SetCase {
    std::int64_t value;
    std::int64_t reads;
};

// The values a low-bits conversion would turn into valid ones, around the valid value `valid`.
std::vector<std::int64_t> lowBitsAliases(std::int64_t valid) {
    return {k2p32 + valid, -k2p32 + valid, (std::int64_t{1} << 40) + valid, kInt64Min + valid, kInt64Max};
}

TEST_F(IntegerRange, RC5RoundsBeyond32BitsAreRefused) {
    const Value rc5 = host().create("ZELPlgRC5", {"0123456789abcdef"});
    const std::int64_t rounds = rc5.get("rounds").asInt();
    ASSERT_NE(rounds, 20);
    for (const std::int64_t value : lowBitsAliases(20)) {
        SCOPED_TRACE(value);
        rc5.set("rounds", value);
        EXPECT_EQ(rc5.get("rounds").asInt(), rounds);
    }
    rc5.set("rounds", -1);
    EXPECT_EQ(rc5.get("rounds").asInt(), rounds);
    rc5.set("rounds", 20);
    EXPECT_EQ(rc5.get("rounds").asInt(), 20);
}

TEST_F(IntegerRange, BlockModesBeyond32BitsAreRefused) {
    const Value aes = host().create("ZELPlgAES", {"0123456789abcdef"});
    aes.set("mode", 1);
    for (const std::int64_t value : lowBitsAliases(3)) {
        SCOPED_TRACE(value);
        aes.set("mode", value);
        EXPECT_EQ(aes.get("mode").asInt(), 1);
    }
    aes.set("mode", 3);
    EXPECT_EQ(aes.get("mode").asInt(), 3);
}

// A key size is a 64-bit figure: taken whole, so sizes beyond 32 bits are no available size.
TEST_F(IntegerRange, KeySizesAreTakenWhole) {
    const Value aes = host().create("ZELPlgAES", {"0123456789abcdef"});
    ASSERT_EQ(aes.get("keyBitsLen").asInt(), 128);
    for (const std::int64_t value : lowBitsAliases(256)) {
        SCOPED_TRACE(value);
        aes.set("keyBitsLen", value);
        EXPECT_EQ(aes.get("keyBitsLen").asInt(), 128);
    }
    aes.set("keyBitsLen", 256);
    EXPECT_EQ(aes.get("keyBitsLen").asInt(), 256);
    EXPECT_EQ(aes.get("maxKeyBitsLen").asInt(), 256);
    EXPECT_EQ(aes.get("blockBitsLen").asInt(), 128);
}

TEST_F(IntegerRange, ChecksumTypesBeyond32BitsSelectNoChecksum) {
    const Bytes data = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const Value block = host().memoryBlock(data);
    const Value buffer = host().create("ZELPlgBuffer", {block, true});
    TempFolder folder;
    folder.write("check", data);
    const Value file = host().folderItem(folder.path("check"));
    ASSERT_EQ(block.call("crc", {std::int64_t{10}}).asUInt(), 0xCBF43926u);  // CRC-32 check value
    for (const std::int64_t type : lowBitsAliases(10)) {
        SCOPED_TRACE(type);
        EXPECT_EQ(block.call("crc", {type}).asUInt(), 0u);
        EXPECT_EQ(file.call("crc", {type}).asUInt(), 0u);
        EXPECT_EQ(host().callModule("ZELPlgEncryption", "crc", {buffer, type}).asUInt(), 0u);
    }
}

// A code takes 0 to 2^32 - 1, or the signed 32-bit form of one; beyond, it stops at the nearer end.
TEST_F(IntegerRange, FourCharacterCodesSaturate) {
    const std::vector<SetCase> cases = {
        {0x54455854, 0x54455854},         {0xFFFFFFFF, 0xFFFFFFFF}, {-1, 0xFFFFFFFF},
        {kInt32Min, 0x80000000},          {k2p32, 0xFFFFFFFF},      {k2p32 + 0x54455854, 0xFFFFFFFF},
        {kInt32Min - 1, 0x80000000},      {kInt64Max, 0xFFFFFFFF},  {kInt64Min, 0x80000000},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.value);
        const Value code = host().create("ZELPlgOSType");
        code.set("osType", c.value);
        EXPECT_EQ(code.get("osType").asInt(), c.reads);
        EXPECT_EQ(host().create("ZELPlgOSType", {c.value}).get("osType").asInt(), c.reads);
        EXPECT_EQ(code.convert("Integer").asInt(), c.reads);
    }
}

// "any value is accepted" within the 32-bit scale; beyond, the scale stops at the nearer end.
TEST_F(IntegerRange, TimeScalesSaturate) {
    const std::vector<SetCase> cases = {
        {600, 600}, {-600, -600}, {kInt32Max + 1, kInt32Max}, {k2p32 + 600, kInt32Max}, {kInt32Min - 1, kInt32Min},
        {kInt64Min, kInt32Min},
    };
    const Value segment = host().create("ZELPlgCoreTimeSegment");
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.value);
        segment.set("scale", c.value);
        EXPECT_EQ(segment.get("scale").asInt(), c.reads);
    }
}

// The documented conversion of the 16-bit video figures: the low 16 bits, taken as signed, of the
// whole 64-bit value.
TEST_F(IntegerRange, VideoDepthsTakeTheLow16Bits) {
    const Value video = host().callModule("TestMediaEngine", "videoDescription");
    const std::vector<SetCase> cases = {
        {24, 24}, {40000, -25536}, {k2p32 + 40000, -25536}, {-1, -1}, {kInt64Min, 0}, {k2p32 - 1, -1},
    };
    for (const char* name : {"bitsDepth", "horizontalResolution", "verticalResolution"}) {
        for (const SetCase& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.value));
            video.set(name, c.value);
            EXPECT_EQ(video.get(name).asInt(), c.reads);
        }
    }
}

// Integer results carry all 64 bits: the address of a native object (above 2^32 in a 64-bit Linux
// process, whose heap lies there), and status codes with their sign.
TEST_F(IntegerRange, ResultsAreWhole64BitIntegers) {
    const Value first = host().create("ZELPlgRange", {1.0, 2.0});
    const Value second = host().create("ZELPlgRange", {1.0, 2.0});
    EXPECT_GT(first.get("objPtr").asInt(), kInt32Max);
    EXPECT_NE(first.get("objPtr").asInt(), second.get("objPtr").asInt());
    EXPECT_EQ(host().newInstance("ZELPlgRange").call("error").asInt(), -107);  // invalidPointerErr
    EXPECT_EQ(host().newInstance("ZELPlgRange").get("objPtr").asInt(), 0);
}

}  // namespace
}  // namespace zeltest
