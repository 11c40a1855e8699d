// Checksums: the cyclic redundancy checks built on ZELCRC<T> and Adler-32 (RFC 1950).
//
// A variant holds no state: everything that sets it apart is a virtual operation returning a
// constant. The CRC itself is the table-driven, most-significant-bit-first algorithm over the
// variant's table; with reflection each byte is bit-reversed before it enters and the register after
// the last one. An empty buffer gives 0 (Adler-32: 1); a stream gives the checksum of the bytes from
// its read position to its end, 0 when it is not good on entry.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "ZELRawData.h"

namespace ZEL {
namespace ZELEncryption {

template <typename T>
class ZELCRC : public ZELObject {
  public:
    static const char* objectName() { return "ZELCRC"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override { return isAChain(ZELObject::isA(name), name, "ZELCRC"); }
    // Above 32 bits always; else polynomial, initial remainder and final XOR value fit the mask.
    bool isValid() const override;

    virtual bool reflectionRequired() const { return true; }
    // The checksum of the nine ASCII bytes "123456789".
    virtual T checkValue() const = 0;
    virtual T crc(const ZELRawData& data) const;
    virtual T crc(std::istream& stream) const;
    virtual std::uint32_t _bitsLength() const { return 8 * sizeof(T); }
    virtual T _topBit() const { return static_cast<T>(T(1) << (_bitsLength() - 1)); }
    virtual T _crcMask() const;
    virtual T _mPolynomial() const = 0;
    virtual T _mInitialRemainder() const = 0;
    virtual T _mFinalXorValue() const = 0;
    // 256 entries for the most-significant-bit-first algorithm; nil when the checksum has none.
    virtual const T* _mBuiltInLookupTable() const = 0;

    // The low `bits` bits of `value` in reverse order.
    static T _reflect(T value, std::uint32_t bits);

  protected:
    void _readableDescription(std::ostream& stream) const override;
    // Every checksum of a class equals every other.
    bool _compare(const ZELObject&) const override { return true; }

  private:
    class Run;
};

// ---- 8-bit ------------------------------------------------------------------------------------------

class ZELCRC8_CCITT final : public ZELCRC<std::uint8_t> {
  public:
    static const char* objectName() { return "ZELCRC8_CCITT"; }
    const char* className() const override { return objectName(); }
    std::uint8_t checkValue() const override { return 0x20; }
    std::uint8_t _mPolynomial() const override { return 0x07; }
    std::uint8_t _mInitialRemainder() const override { return 0x00; }
    std::uint8_t _mFinalXorValue() const override { return 0x00; }
    const std::uint8_t* _mBuiltInLookupTable() const override;
};

class ZELCRC8_CCITT_Rev final : public ZELCRC<std::uint8_t> {
  public:
    static const char* objectName() { return "ZELCRC8_CCITT_Rev"; }
    const char* className() const override { return objectName(); }
    bool reflectionRequired() const override { return false; }
    std::uint8_t checkValue() const override { return 0x20; }
    std::uint8_t _mPolynomial() const override { return 0xE0; }
    std::uint8_t _mInitialRemainder() const override { return 0x00; }
    std::uint8_t _mFinalXorValue() const override { return 0x00; }
    const std::uint8_t* _mBuiltInLookupTable() const override;
};

// ---- 16-bit -----------------------------------------------------------------------------------------

class ZELCRC16 : public ZELCRC<std::uint16_t> {
  public:
    static const char* objectName() { return "ZELCRC16"; }
    const char* className() const override { return objectName(); }
    std::uint16_t checkValue() const override { return 0xBB3D; }
    std::uint16_t _mPolynomial() const override { return 0x8005; }
    std::uint16_t _mInitialRemainder() const override { return 0x0000; }
    std::uint16_t _mFinalXorValue() const override { return 0x0000; }
    const std::uint16_t* _mBuiltInLookupTable() const override;
};

// CRC16 without reflection (its table too).
class ZELCRC16_Arc final : public ZELCRC16 {
  public:
    static const char* objectName() { return "ZELCRC16_Arc"; }
    const char* className() const override { return objectName(); }
    bool reflectionRequired() const override { return false; }
    std::uint16_t checkValue() const override { return 0xFEE8; }
};

class ZELCRC16_Rev final : public ZELCRC<std::uint16_t> {
  public:
    static const char* objectName() { return "ZELCRC16_Rev"; }
    const char* className() const override { return objectName(); }
    std::uint16_t checkValue() const override { return 0xAFAD; }
    std::uint16_t _mPolynomial() const override { return 0xA001; }
    std::uint16_t _mInitialRemainder() const override { return 0x0000; }
    std::uint16_t _mFinalXorValue() const override { return 0x0000; }
    const std::uint16_t* _mBuiltInLookupTable() const override;
};

class ZELCRC16_CCITT : public ZELCRC<std::uint16_t> {
  public:
    static const char* objectName() { return "ZELCRC16_CCITT"; }
    const char* className() const override { return objectName(); }
    bool reflectionRequired() const override { return false; }
    std::uint16_t checkValue() const override { return 0x29B1; }
    std::uint16_t _mPolynomial() const override { return 0x1021; }
    std::uint16_t _mInitialRemainder() const override { return 0xFFFF; }
    std::uint16_t _mFinalXorValue() const override { return 0x0000; }
    const std::uint16_t* _mBuiltInLookupTable() const override;
};

// CRC16_CCITT starting from a zero register (its table too).
class ZELCRCZModem final : public ZELCRC16_CCITT {
  public:
    static const char* objectName() { return "ZELCRCZModem"; }
    const char* className() const override { return objectName(); }
    std::uint16_t checkValue() const override { return 0x31C3; }
    std::uint16_t _mInitialRemainder() const override { return 0x0000; }
};

class ZELCRCKermit16 final : public ZELCRC<std::uint16_t> {
  public:
    static const char* objectName() { return "ZELCRCKermit16"; }
    const char* className() const override { return objectName(); }
    std::uint16_t checkValue() const override { return 0x0C73; }
    std::uint16_t _mPolynomial() const override { return 0x8408; }
    std::uint16_t _mInitialRemainder() const override { return 0x0000; }
    std::uint16_t _mFinalXorValue() const override { return 0x0000; }
    const std::uint16_t* _mBuiltInLookupTable() const override;
};

class ZELCRC16_LHA final : public ZELCRC<std::uint16_t> {
  public:
    static const char* objectName() { return "ZELCRC16_LHA"; }
    const char* className() const override { return objectName(); }
    std::uint16_t checkValue() const override { return 0x779E; }
    std::uint16_t _mPolynomial() const override { return 0x4003; }
    std::uint16_t _mInitialRemainder() const override { return 0x0000; }
    std::uint16_t _mFinalXorValue() const override { return 0x0000; }
    const std::uint16_t* _mBuiltInLookupTable() const override;
};

// ---- 32-bit -----------------------------------------------------------------------------------------

class ZELCRC32 final : public ZELCRC<std::uint32_t> {
  public:
    static const char* objectName() { return "ZELCRC32"; }
    const char* className() const override { return objectName(); }
    std::uint32_t checkValue() const override { return 0xCBF43926; }
    std::uint32_t _mPolynomial() const override { return 0x04C11DB7; }
    std::uint32_t _mInitialRemainder() const override { return 0xFFFFFFFF; }
    std::uint32_t _mFinalXorValue() const override { return 0xFFFFFFFF; }
    const std::uint32_t* _mBuiltInLookupTable() const override;
};

class ZELCRC32_Rev final : public ZELCRC<std::uint32_t> {
  public:
    static const char* objectName() { return "ZELCRC32_Rev"; }
    const char* className() const override { return objectName(); }
    bool reflectionRequired() const override { return false; }
    std::uint32_t checkValue() const override { return 0x74EDF7BF; }
    std::uint32_t _mPolynomial() const override { return 0xEDB88320; }
    std::uint32_t _mInitialRemainder() const override { return 0xFFFFFFFF; }
    std::uint32_t _mFinalXorValue() const override { return 0xFFFFFFFF; }
    const std::uint32_t* _mBuiltInLookupTable() const override;
};

class ZELCRC_BZIP2 final : public ZELCRC<std::uint32_t> {
  public:
    static const char* objectName() { return "ZELCRC_BZIP2"; }
    const char* className() const override { return objectName(); }
    bool reflectionRequired() const override { return false; }
    std::uint32_t checkValue() const override { return 0xFC891918; }
    std::uint32_t _mPolynomial() const override { return 0x04C11DB7; }
    std::uint32_t _mInitialRemainder() const override { return 0xFFFFFFFF; }
    std::uint32_t _mFinalXorValue() const override { return 0xFFFFFFFF; }
    const std::uint32_t* _mBuiltInLookupTable() const override;
};

class ZELCRC_JamCRC final : public ZELCRC<std::uint32_t> {
  public:
    static const char* objectName() { return "ZELCRC_JamCRC"; }
    const char* className() const override { return objectName(); }
    std::uint32_t checkValue() const override { return 0x340BC6D9; }
    std::uint32_t _mPolynomial() const override { return 0x04C11DB7; }
    std::uint32_t _mInitialRemainder() const override { return 0xFFFFFFFF; }
    std::uint32_t _mFinalXorValue() const override { return 0x00000000; }
    const std::uint32_t* _mBuiltInLookupTable() const override;
};

// ---- 64-bit -----------------------------------------------------------------------------------------

class ZELCRC64 final : public ZELCRC<std::uint64_t> {
  public:
    static const char* objectName() { return "ZELCRC64"; }
    const char* className() const override { return objectName(); }
    bool reflectionRequired() const override { return false; }
    std::uint64_t checkValue() const override { return 0x62EC59E3F1A4F00A; }
    std::uint64_t _mPolynomial() const override { return 0x42F0E1EBA9EA3693; }
    std::uint64_t _mInitialRemainder() const override { return ~std::uint64_t(0); }
    std::uint64_t _mFinalXorValue() const override { return ~std::uint64_t(0); }
    const std::uint64_t* _mBuiltInLookupTable() const override;
};

// ---- Adler-32 ---------------------------------------------------------------------------------------

// Adler-32 (RFC 1950) in the checksum frame. The CRC constants it reports are not used.
class ZELADLER32 final : public ZELCRC<std::uint32_t> {
  public:
    static const char* objectName() { return "ZELADLER32"; }
    const char* className() const override { return objectName(); }
    bool reflectionRequired() const override { return false; }
    std::uint32_t checkValue() const override { return 0x091E01DE; }
    std::uint32_t crc(const ZELRawData& data) const override;
    std::uint32_t crc(std::istream& stream) const override;
    std::uint32_t _mPolynomial() const override { return 0x04C11DB7; }
    std::uint32_t _mInitialRemainder() const override { return 0; }
    std::uint32_t _mFinalXorValue() const override { return 0; }
    const std::uint32_t* _mBuiltInLookupTable() const override { return nullptr; }
    // The Adler value after `length` more bytes.
    virtual std::uint32_t _mCompute(std::uint32_t adler, const unsigned char* data,
                                    unsigned long long length) const;
};

extern template class ZELCRC<std::uint8_t>;
extern template class ZELCRC<std::uint16_t>;
extern template class ZELCRC<std::uint32_t>;
extern template class ZELCRC<std::uint64_t>;

// ---- selection by the module's constants ------------------------------------------------------------

// The checksum a selector of the encryption module names, 1 (crc_ccitt_8) to 15 (crc_adler_32), as a
// new object the caller owns; nil for any other selector. The selectors and names are those of
// ZELChecksumCatalogue.h.
ZELObject* makeChecksum(std::int32_t selector);
// A checksum object's results widened to 64 bits; 0 for an object that is no checksum.
std::uint64_t checksumValue(const ZELObject& checksum, const ZELRawData& data);
std::uint64_t checksumValue(const ZELObject& checksum, std::istream& stream);
std::uint64_t checksumCheckValue(const ZELObject& checksum);
// The width of a checksum's result in bits; 0 for an object that is no checksum.
std::uint32_t checksumWidth(const ZELObject& checksum);

}  // namespace ZELEncryption
}  // namespace ZEL
