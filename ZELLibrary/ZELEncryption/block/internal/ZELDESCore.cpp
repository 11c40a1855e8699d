#include "ZELDESCore.h"

#include "internal/ZELImplementationChoice.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {

namespace {

constexpr std::uint32_t kHalfMask = 0x0FFFFFFF;  // C and D are 28 bits each

std::uint32_t rotateHalf(std::uint32_t half, unsigned shift) {
    return (half << shift | half >> (28 - shift)) & kHalfMask;
}

using Choice = ImplementationChoice<DESImplementation>;

Choice& choice() {
    static Choice instance(DESImplementations::isImplementationAvailable,
                           {DESImplementation::avx512, DESImplementation::portable});
    return instance;
}

}  // namespace

bool DESImplementations::isImplementationAvailable(DESImplementation implementation) {
#if defined(ZEL_X86_PATHS)
    if (implementation == DESImplementation::avx512) return x86Features().avx512bw;
#endif
    return implementation == DESImplementation::portable;
}

bool DESImplementations::selectImplementation(DESImplementation implementation) {
    return choice().select(implementation);
}

DESImplementation DESImplementations::selectedImplementation() {
    return choice().selected();
}

std::size_t desCryptRunWide(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                            const DESRoundKey* keys, std::size_t passes, bool backwards) {
#if defined(ZEL_X86_PATHS)
    if (choice().selected() == DESImplementation::avx512)
        return desCryptRunAVX512(in, out, blocks, keys, passes, backwards);
#else
    (void)in, (void)out, (void)blocks, (void)keys, (void)passes, (void)backwards;
#endif
    return 0;
}

void desRoundKeys(const std::uint8_t key[8], DESRoundKey keys[kDESRounds]) {
    const std::uint64_t keyBits = loadBE64(key);
    std::uint64_t cd = 0;  // PC-1: C in bits 55..28, D in bits 27..0
    for (unsigned i = 0; i < 56; ++i) cd |= (keyBits >> (64 - kDESPermutedChoice1[i]) & 1) << (55 - i);
    std::uint32_t c = static_cast<std::uint32_t>(cd >> 28) & kHalfMask;
    std::uint32_t d = static_cast<std::uint32_t>(cd) & kHalfMask;
    for (std::size_t round = 0; round < kDESRounds; ++round) {
        c = rotateHalf(c, kDESKeyShifts[round]);
        d = rotateHalf(d, kDESKeyShifts[round]);
        const std::uint64_t joined = static_cast<std::uint64_t>(c) << 28 | d;
        std::uint64_t k = 0;  // PC-2: the 48-bit round key, bit 1 most significant
        for (unsigned i = 0; i < 48; ++i) k |= (joined >> (56 - kDESPermutedChoice2[i]) & 1) << (47 - i);
        DESRoundKey roundKey{0, 0};
        for (unsigned group = 1; group <= 8; ++group) {
            const std::uint32_t bits = static_cast<std::uint32_t>(k >> (48 - 6 * group)) & 0x3F;
            (group % 2 == 0 ? roundKey.even : roundKey.odd) |= bits << desGroupShift(group);
        }
        keys[round] = roundKey;
    }
}

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
