// zel crc: the published check values, and every type on empty, one-byte and 1 MiB files and on
// standard input against a bit-wise model of the parametrised CRC (and zlib for CRC-32 and Adler-32).
#include <zlib.h>

#include <sstream>
#include <tuple>

#include "CliRunner.h"
#include "ZELChecksumCatalogue.h"

using namespace zeltest;

namespace {

using ZEL::ZELEncryption::checksumCatalogue;
using ZEL::ZELEncryption::ChecksumEntry;

constexpr std::uint64_t kOnes = ~std::uint64_t{0};

// The parameters of the bit-wise model: width, polynomial, initial remainder, final XOR, reflection
// of input and output. Adler-32 is no CRC: zlib is its model.
struct CrcModel {
    int width;
    std::uint64_t polynomial;
    std::uint64_t initial;
    std::uint64_t finalXor;
    bool reflect;
    bool adler;
};

CrcModel modelOf(const ChecksumEntry& entry) {
    return {static_cast<int>(entry.width), entry.polynomial, entry.initialRemainder, entry.finalXorValue,
            entry.reflected, !entry.isCRC};
}

std::uint64_t reflected(std::uint64_t value, int bits) {
    std::uint64_t result = 0;
    for (int i = 0; i < bits; ++i) result |= ((value >> i) & 1) << (bits - 1 - i);
    return result;
}

// One bit at a time, most significant first, over all bytes of the file (an empty file included).
std::uint64_t modelChecksum(const CrcModel& c, const Bytes& data) {
    if (c.adler)
        return adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size()));
    const std::uint64_t mask = c.width == 64 ? kOnes : (std::uint64_t{1} << c.width) - 1;
    const std::uint64_t top = std::uint64_t{1} << (c.width - 1);
    std::uint64_t remainder = c.initial;
    for (std::uint8_t byte : data) {
        remainder ^= (c.reflect ? reflected(byte, 8) : byte) << (c.width - 8);
        for (int bit = 0; bit < 8; ++bit)
            remainder = ((remainder & top) ? (remainder << 1) ^ c.polynomial : remainder << 1) & mask;
    }
    if (c.reflect) remainder = reflected(remainder, c.width);
    return (remainder ^ c.finalXor) & mask;
}

std::string hexOfWidth(std::uint64_t value, int width) {
    char text[17];
    std::snprintf(text, sizeof text, "%0*llx", width / 4, static_cast<unsigned long long>(value));
    return text;
}

class CliChecksum : public CliTest {};

TEST_F(CliChecksum, PublishedCheckValuesHoldByNameAndNumber) {
    std::size_t checked = 0;
    for (const VectorSection& section : readVectorFile("checksum/crc.vec")) {
        const ChecksumEntry* c = nullptr;
        for (const ChecksumEntry& candidate : checksumCatalogue())
            if (section.name == candidate.className) c = &candidate;
        ASSERT_NE(c, nullptr) << section.name;
        for (const auto& vector : section.vectors) {
            SCOPED_TRACE(std::string(c->name) + " " + vector.at("In"));
            const Bytes data = fromHex(vector.at("In"));
            const std::string input = write("in", data);
            const std::string expected = vector.at("Out") + "  " + input + "\n";
            const ProcessResult byName = runZel({"crc", "-t", c->name, input});
            EXPECT_EQ(byName.exitCode, 0) << byName.err;
            EXPECT_EQ(byName.out, expected);
            EXPECT_EQ(runZel({"crc", "-t", std::to_string(c->selector), input}).out, expected);
            EXPECT_EQ(hexOfWidth(modelChecksum(modelOf(*c), data), static_cast<int>(c->width)),
                      vector.at("Out"));  // the model's own check
            ++checked;
        }
    }
    EXPECT_GE(checked, 15u);
}

// The file form reads every byte of the file: an empty file gives the initial remainder (reflected
// where the variant reflects) XOR the final value, as the model does.
TEST_F(CliChecksum, EveryTypeMatchesTheModelOnEmptyOneByteAndOneMebibyteFiles) {
    std::mt19937_64 rng(31);
    const std::vector<std::pair<std::string, Bytes>> files = {
        {write("empty", {}), {}},
        {write("one", {0xA5}), {0xA5}},
        {path("mebibyte"), randomBytes(rng, std::size_t{1} << 20)}};
    write("mebibyte", files[2].second);
    for (const ChecksumEntry& entry : checksumCatalogue()) {
        SCOPED_TRACE(entry.name);
        const CrcModel c = modelOf(entry);
        std::string expected;
        for (const auto& [file, bytes] : files)
            expected += hexOfWidth(modelChecksum(c, bytes), c.width) + "  " + file + "\n";
        const ProcessResult run =
            runZel({"crc", "-t", entry.name, files[0].first, files[1].first, files[2].first});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, expected);
        const ProcessResult fromInput = runZel({"crc", "-t", entry.name, "-"}, files[2].first);
        EXPECT_EQ(fromInput.out, hexOfWidth(modelChecksum(c, files[2].second), c.width) + "  -\n");
    }
    const Bytes& data = files[2].second;
    EXPECT_EQ(
        runZel({"crc", "-t", "CRC_32", files[2].first}).out,
        hexOfWidth(crc32(0, data.data(), static_cast<uInt>(data.size())), 32) + "  " + files[2].first + "\n");
}

// zel list shows each type's CRC parameters: with them the bit-wise model gives what zel crc gives on
// any data, and the check value of "123456789" the list shows is the plugin's.
TEST_F(CliChecksum, ListShowsEachTypesParameters) {
    const ProcessResult list = runZel({"list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::mt19937_64 rng(32);
    const Bytes data = randomBytes(rng, 5000);
    const std::string file = write("data", data);
    const std::string check = write("check", bytesOfText("123456789"));
    const auto number = [](const std::string& word) { return std::stoull(word, nullptr, 16); };
    for (const ChecksumEntry& entry : checksumCatalogue()) {
        SCOPED_TRACE(entry.name);
        const CrcModel known = modelOf(entry);
        std::istringstream row;
        std::istringstream lines(list.out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string first, second;
            if (words >> first >> second && second == entry.name) row.str(line);
        }
        std::string numberWord, name, width, polynomial, initial, reflectIn, reflectOut, finalXor, checkValue;
        ASSERT_TRUE(row >> numberWord >> name >> width >> polynomial >> initial >> reflectIn >> reflectOut >> finalXor >>
                    checkValue)
            << "no row";
        EXPECT_EQ(std::stoi(numberWord), entry.selector);
        EXPECT_EQ(number(checkValue), number(runZel({"crc", "-t", entry.name, check}).out));
        EXPECT_EQ(number(checkValue), entry.check);
        if (known.adler) {  // no CRC parameters
            EXPECT_EQ(polynomial + initial + reflectIn + reflectOut + finalXor, "-----");
            continue;
        }
        EXPECT_EQ(reflectIn, reflectOut);
        const CrcModel shown = {std::stoi(width), number(polynomial), number(initial), number(finalXor),
                                reflectIn == "yes", false};
        EXPECT_EQ(hexOfWidth(modelChecksum(shown, data), shown.width) + "  " + file + "\n",
                  runZel({"crc", "-t", entry.name, file}).out);
        EXPECT_EQ(std::make_tuple(shown.width, shown.polynomial, shown.initial, shown.finalXor, shown.reflect),
                  std::make_tuple(known.width, known.polynomial, known.initial, known.finalXor, known.reflect));
    }
}

}  // namespace
