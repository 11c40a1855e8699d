// The DES tables of FIPS 46-3 and the tables the DES engine derives from them at compile time.
#include "ZELDataEncryptionStandardTables.h"

#include <array>

#include "ZELDESCore.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {

namespace {

// Applies a FIPS selection table: output bit i (counted from 1 at the most significant of
// `outBits`) is input bit table[i - 1] (counted the same way over `inBits`).
constexpr std::uint64_t select(std::uint64_t input, unsigned inBits, const std::uint8_t* table,
                               unsigned outBits) {
    std::uint64_t output = 0;
    for (unsigned i = 0; i < outBits; ++i) output |= (input >> (inBits - table[i]) & 1) << (outBits - 1 - i);
    return output;
}

using SPBoxes = std::array<std::array<std::uint32_t, 256>, 8>;

// Indexed by whole bytes so the round function needs no masks: the two high bits repeat the table.
constexpr SPBoxes deriveSPBoxes() {
    SPBoxes boxes{};
    for (unsigned box = 0; box < 8; ++box) {
        for (unsigned index = 0; index < 256; ++index) {
            const unsigned group = index & 0x3F;
            const unsigned row = (group >> 4 & 2) | (group & 1);
            const unsigned column = group >> 1 & 0xF;
            const std::uint64_t sOutput = static_cast<std::uint64_t>(kDESSBoxes[box][row][column])
                                          << (28 - 4 * box);
            boxes[box][index] = rotl32(static_cast<std::uint32_t>(select(sOutput, 32, kDESPermutation, 32)), 1);
        }
    }
    return boxes;
}

// The delta-swap networks of the engine are the permutations IP and IP^-1 (both are bit
// permutations, so agreeing on every single bit proves them equal).
constexpr bool networksMatchTables() {
    for (unsigned bit = 0; bit < 64; ++bit) {
        const std::uint64_t block = 1ull << bit;
        if (desInitialPermutation(block) != select(block, 64, kDESInitialPermutation, 64)) return false;
        if (desFinalPermutation(block) != select(block, 64, kDESFinalPermutation, 64)) return false;
    }
    return true;
}
static_assert(networksMatchTables(), "IP and IP^-1 networks differ from FIPS 46-3");

// The groups the round function reads from a half rotated left by one bit are those of E.
constexpr bool groupsMatchExpansion() {
    for (unsigned bit = 0; bit < 32; ++bit) {
        const std::uint32_t half = 1u << bit;
        const std::uint64_t expanded = select(half, 32, kDESExpansion, 48);
        const std::uint32_t rotated = rotl32(half, 1);
        for (unsigned group = 1; group <= 8; ++group) {
            const std::uint32_t word = group % 2 == 0 ? rotated : rotr32(rotated, 4);
            if ((word >> desGroupShift(group) & 0x3F) != (expanded >> (48 - 6 * group) & 0x3F)) return false;
        }
    }
    return true;
}
static_assert(groupsMatchExpansion(), "round groups differ from the expansion E of FIPS 46-3");

}  // namespace

const std::array<std::array<std::uint32_t, 256>, 8> kDESSPBoxes = deriveSPBoxes();

const std::uint8_t kDESPermutedChoice1[56] = {
    0x39, 0x31, 0x29, 0x21, 0x19, 0x11, 0x09, 0x01, 0x3A, 0x32, 0x2A, 0x22, 0x1A, 0x12,
    0x0A, 0x02, 0x3B, 0x33, 0x2B, 0x23, 0x1B, 0x13, 0x0B, 0x03, 0x3C, 0x34, 0x2C, 0x24,
    0x3F, 0x37, 0x2F, 0x27, 0x1F, 0x17, 0x0F, 0x07, 0x3E, 0x36, 0x2E, 0x26, 0x1E, 0x16,
    0x0E, 0x06, 0x3D, 0x35, 0x2D, 0x25, 0x1D, 0x15, 0x0D, 0x05, 0x1C, 0x14, 0x0C, 0x04,
};
const std::uint8_t kDESPermutedChoice2[48] = {
    0x0E, 0x11, 0x0B, 0x18, 0x01, 0x05, 0x03, 0x1C, 0x0F, 0x06, 0x15, 0x0A, 0x17, 0x13, 0x0C, 0x04,
    0x1A, 0x08, 0x10, 0x07, 0x1B, 0x14, 0x0D, 0x02, 0x29, 0x34, 0x1F, 0x25, 0x2F, 0x37, 0x1E, 0x28,
    0x33, 0x2D, 0x21, 0x30, 0x2C, 0x31, 0x27, 0x38, 0x22, 0x35, 0x2E, 0x2A, 0x32, 0x24, 0x1D, 0x20,
};
const std::uint8_t kDESKeyShifts[16] = {
    0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x01,
};

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
