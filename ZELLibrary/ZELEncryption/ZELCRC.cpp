#include "ZELCRC.h"

#include <cctype>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "ZELChecksumCatalogue.h"
#include "digest/internal/ZELChecksumKernels.h"

namespace ZEL {
namespace ZELEncryption {

namespace {

using internal::CRCEngine;
using internal::crcLookupTable;
using internal::makeCRCEngine;

// The built-in lookup tables, one per (width, polynomial), generated from the polynomial.
constexpr auto kTable8Poly07 = crcLookupTable<std::uint8_t>(0x07);
constexpr auto kTable8PolyE0 = crcLookupTable<std::uint8_t>(0xE0);
constexpr auto kTable16Poly8005 = crcLookupTable<std::uint16_t>(0x8005);
constexpr auto kTable16PolyA001 = crcLookupTable<std::uint16_t>(0xA001);
constexpr auto kTable16Poly1021 = crcLookupTable<std::uint16_t>(0x1021);
constexpr auto kTable16Poly8408 = crcLookupTable<std::uint16_t>(0x8408);
constexpr auto kTable16Poly4003 = crcLookupTable<std::uint16_t>(0x4003);
constexpr auto kTable32Poly04C11DB7 = crcLookupTable<std::uint32_t>(0x04C11DB7);
constexpr auto kTable32PolyEDB88320 = crcLookupTable<std::uint32_t>(0xEDB88320);
constexpr auto kTable64Poly42F0E1EBA9EA3693 = crcLookupTable<std::uint64_t>(0x42F0E1EBA9EA3693);

// One engine per table and bit order in use (true: reflected).
constexpr CRCEngine<std::uint8_t> kEngines8[] = {
    makeCRCEngine(kTable8Poly07, true),
    makeCRCEngine(kTable8PolyE0, false),
};
constexpr CRCEngine<std::uint16_t> kEngines16[] = {
    makeCRCEngine(kTable16Poly8005, true), makeCRCEngine(kTable16Poly8005, false),
    makeCRCEngine(kTable16PolyA001, true), makeCRCEngine(kTable16Poly1021, false),
    makeCRCEngine(kTable16Poly8408, true), makeCRCEngine(kTable16Poly4003, true),
};
constexpr CRCEngine<std::uint32_t> kEngines32[] = {
    makeCRCEngine(kTable32Poly04C11DB7, true),
    makeCRCEngine(kTable32Poly04C11DB7, false),
    makeCRCEngine(kTable32PolyEDB88320, false),
};
constexpr CRCEngine<std::uint64_t> kEngines64[] = {
    makeCRCEngine(kTable64Poly42F0E1EBA9EA3693, false),
};

template <typename T, std::size_t N>
const CRCEngine<T>* findIn(const CRCEngine<T> (&engines)[N], const T* table, bool reflected) {
    for (const auto& engine : engines)
        if (engine.lookupTable == table && engine.reflected == reflected) return &engine;
    return nullptr;
}

const CRCEngine<std::uint8_t>* findEngine(const std::uint8_t* t, bool r) {
    return findIn(kEngines8, t, r);
}
const CRCEngine<std::uint16_t>* findEngine(const std::uint16_t* t, bool r) {
    return findIn(kEngines16, t, r);
}
const CRCEngine<std::uint32_t>* findEngine(const std::uint32_t* t, bool r) {
    return findIn(kEngines32, t, r);
}
const CRCEngine<std::uint64_t>* findEngine(const std::uint64_t* t, bool r) {
    return findIn(kEngines64, t, r);
}

// Streams are read in chunks of this many bytes.
constexpr std::streamsize kStreamChunk = 64 * 1024;

// Reads the next chunk; the count of bytes really read.
std::size_t readChunk(std::istream& stream, std::uint8_t* buffer) {
    stream.read(reinterpret_cast<char*>(buffer), kStreamChunk);
    return static_cast<std::size_t>(stream.gcount());
}

}  // namespace

// ---- ZELCRC<T> --------------------------------------------------------------------------------------

// One checksum computation: the register from the initial remainder, bytes fed in any number of
// pieces, the result. A variant whose table has an engine runs on it; any other goes byte by byte
// through its table exactly as the algorithm is written.
template <typename T>
class ZELCRC<T>::Run {
  public:
    explicit Run(const ZELCRC<T>& crc)
        : m_crc(crc),
          m_width(crc._bitsLength()),
          m_reflected(crc.reflectionRequired()),
          m_table(crc._mBuiltInLookupTable()),
          m_engine(m_width == internal::kCRCWidth<T> ? findEngine(m_table, m_reflected) : nullptr),
          m_register(crc._mInitialRemainder()) {
        // An engine for reflected variants keeps its register bit-reversed.
        if (m_engine && m_reflected) m_register = _reflect(m_register, m_width);
    }

    void feed(const std::uint8_t* data, std::size_t length) {
        if (m_engine) {
            m_register = internal::crcUpdate(*m_engine, m_register, data, length);
            return;
        }
        const T mask = m_crc._crcMask();
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint8_t b = m_reflected ? static_cast<std::uint8_t>(_reflect(data[i], 8)) : data[i];
            const std::size_t index = ((std::uint64_t(m_register) >> (m_width - 8)) ^ b) & 0xFF;
            m_register = static_cast<T>((std::uint64_t(m_register) << 8 ^ m_table[index]) & mask);
        }
    }

    T result() const {
        const T reg = m_reflected && !m_engine ? _reflect(m_register, m_width) : m_register;
        return static_cast<T>((reg ^ m_crc._mFinalXorValue()) & m_crc._crcMask());
    }

  private:
    const ZELCRC<T>& m_crc;
    const std::uint32_t m_width;
    const bool m_reflected;
    const T* const m_table;
    const CRCEngine<T>* const m_engine;
    T m_register;
};

template <typename T>
bool ZELCRC<T>::isValid() const {
    if (_bitsLength() > 32) return true;
    const T mask = _crcMask();
    return (_mPolynomial() & mask) == _mPolynomial() &&
           (_mInitialRemainder() & mask) == _mInitialRemainder() &&
           (_mFinalXorValue() & mask) == _mFinalXorValue();
}

template <typename T>
T ZELCRC<T>::crc(const ZELRawData& data) const {
    if (data.isEmpty() || !data.isValid()) return 0;
    Run run(*this);
    run.feed(data.data(), data.length());
    return run.result();
}

template <typename T>
T ZELCRC<T>::crc(std::istream& stream) const {
    if (!stream.good()) return 0;
    Run run(*this);
    const auto buffer = std::make_unique<std::uint8_t[]>(kStreamChunk);
    for (std::size_t got = readChunk(stream, buffer.get()); got > 0; got = readChunk(stream, buffer.get()))
        run.feed(buffer.get(), got);
    return run.result();
}

template <typename T>
T ZELCRC<T>::_crcMask() const {
    const std::uint32_t width = _bitsLength();
    return static_cast<T>(width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1);
}

template <typename T>
T ZELCRC<T>::_reflect(T value, std::uint32_t bits) {
    return static_cast<T>(internal::reflectBits(value, bits));
}

template <typename T>
void ZELCRC<T>::_readableDescription(std::ostream& stream) const {
    // Widened so that the 8-bit values print as numbers, not characters.
    auto number = [](T value) { return static_cast<std::uint64_t>(value); };
    stream << "<width>" << _bitsLength() << "</width>\n"
           << "<topbit>" << number(_topBit()) << "</topbit>\n"
           << "<polynomial>" << number(_mPolynomial()) << "</polynomial>\n"
           << "<remainder>" << number(_mInitialRemainder()) << "</remainder>\n"
           << "<xorvalue>" << number(_mFinalXorValue()) << "</xorvalue>\n"
           << "<checkvalue>" << number(checkValue()) << "</checkvalue>\n";
    const T* table = _mBuiltInLookupTable();
    if (table == nullptr) {
        stream << "<lookupTable></lookupTable>\n";
        return;
    }
    stream << "<lookupTable>\n{";
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) stream << number(table[row * 16 + column]) << ',';
        stream << '\n';
    }
    stream << "};\n</lookupTable>\n";
}

template class ZELCRC<std::uint8_t>;
template class ZELCRC<std::uint16_t>;
template class ZELCRC<std::uint32_t>;
template class ZELCRC<std::uint64_t>;

// ---- the variants' tables ---------------------------------------------------------------------------

const std::uint8_t* ZELCRC8_CCITT::_mBuiltInLookupTable() const {
    return kTable8Poly07.data();
}
const std::uint8_t* ZELCRC8_CCITT_Rev::_mBuiltInLookupTable() const {
    return kTable8PolyE0.data();
}
const std::uint16_t* ZELCRC16::_mBuiltInLookupTable() const {
    return kTable16Poly8005.data();
}
const std::uint16_t* ZELCRC16_Rev::_mBuiltInLookupTable() const {
    return kTable16PolyA001.data();
}
const std::uint16_t* ZELCRC16_CCITT::_mBuiltInLookupTable() const {
    return kTable16Poly1021.data();
}
const std::uint16_t* ZELCRCKermit16::_mBuiltInLookupTable() const {
    return kTable16Poly8408.data();
}
const std::uint16_t* ZELCRC16_LHA::_mBuiltInLookupTable() const {
    return kTable16Poly4003.data();
}
const std::uint32_t* ZELCRC32::_mBuiltInLookupTable() const {
    return kTable32Poly04C11DB7.data();
}
const std::uint32_t* ZELCRC32_Rev::_mBuiltInLookupTable() const {
    return kTable32PolyEDB88320.data();
}
const std::uint32_t* ZELCRC_BZIP2::_mBuiltInLookupTable() const {
    return kTable32Poly04C11DB7.data();
}
const std::uint32_t* ZELCRC_JamCRC::_mBuiltInLookupTable() const {
    return kTable32Poly04C11DB7.data();
}
const std::uint64_t* ZELCRC64::_mBuiltInLookupTable() const {
    return kTable64Poly42F0E1EBA9EA3693.data();
}

// ---- ZELADLER32 -------------------------------------------------------------------------------------

std::uint32_t ZELADLER32::crc(const ZELRawData& data) const {
    if (!data.isValid()) return 0;
    return _mCompute(1, data.data(), data.length());
}

std::uint32_t ZELADLER32::crc(std::istream& stream) const {
    if (!stream.good()) return 0;
    std::uint32_t adler = 1;
    const auto buffer = std::make_unique<std::uint8_t[]>(kStreamChunk);
    for (std::size_t got = readChunk(stream, buffer.get()); got > 0; got = readChunk(stream, buffer.get()))
        adler = _mCompute(adler, buffer.get(), got);
    return adler;
}

std::uint32_t ZELADLER32::_mCompute(std::uint32_t adler, const unsigned char* data,
                                    unsigned long long length) const {
    return internal::adler32Update(adler, data, static_cast<std::size_t>(length));
}

// ---- selection by the module's constants ------------------------------------------------------------

namespace {

template <typename Checksum>
ZELObject* make() {
    return new Checksum;
}

constexpr std::uint64_t kOnes64 = ~std::uint64_t(0);

// Catalogue names are those of the CRC catalogues where the parameters are one of their entries.
// clang-format off
// selector, name, class, catalogue name, aliases,
//     width, polynomial, initial remainder, reflected, final XOR, CRC, check value, factory
const std::array<ChecksumEntry, 15> kCatalogue = {{
    {1, "crc_ccitt_8", "ZELCRC8_CCITT", "", {"crc8"},
        8, 0x07, 0, true, 0, true, 0x20, make<ZELCRC8_CCITT>},
    {2, "crc_ccitt_8_rev", "ZELCRC8_CCITT_Rev", "", {},
        8, 0xE0, 0, false, 0, true, 0x20, make<ZELCRC8_CCITT_Rev>},
    {3, "crc_16", "ZELCRC16", "CRC-16/ARC", {},
        16, 0x8005, 0, true, 0, true, 0xBB3D, make<ZELCRC16>},
    {4, "crc_16_rev", "ZELCRC16_Rev", "", {},
        16, 0xA001, 0, true, 0, true, 0xAFAD, make<ZELCRC16_Rev>},
    {5, "crc_arc_16", "ZELCRC16_Arc", "CRC-16/UMTS", {"crc16buypass"},
        16, 0x8005, 0, false, 0, true, 0xFEE8, make<ZELCRC16_Arc>},
    {6, "crc_ccitt_16", "ZELCRC16_CCITT", "CRC-16/IBM-3740", {"crc16ccittfalse", "crcccitt"},
        16, 0x1021, 0xFFFF, false, 0, true, 0x29B1, make<ZELCRC16_CCITT>},
    {7, "crc_zmodem", "ZELCRCZModem", "CRC-16/XMODEM", {"zmodem", "xmodem"},
        16, 0x1021, 0, false, 0, true, 0x31C3, make<ZELCRCZModem>},
    {8, "crc_kermit", "ZELCRCKermit16", "", {"kermit"},
        16, 0x8408, 0, true, 0, true, 0x0C73, make<ZELCRCKermit16>},
    {9, "crc_lha", "ZELCRC16_LHA", "", {"lha"},
        16, 0x4003, 0, true, 0, true, 0x779E, make<ZELCRC16_LHA>},
    {10, "crc_32", "ZELCRC32", "CRC-32/ISO-HDLC", {},
        32, 0x04C11DB7, 0xFFFFFFFF, true, 0xFFFFFFFF, true, 0xCBF43926, make<ZELCRC32>},
    {11, "crc_32_rev", "ZELCRC32_Rev", "", {},
        32, 0xEDB88320, 0xFFFFFFFF, false, 0xFFFFFFFF, true, 0x74EDF7BF, make<ZELCRC32_Rev>},
    {12, "crc_bzip", "ZELCRC_BZIP2", "CRC-32/BZIP2", {"bzip2", "crc32bzip2"},
        32, 0x04C11DB7, 0xFFFFFFFF, false, 0xFFFFFFFF, true, 0xFC891918, make<ZELCRC_BZIP2>},
    {13, "crc_jam", "ZELCRC_JamCRC", "CRC-32/JAMCRC", {"jamcrc"},
        32, 0x04C11DB7, 0xFFFFFFFF, true, 0, true, 0x340BC6D9, make<ZELCRC_JamCRC>},
    {14, "crc_64", "ZELCRC64", "CRC-64/WE", {},
        64, 0x42F0E1EBA9EA3693, kOnes64, false, kOnes64, true, 0x62EC59E3F1A4F00A, make<ZELCRC64>},
    {15, "crc_adler_32", "ZELADLER32", "Adler-32", {"adler32", "adler"},
        32, 0, 1, false, 0, false, 0x091E01DE, make<ZELADLER32>},
}};
// clang-format on

// Lower case, without '-', '_', '/' and blanks.
std::string folded(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '-' || c == '_' || c == '/' || c == ' ' || c == '\t') continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool names(const ChecksumEntry& entry, const std::string& wanted) {
    if (wanted == folded(entry.name) || wanted == std::to_string(entry.selector)) return true;
    if (*entry.catalogueName != '\0' && wanted == folded(entry.catalogueName)) return true;
    for (const char* alias : entry.aliases)
        if (alias != nullptr && wanted == folded(alias)) return true;
    return false;
}

}  // namespace

const std::array<ChecksumEntry, 15>& checksumCatalogue() {
    return kCatalogue;
}

const ChecksumEntry* findChecksumEntry(std::string_view text) {
    const std::string wanted = folded(text);
    if (wanted.empty()) return nullptr;
    for (const ChecksumEntry& entry : kCatalogue)
        if (names(entry, wanted)) return &entry;
    return nullptr;
}

const ChecksumEntry* checksumEntry(std::int32_t selector) {
    for (const ChecksumEntry& entry : kCatalogue)
        if (entry.selector == selector) return &entry;
    return nullptr;
}

ZELObject* makeChecksum(std::int32_t selector) {
    const ChecksumEntry* entry = checksumEntry(selector);
    return entry != nullptr ? entry->make() : nullptr;
}

namespace {

// Calls `use` with the object as the ZELCRC<T> it is; `otherwise` when it is none.
template <typename Result, typename Use>
Result withChecksum(const ZELObject& object, Result otherwise, Use use) {
    if (auto c = dynamic_cast<const ZELCRC<std::uint8_t>*>(&object)) return use(*c);
    if (auto c = dynamic_cast<const ZELCRC<std::uint16_t>*>(&object)) return use(*c);
    if (auto c = dynamic_cast<const ZELCRC<std::uint32_t>*>(&object)) return use(*c);
    if (auto c = dynamic_cast<const ZELCRC<std::uint64_t>*>(&object)) return use(*c);
    return otherwise;
}

}  // namespace

std::uint64_t checksumValue(const ZELObject& checksum, const ZELRawData& data) {
    return withChecksum<std::uint64_t>(checksum, 0,
                                       [&](const auto& c) { return std::uint64_t(c.crc(data)); });
}

std::uint64_t checksumValue(const ZELObject& checksum, std::istream& stream) {
    return withChecksum<std::uint64_t>(checksum, 0,
                                       [&](const auto& c) { return std::uint64_t(c.crc(stream)); });
}

std::uint64_t checksumCheckValue(const ZELObject& checksum) {
    return withChecksum<std::uint64_t>(checksum, 0,
                                       [](const auto& c) { return std::uint64_t(c.checkValue()); });
}

std::uint32_t checksumWidth(const ZELObject& checksum) {
    return withChecksum<std::uint32_t>(checksum, 0, [](const auto& c) { return c._bitsLength(); });
}

}  // namespace ZELEncryption
}  // namespace ZEL
