// The fifteen checksums: the engine's catalogue (check values, parameters, names), the vector
// file, buffer and stream forms, a bit-by-bit reference CRC against the table-driven and accelerated
// paths, Adler-32 against a byte-by-byte reference and zlib, and the object behaviour of the classes.
#include <gtest/gtest.h>
#if ZEL_TEST_PEERS
#include <gcrypt.h>
#include <zlib.h>
#endif

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "TestSupport.h"
#include "ZELCRC.h"
#include "ZELChecksumCatalogue.h"
#include "ZELUtils.h"
#include "digest/internal/ZELChecksumKernels.h"
#include "internal/ZELCpuFeatures.h"

using namespace ZEL;
using namespace ZEL::ZELEncryption;
using namespace zeltest;

namespace {

const Bytes kCheckInput = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

std::unique_ptr<ZELObject> checksum(int selector) {
    return std::unique_ptr<ZELObject>(makeChecksum(selector));
}

std::uint64_t onBuffer(const ZELObject& c, const Bytes& data) {
    return checksumValue(c, rawData(data));
}

std::uint64_t onStream(const ZELObject& c, const Bytes& data) {
    std::istringstream stream(std::string(data.begin(), data.end()));
    return checksumValue(c, stream);
}

// What an empty stream gives: the initial remainder, reflected when the variant reflects, XOR the
// final value (Adler-32: 1). An empty buffer gives 0 (Adler-32: 1).
std::uint64_t emptyStreamValue(const ChecksumEntry& entry) {
    if (!entry.isCRC) return 1;
    const std::uint64_t initial =
        entry.reflected ? internal::reflectBits(entry.initialRemainder, entry.width) : entry.initialRemainder;
    const std::uint64_t mask = entry.width == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << entry.width) - 1;
    return (initial ^ entry.finalXorValue) & mask;
}

// The parameters a checksum object reports, as the catalogue states them.
struct Reported {
    std::uint64_t polynomial, initialRemainder, finalXorValue;
    bool reflected;
};

template <typename T>
bool reportedAs(const ZELObject& object, Reported& out) {
    const auto* c = dynamic_cast<const ZELCRC<T>*>(&object);
    if (c == nullptr) return false;
    out = {c->_mPolynomial(), c->_mInitialRemainder(), c->_mFinalXorValue(), c->reflectionRequired()};
    return true;
}

Reported reported(const ZELObject& object) {
    Reported r{};
    reportedAs<std::uint8_t>(object, r) || reportedAs<std::uint16_t>(object, r) ||
        reportedAs<std::uint32_t>(object, r) || reportedAs<std::uint64_t>(object, r);
    return r;
}

TEST(Checksum_Variants, EveryCatalogueEntryIsItsClassWithItsCheckValue) {
    std::int32_t selector = 0;
    for (const ChecksumEntry& entry : checksumCatalogue()) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.selector, ++selector);
        const auto c = checksum(entry.selector);
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->className(), entry.className);
        EXPECT_TRUE(c->isValid());
        EXPECT_EQ(checksumWidth(*c), entry.width);
        EXPECT_EQ(checksumCheckValue(*c), entry.check);
        EXPECT_EQ(onBuffer(*c, kCheckInput), entry.check);
        EXPECT_EQ(onStream(*c, kCheckInput), entry.check);
        EXPECT_EQ(onBuffer(*c, {}), entry.isCRC ? 0u : 1u);
        EXPECT_EQ(onStream(*c, {}), emptyStreamValue(entry));
        if (!entry.isCRC) continue;
        const Reported r = reported(*c);
        EXPECT_EQ(r.polynomial, entry.polynomial);
        EXPECT_EQ(r.initialRemainder, entry.initialRemainder);
        EXPECT_EQ(r.finalXorValue, entry.finalXorValue);
        EXPECT_EQ(r.reflected, entry.reflected);
    }
    EXPECT_EQ(selector, 15);
}

// The names people type, in any case and with or without separators.
TEST(Checksum_Variants, NamesFindTheirEntry) {
    const std::pair<const char*, std::int32_t> found[] = {
        {"crc_32", 10},     {"CRC_32", 10},         {"crc32", 10},        {"CRC-32", 10},
        {"10", 10},         {"adler32", 15},        {"crc_adler_32", 15}, {"Adler-32", 15},
        {"crc-16", 3},      {"CRC-16/ARC", 3},      {"crc-64/we", 14},    {"bzip2", 12},
        {"crc_ccitt_8", 1}, {"CRC-16/IBM-3740", 6}, {" crc 32 ", 10},
    };
    for (const auto& [text, selector] : found) {
        SCOPED_TRACE(text);
        const ChecksumEntry* entry = findChecksumEntry(text);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->selector, selector);
    }
    for (const char* text : {"", "-", "crc33", "0", "16", "crc_32x", "sha256"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(findChecksumEntry(text), nullptr);
    }
    EXPECT_EQ(checksumEntry(0), nullptr);
    EXPECT_EQ(checksumEntry(16), nullptr);
    EXPECT_STREQ(checksumEntry(7)->name, "crc_zmodem");
}

TEST(Checksum_Variants, SelectorsOutsideTheTableMakeNothing) {
    EXPECT_EQ(makeChecksum(0), nullptr);
    EXPECT_EQ(makeChecksum(16), nullptr);
    EXPECT_EQ(makeChecksum(-1), nullptr);
    const ZELObject notAChecksum;
    EXPECT_EQ(checksumValue(notAChecksum, rawData(kCheckInput)), 0u);
    EXPECT_EQ(checksumWidth(notAChecksum), 0u);
}

// The vector file: headers are class names, Out the checksum as a big-endian number.
TEST(Checksum_Vectors, CrcVec) {
    std::size_t checked = 0;
    for (const auto& section : readVectorFile("checksum/crc.vec")) {
        std::unique_ptr<ZELObject> c;
        for (const ChecksumEntry& entry : checksumCatalogue())
            if (section.name == entry.className) c = checksum(entry.selector);
        ASSERT_NE(c, nullptr) << "no checksum named " << section.name;
        for (const auto& vector : section.vectors) {
            const Bytes in = fromHex(vector.at("In"));
            std::uint64_t expected = 0;
            for (std::uint8_t b : fromHex(vector.at("Out"))) expected = expected << 8 | b;
            EXPECT_EQ(onBuffer(*c, in), expected) << section.name << " In = " << vector.at("In");
            EXPECT_EQ(onStream(*c, in), expected) << section.name << " In = " << vector.at("In");
            ++checked;
        }
    }
    EXPECT_GE(checked, 17u);
}

// ---- the bit-by-bit reference --------------------------------------------------------------------

// The CRC as defined, one bit at a time: each byte (bit-reversed when the variant reflects) enters
// the register most significant bit first; the register is reflected at the end when the variant
// reflects, then XORed with the final value. An empty buffer gives 0.
template <typename T>
std::uint64_t referenceCrc(const ZELCRC<T>& c, const std::uint8_t* data, std::size_t length, bool isStream) {
    const unsigned width = c._bitsLength();
    const std::uint64_t mask = width == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
    if (length == 0 && !isStream) return 0;
    std::uint64_t rem = c._mInitialRemainder();
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint64_t b = c.reflectionRequired() ? internal::reflectBits(data[i], 8) : data[i];
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = ((rem >> (width - 1)) ^ (b >> bit)) & 1;
            rem = (rem << 1) & mask;
            if (top) rem ^= c._mPolynomial();
        }
    }
    if (c.reflectionRequired()) rem = internal::reflectBits(rem, width);
    return (rem ^ c._mFinalXorValue()) & mask;
}

std::uint64_t referenceCrc(const ZELObject& object, const Bytes& data, bool isStream) {
    if (auto c = dynamic_cast<const ZELCRC<std::uint8_t>*>(&object))
        return referenceCrc(*c, data.data(), data.size(), isStream);
    if (auto c = dynamic_cast<const ZELCRC<std::uint16_t>*>(&object))
        return referenceCrc(*c, data.data(), data.size(), isStream);
    if (auto c = dynamic_cast<const ZELCRC<std::uint32_t>*>(&object))
        return referenceCrc(*c, data.data(), data.size(), isStream);
    if (auto c = dynamic_cast<const ZELCRC<std::uint64_t>*>(&object))
        return referenceCrc(*c, data.data(), data.size(), isStream);
    ADD_FAILURE() << "no CRC";
    return 0;
}

std::vector<std::size_t> interestingLengths() {
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 600; ++n) lengths.push_back(n);
    for (std::size_t n : {1023u, 1024u, 1025u, 4096u + 77u, 65535u, 65536u, 65537u, 200003u})
        lengths.push_back(n);
    return lengths;
}

TEST(Checksum_Reference, EveryCrcVariantMatchesTheBitByBitDefinition) {
    std::mt19937_64 rng(20240);
    const auto lengths = interestingLengths();
    for (int selector = 1; selector <= 14; ++selector) {
        const auto c = checksum(selector);
        SCOPED_TRACE(c->className());
        for (std::size_t length : lengths) {
            const Bytes data = randomBytes(rng, length);
            const std::uint64_t expected = referenceCrc(*c, data, false);
            ASSERT_EQ(onBuffer(*c, data), expected) << "length " << length;
            if (length % 97 == 0 || length > 600) {
                ASSERT_EQ(onStream(*c, data), referenceCrc(*c, data, true)) << length;
            }
        }
    }
}

// Each built-in table entry is the register (i << (W - 8)) after eight shifts with the polynomial.
TEST(Checksum_Reference, TablesAreThoseOfThePolynomials) {
    for (int selector = 1; selector <= 14; ++selector) {
        const auto c = checksum(selector);
        SCOPED_TRACE(c->className());
        auto check = [](const auto& crc) {
            const unsigned width = crc._bitsLength();
            const std::uint64_t mask = width == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
            const auto* table = crc._mBuiltInLookupTable();
            ASSERT_NE(table, nullptr);
            for (std::uint64_t i = 0; i < 256; ++i) {
                std::uint64_t reg = i << (width - 8);
                for (int step = 0; step < 8; ++step)
                    reg = ((reg << 1) & mask) ^ ((reg >> (width - 1)) ? crc._mPolynomial() : 0);
                ASSERT_EQ(std::uint64_t(table[i]), reg) << "entry " << i;
            }
        };
        if (auto t = dynamic_cast<const ZELCRC<std::uint8_t>*>(c.get())) check(*t);
        if (auto t = dynamic_cast<const ZELCRC<std::uint16_t>*>(c.get())) check(*t);
        if (auto t = dynamic_cast<const ZELCRC<std::uint32_t>*>(c.get())) check(*t);
        if (auto t = dynamic_cast<const ZELCRC<std::uint64_t>*>(c.get())) check(*t);
    }
    EXPECT_EQ(ZELCRC16_Arc()._mBuiltInLookupTable(), ZELCRC16()._mBuiltInLookupTable());
    EXPECT_EQ(ZELCRCZModem()._mBuiltInLookupTable(), ZELCRC16_CCITT()._mBuiltInLookupTable());
}

// ---- the engines: portable slicing against carry-less folding ----------------------------------------

template <typename T>
void compareEngines(const internal::CRCEngine<T>& engine, std::mt19937_64& rng) {
    for (std::size_t length : interestingLengths()) {
        const Bytes data = randomBytes(rng, length);
        const T start = static_cast<T>(rng());
        const T portable = internal::crcUpdatePortable(engine, start, data.data(), data.size());
        ASSERT_EQ(internal::crcUpdateFolded(engine, start, data.data(), data.size()), portable) << length;
        if (x86Features().vpclmul512) {
            ASSERT_EQ(internal::crcUpdateFoldedWide(engine, start, data.data(), data.size()), portable)
                << length;
        }
        ASSERT_EQ(internal::crcUpdate(engine, start, data.data(), data.size()), portable) << length;
    }
}

template <typename T>
void compareEnginesOf(const std::array<T, 256>& table, std::mt19937_64& rng) {
    for (bool reflected : {false, true}) {
        SCOPED_TRACE(reflected ? "reflected" : "forward");
        const auto engine =
            std::make_unique<internal::CRCEngine<T>>(internal::makeCRCEngine(table, reflected));
        compareEngines(*engine, rng);
    }
}

TEST(Checksum_Engines, FoldingGivesTheSlicingResultForEveryWidthAndBitOrder) {
    if (!x86Features().pclmul) GTEST_SKIP() << "no PCLMULQDQ on this processor";
    std::mt19937_64 rng(7);
    compareEnginesOf(internal::crcLookupTable<std::uint8_t>(0x07), rng);
    compareEnginesOf(internal::crcLookupTable<std::uint16_t>(0x8005), rng);
    compareEnginesOf(internal::crcLookupTable<std::uint16_t>(0x1021), rng);
    compareEnginesOf(internal::crcLookupTable<std::uint32_t>(0x04C11DB7), rng);
    compareEnginesOf(internal::crcLookupTable<std::uint32_t>(0xEDB88320), rng);
    compareEnginesOf(internal::crcLookupTable<std::uint64_t>(0x42F0E1EBA9EA3693), rng);
}

// A CRC whose table has no engine goes through the byte-wise algorithm as written.
class TestCRC16DNP final : public ZELCRC<std::uint16_t> {
  public:
    std::uint16_t checkValue() const override { return 0; }
    std::uint16_t _mPolynomial() const override { return 0x3D65; }
    std::uint16_t _mInitialRemainder() const override { return 0x1234; }
    std::uint16_t _mFinalXorValue() const override { return 0xFFFF; }
    const std::uint16_t* _mBuiltInLookupTable() const override { return kTable.data(); }

  private:
    static constexpr auto kTable = internal::crcLookupTable<std::uint16_t>(0x3D65);
};

TEST(Checksum_Reference, AVariantWithAForeignTableFollowsTheDefinition) {
    std::mt19937_64 rng(3);
    const TestCRC16DNP c;
    for (std::size_t length : {0u, 1u, 9u, 100u, 1000u}) {
        const Bytes data = randomBytes(rng, length);
        EXPECT_EQ(c.crc(rawData(data)), referenceCrc(c, data, false));
    }
}

// ---- streams ----------------------------------------------------------------------------------------

TEST(Checksum_Streams, OnlyTheBytesFromTheReadPositionCount) {
    ZELCRC32 crc;
    std::istringstream stream("xxxx123456789");
    stream.seekg(4);
    EXPECT_EQ(crc.crc(stream), 0xCBF43926u);
}

TEST(Checksum_Streams, AStreamNotGoodOnEntryGivesZero) {
    std::istringstream stream("123456789");
    stream.setstate(std::ios::failbit);
    EXPECT_EQ(ZELCRC16_CCITT().crc(stream), 0u);
    std::istringstream atEnd("");
    atEnd.get();  // eof and fail
    EXPECT_EQ(ZELADLER32().crc(atEnd), 0u);
}

TEST(Checksum_Streams, AFileAndABufferWithTheSameBytesAgree) {
    std::mt19937_64 rng(11);
    const Bytes data = randomBytes(rng, 3 * 65536 + 123);
    const std::string path = ::testing::TempDir() + "zel_checksum_file.bin";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    for (const ChecksumEntry& entry : checksumCatalogue()) {
        const auto c = checksum(entry.selector);
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(checksumValue(*c, in), onBuffer(*c, data)) << entry.className;
    }
    std::remove(path.c_str());
}

// ---- Adler-32 and CRC-32 against zlib and libgcrypt ------------------------------------------------------

// Adler-32 as defined: both sums reduced after every byte.
std::uint32_t referenceAdler(std::uint32_t adler, const Bytes& data) {
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

TEST(Checksum_Adler32, DeferredModuloAndAvx2GiveTheByteByByteResult) {
    std::mt19937_64 rng(5);
    const ZELADLER32 adler;
    for (std::size_t length : interestingLengths()) {
        const Bytes data = randomBytes(rng, length);
        const std::uint32_t start = length % 3 == 0 ? 1 : static_cast<std::uint32_t>(rng());
        const std::uint32_t expected = referenceAdler(start, data);
        ASSERT_EQ(adler._mCompute(start, data.data(), data.size()), expected) << length;
        ASSERT_EQ(internal::adler32Portable(start, data.data(), data.size()), expected) << length;
        if (x86Features().avx2) {
            ASSERT_EQ(internal::adler32Avx2(start, data.data(), data.size()), expected) << length;
        }
    }
    // Sums at their largest: every byte 0xFF over runs far past the deferral limit.
    const Bytes ones(1 << 20, 0xFF);
    EXPECT_EQ(internal::adler32Portable(0xFFF0FFF0, ones.data(), ones.size()),
              referenceAdler(0xFFF0FFF0, ones));
    if (x86Features().avx2) {
        EXPECT_EQ(internal::adler32Avx2(0xFFF0FFF0, ones.data(), ones.size()),
                  referenceAdler(0xFFF0FFF0, ones));
    }
}

#if ZEL_TEST_PEERS
TEST(Checksum_Differential, Crc32JamCrcAndAdler32AgreeWithZlibAndLibgcrypt) {
    ASSERT_NE(gcry_check_version(nullptr), nullptr);
    std::mt19937_64 rng(99);
    const ZELCRC32 crc32;
    const ZELCRC_JamCRC jam;
    const ZELADLER32 adler;
    for (std::size_t length : interestingLengths()) {
        const Bytes data = randomBytes(rng, length);
        const ZELRawData buffer = rawData(data);
        const auto zlibCrc = static_cast<std::uint32_t>(crc32_z(0, data.data(), data.size()));
        ASSERT_EQ(crc32.crc(buffer), length == 0 ? 0u : zlibCrc) << length;
        ASSERT_EQ(jam.crc(buffer), length == 0 ? 0u : ~zlibCrc) << length;
        ASSERT_EQ(adler.crc(buffer), static_cast<std::uint32_t>(adler32_z(1, data.data(), data.size())))
            << length;
        std::uint8_t gcrypt[4];
        gcry_md_hash_buffer(GCRY_MD_CRC32, gcrypt, data.data(), data.size());
        ASSERT_EQ(zlibCrc, loadBE32(gcrypt)) << length;
    }
}
#endif

// ---- the classes as objects ------------------------------------------------------------------------------

TEST(Checksum_Object, NamesEqualityAndValidity) {
    const ZELCRC16_Arc arc;
    EXPECT_TRUE(arc.isA("ZELCRC"));
    EXPECT_TRUE(arc.isA("ZELCRC16_Arc"));
    EXPECT_FALSE(arc.isA("ZELCRC16"));
    EXPECT_FALSE(arc.isA("ZELObject"));
    EXPECT_TRUE(ZELCRC32().equal(ZELCRC32()));
    EXPECT_FALSE(ZELCRC32().equal(ZELCRC_BZIP2()));
    EXPECT_EQ(ZELCRC32().clone(), nullptr);
    EXPECT_EQ(ZELCRC8_CCITT()._reflect(0x01, 8), 0x80);
    EXPECT_EQ(ZELCRC16()._reflect(0x0001, 4), 0x0008);
    EXPECT_EQ(ZELCRC64()._topBit(), std::uint64_t(1) << 63);
    EXPECT_EQ(ZELCRC16()._crcMask(), 0xFFFF);
}

// A 12-bit register in a 16-bit type: valid only while the constants fit the mask.
class TestCRC12 final : public ZELCRC<std::uint16_t> {
  public:
    explicit TestCRC12(std::uint16_t polynomial) : m_polynomial(polynomial) {}
    std::uint32_t _bitsLength() const override { return 12; }
    std::uint16_t checkValue() const override { return 0; }
    std::uint16_t _mPolynomial() const override { return m_polynomial; }
    std::uint16_t _mInitialRemainder() const override { return 0; }
    std::uint16_t _mFinalXorValue() const override { return 0; }
    const std::uint16_t* _mBuiltInLookupTable() const override { return nullptr; }

  private:
    std::uint16_t m_polynomial;
};

TEST(Checksum_Object, ValidityFollowsTheMask) {
    EXPECT_TRUE(TestCRC12(0x80F).isValid());
    EXPECT_FALSE(TestCRC12(0x180F).isValid());
    EXPECT_EQ(TestCRC12(0x80F)._crcMask(), 0xFFF);
}

TEST(Checksum_Object, ReadableDescriptionListsConstantsAndTable) {
    std::ostringstream out;
    ZELCRC8_CCITT().readableDescription(out);
    const std::string text = out.str();
    EXPECT_NE(text.find("class=ZELCRC8_CCITT"), std::string::npos);
    EXPECT_NE(
        text.find(
            "<width>8</width>\n<topbit>128</topbit>\n<polynomial>7</polynomial>\n<remainder>0</remainder>\n"
            "<xorvalue>0</xorvalue>\n<checkvalue>32</checkvalue>\n<lookupTable>\n{0,7,14,9,"),
        std::string::npos);
    // 16 rows of 16 entries, each entry followed by a comma and each row by a newline.
    const auto open = text.find("{"), close = text.find("};\n</lookupTable>\n");
    ASSERT_NE(close, std::string::npos);
    const std::string rows = text.substr(open + 1, close - open - 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), ','), 256);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 16);
    EXPECT_EQ(rows.substr(rows.size() - 5), "243,\n");  // the last entry of the 0x07 table

    std::ostringstream adler;
    ZELADLER32().readableDescription(adler);
    EXPECT_NE(adler.str().find("<checkvalue>152961502</checkvalue>\n<lookupTable></lookupTable>\n"),
              std::string::npos);
}

}  // namespace
