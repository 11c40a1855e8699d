// Module ZELPlgBase: byte-order helpers and the status constants.
#include <cstdint>
#include <type_traits>

#include "BaseClasses.h"
#include "ZELUtils.h"

namespace ZEL {
namespace ZELRSTUDIO {

namespace {

// Takes its argument by value, so swapDataEndianess works on a local copy of one element and the
// caller's variable is never touched; the reordered copy is the result.
template <typename T>
T swapped(T value) {
    swapDataEndianess(&value, 1);
    return value;
}

// The host reads this through the isPlatformLittleEndian declaration below, which lets host code
// decide whether the swap methods are needed at all.
bool ZELPlgBaseIsPlatformLittleEndian() { return isPlatformLittleEndian(); }
std::uint16_t ZELPlgBaseSwapUInt16(std::uint16_t value) { return swapped(value); }
std::int16_t ZELPlgBaseSwapInt16(std::int16_t value) { return swapped(value); }
std::uint32_t ZELPlgBaseSwapUInt32(std::uint32_t value) { return swapped(value); }
std::int32_t ZELPlgBaseSwapInt32(std::int32_t value) { return swapped(value); }
// The 64-bit swaps go through byteSwap64 rather than the swapped template.
std::uint64_t ZELPlgBaseSwapUInt64(std::uint64_t value) { return byteSwap64(value); }
std::int64_t ZELPlgBaseSwapInt64(std::int64_t value) {
    // The signed value crosses to unsigned and back so that byteSwap64 can reorder its bytes; the
    // conversion to unsigned is modular, so a negative input keeps its two's-complement bytes.
    return static_cast<std::int64_t>(byteSwap64(static_cast<std::uint64_t>(value)));
}
float ZELPlgBaseSwapSingle(float value) { return swapped(value); }
double ZELPlgBaseSwapDouble(double value) { return swapped(value); }

// Each entry pairs a bound C function with the declaration the host compiles against; the host
// names drop the ZELPlgBase prefix, and the parameter and return types in the text must match the
// C signatures.
REALmethodDefinition kMethods[] = {
    method(bound(ZELPlgBaseIsPlatformLittleEndian), "isPlatformLittleEndian() as boolean"),
    method(bound(ZELPlgBaseSwapUInt16), "swapUInt16(val as UInt16) as UInt16"),
    method(bound(ZELPlgBaseSwapInt16),  "swapInt16(val as Int16) as Int16"),
    method(bound(ZELPlgBaseSwapUInt32), "swapUInt32(val as UInt32) as UInt32"),
    method(bound(ZELPlgBaseSwapInt32),  "swapInt32(val as Int32) as Int32"),
    method(bound(ZELPlgBaseSwapUInt64), "swapUInt64(val as UInt64) as UInt64"),
    method(bound(ZELPlgBaseSwapInt64),  "swapInt64(val as Int64) as Int64"),
    method(bound(ZELPlgBaseSwapSingle), "swapSingle(val as Single) as Single"),
    method(bound(ZELPlgBaseSwapDouble), "swapDouble(val as Double) as Double"),
};

// Each entry is host source text in "name = value" form; the string constant escapes its quotes so
// the host reads a string literal.
REALconstant kConstants[] = {
    constant("pluginVersion = 100"),
    constant("pluginVersionStr = \"1.0.0\""),
    constant("itemNotExists = -1"),
    constant("paramErr = -50"),
    constant("memAllocErr = -108"),
    constant("invalidPointerErr = -107"),
    constant("featureUnsupportedErr = -2053"),
    constant("noErr = 0"),
    constant("invalidObjectErr = 1"),
    constant("invalidObjectTypeErr = 2"),
    constant("unsuitableObjectStatusErr = 3"),
    constant("invalidIndexErr = 80"),
    constant("invalidPathErr = 90"),
    constant("sessionBusyErr = 888"),
    constant("invalidSourceErr = 1000"),
    constant("invalidDestErr = 1001"),
};

}  // namespace

// The module record is the only definition here outside the anonymous namespace, so it is the
// single way other files reach these methods and constants.
REALmoduleDefinition ZELPlgBase = moduleRecord("ZELPlgBase", kMethods, kConstants);

}  // namespace ZELRSTUDIO
}  // namespace ZEL
