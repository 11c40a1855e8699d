// The engine's checksums in one table: how the encryption module numbers and names them, the names
// people type for them, their name in the CRC catalogues where they are one of its entries, their
// parameters and check value. The engine makes its checksum objects from it; the plugin, zel and the
// tests read it instead of keeping lists of their own.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ZELObject.h"

namespace ZEL {
namespace ZELEncryption {

struct ChecksumEntry {
    std::int32_t selector;      // the encryption module's constant, 1 to 15
    const char* name;           // the module's constant name, e.g. "crc_32"
    const char* className;      // the engine class, e.g. "ZELCRC32"
    const char* catalogueName;  // e.g. "CRC-32/ISO-HDLC"; empty for variants of this engine's own
    const char* aliases[3];     // other names people type (unused slots null)
    std::uint32_t width;        // of the result, in bits
    // In the terms of the engine's classes: the polynomial as the table-driven algorithm takes it,
    // the initial register, whether input bytes and result are reflected, the final XOR value.
    std::uint64_t polynomial;
    std::uint64_t initialRemainder;
    bool reflected;
    std::uint64_t finalXorValue;
    bool isCRC;            // false for Adler-32, whose CRC parameters mean nothing
    std::uint64_t check;   // of the nine ASCII bytes "123456789"
    ZELObject* (*make)();  // a new object of the class, which the caller owns
};

// All of them, by selector.
const std::array<ChecksumEntry, 15>& checksumCatalogue();

// The entry a user's text names: the module's constant name, its selector in decimal, the catalogue
// name or an alias, compared without case and without '-', '_', '/' and blanks (so "CRC-32",
// "crc32" and "crc_32" are one); null when none does.
const ChecksumEntry* findChecksumEntry(std::string_view text);
// The entry of a selector; null outside 1 to 15.
const ChecksumEntry* checksumEntry(std::int32_t selector);

}  // namespace ZELEncryption
}  // namespace ZEL
