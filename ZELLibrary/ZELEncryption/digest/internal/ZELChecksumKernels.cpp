#include "ZELChecksumKernels.h"

#include <algorithm>

#include "ZELUtils.h"
#include "internal/ZELCpuFeatures.h"

#if defined(ZEL_X86_PATHS)
#include <immintrin.h>
#endif

namespace ZEL {
namespace ZELEncryption {
namespace internal {

namespace {

using byte = std::uint8_t;

// Below these many bytes the set-up and the final reduction of folding cost more than they save.
constexpr std::size_t kFoldThreshold = 256;
constexpr std::size_t kWideFoldThreshold = 1024;

template <typename T>
inline T reflectedByteStep(const CRCEngine<T>& e, T reg, byte b) {
    return static_cast<T>(static_cast<T>(std::uint64_t(reg) >> 8) ^ e.slices[0][(reg ^ b) & 0xFF]);
}

template <typename T>
inline T forwardByteStep(const CRCEngine<T>& e, T reg, byte b) {
    constexpr unsigned width = kCRCWidth<T>;
    return static_cast<T>(static_cast<T>(std::uint64_t(reg) << 8) ^
                          e.slices[0][((std::uint64_t(reg) >> (width - 8)) ^ b) & 0xFF]);
}

// Sixteen bytes at once. A CRC is linear, so the register can be XORed into the first bytes and each
// byte looked up in the table that carries it past the bytes behind it.
template <typename T>
inline T reflectedSixteen(const CRCEngine<T>& e, std::uint64_t x, std::uint64_t y) {
    return static_cast<T>(
        e.slices[15][x & 0xFF] ^ e.slices[14][(x >> 8) & 0xFF] ^ e.slices[13][(x >> 16) & 0xFF] ^
        e.slices[12][(x >> 24) & 0xFF] ^ e.slices[11][(x >> 32) & 0xFF] ^ e.slices[10][(x >> 40) & 0xFF] ^
        e.slices[9][(x >> 48) & 0xFF] ^ e.slices[8][x >> 56] ^ e.slices[7][y & 0xFF] ^
        e.slices[6][(y >> 8) & 0xFF] ^ e.slices[5][(y >> 16) & 0xFF] ^ e.slices[4][(y >> 24) & 0xFF] ^
        e.slices[3][(y >> 32) & 0xFF] ^ e.slices[2][(y >> 40) & 0xFF] ^ e.slices[1][(y >> 48) & 0xFF] ^
        e.slices[0][y >> 56]);
}

template <typename T>
inline T forwardSixteen(const CRCEngine<T>& e, std::uint64_t x, std::uint64_t y) {
    return static_cast<T>(
        e.slices[15][x >> 56] ^ e.slices[14][(x >> 48) & 0xFF] ^ e.slices[13][(x >> 40) & 0xFF] ^
        e.slices[12][(x >> 32) & 0xFF] ^ e.slices[11][(x >> 24) & 0xFF] ^ e.slices[10][(x >> 16) & 0xFF] ^
        e.slices[9][(x >> 8) & 0xFF] ^ e.slices[8][x & 0xFF] ^ e.slices[7][y >> 56] ^
        e.slices[6][(y >> 48) & 0xFF] ^ e.slices[5][(y >> 40) & 0xFF] ^ e.slices[4][(y >> 32) & 0xFF] ^
        e.slices[3][(y >> 24) & 0xFF] ^ e.slices[2][(y >> 16) & 0xFF] ^ e.slices[1][(y >> 8) & 0xFF] ^
        e.slices[0][y & 0xFF]);
}

template <typename T>
T reflectedSlicing(const CRCEngine<T>& e, T reg, const byte* p, std::size_t n) {
    for (; n >= 16; n -= 16, p += 16)
        reg = reflectedSixteen(e, loadLE64(p) ^ std::uint64_t(reg), loadLE64(p + 8));
    for (; n > 0; --n) reg = reflectedByteStep(e, reg, *p++);
    return reg;
}

template <typename T>
T forwardSlicing(const CRCEngine<T>& e, T reg, const byte* p, std::size_t n) {
    constexpr unsigned width = kCRCWidth<T>;
    for (; n >= 16; n -= 16, p += 16)
        reg = forwardSixteen(e, loadBE64(p) ^ (std::uint64_t(reg) << (64 - width)), loadBE64(p + 8));
    for (; n > 0; --n) reg = forwardByteStep(e, reg, *p++);
    return reg;
}

#if defined(ZEL_X86_PATHS)

#define ZEL_FOLD_TARGET __attribute__((target("pclmul,ssse3,sse4.1")))
#define ZEL_FOLD_INLINE __attribute__((target("pclmul,ssse3,sse4.1"), always_inline)) inline

// A 128-bit lane as a polynomial with x^k at bit k: a forward engine reverses the bytes of the
// message; a reflected engine takes them as they are, which is the whole lane bit-reversed.
ZEL_FOLD_INLINE __m128i loadLane(const byte* p, bool reflected) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (reflected) return v;
    return _mm_shuffle_epi8(v, _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
}

ZEL_FOLD_INLINE void storeLane(byte* p, __m128i v, bool reflected) {
    if (!reflected)
        v = _mm_shuffle_epi8(v, _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// The lane moved on by the distance its constants stand for, reduced to 128 bits (not fully modulo
// the generator: only congruence matters until the end).
ZEL_FOLD_INLINE __m128i fold(__m128i lane, __m128i constants) {
    return _mm_xor_si128(_mm_clmulepi64_si128(lane, constants, 0x00),
                         _mm_clmulepi64_si128(lane, constants, 0x11));
}

ZEL_FOLD_INLINE __m128i constantPair(const std::uint64_t (&pair)[2]) {
    return _mm_set_epi64x(static_cast<long long>(pair[1]), static_cast<long long>(pair[0]));
}

// Folds all whole 16-byte blocks of at least 128 bytes into one lane, written to `folded` in message
// order, with `first` (the register where it stands for the first message bits) XORed into the first
// lane. Eight lanes are folded forward 128 bytes at a time, then into one lane.
ZEL_FOLD_TARGET void foldBlocks(const std::uint64_t (&foldBy1024)[2], const std::uint64_t (&foldBy128)[2],
                                bool reflected, __m128i first, const byte*& data, std::size_t& length,
                                byte* folded) {
    constexpr std::size_t kLanes = 8;
    constexpr std::size_t kStride = 16 * kLanes;
    __m128i lanes[kLanes];
    for (std::size_t i = 0; i < kLanes; ++i) lanes[i] = loadLane(data + 16 * i, reflected);
    lanes[0] = _mm_xor_si128(lanes[0], first);
    data += kStride;
    length -= kStride;

    const __m128i eight = constantPair(foldBy1024);
    const __m128i one = constantPair(foldBy128);
    for (; length >= kStride; data += kStride, length -= kStride) {
        for (std::size_t i = 0; i < kLanes; ++i)
            lanes[i] = _mm_xor_si128(fold(lanes[i], eight), loadLane(data + 16 * i, reflected));
    }
    __m128i lane = lanes[0];
    for (std::size_t i = 1; i < kLanes; ++i) lane = _mm_xor_si128(fold(lane, one), lanes[i]);
    for (; length >= 16; data += 16, length -= 16)
        lane = _mm_xor_si128(fold(lane, one), loadLane(data, reflected));
    storeLane(folded, lane, reflected);
}

#define ZEL_WIDE_TARGET \
    __attribute__((target("pclmul,ssse3,sse4.1,avx2,avx512f,avx512bw,avx512vl,vpclmulqdq")))
#define ZEL_WIDE_INLINE                                                                     \
    __attribute__((target("pclmul,ssse3,sse4.1,avx2,avx512f,avx512bw,avx512vl,vpclmulqdq"), \
                   always_inline)) inline

// A forward engine reverses the bytes of each lane (which undoes itself); a reflected one keeps them.
ZEL_WIDE_INLINE __m512i inMessageOrder(__m512i v, bool reflected) {
    if (reflected) return v;
    constexpr long long kHigh = 0x0001020304050607, kLow = 0x08090A0B0C0D0E0F;  // bytes 15 down to 0
    return _mm512_shuffle_epi8(v, _mm512_set_epi64(kHigh, kLow, kHigh, kLow, kHigh, kLow, kHigh, kLow));
}

// Four 128-bit lanes of consecutive message bytes in one register, each as loadLane makes it.
ZEL_WIDE_INLINE __m512i loadWide(const byte* p, bool reflected) {
    return inMessageOrder(_mm512_loadu_si512(p), reflected);
}

// Every lane moved on by the distance of the constants, XORed with `next`.
ZEL_WIDE_INLINE __m512i foldWide(__m512i lanes, __m512i constants, __m512i next) {
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(lanes, constants, 0x00),
                                     _mm512_clmulepi64_epi128(lanes, constants, 0x11), next, 0x96);
}

ZEL_WIDE_INLINE __m512i wideConstantPair(const std::uint64_t (&pair)[2]) {
    const auto high = static_cast<long long>(pair[1]), low = static_cast<long long>(pair[0]);
    return _mm512_set_epi64(high, low, high, low, high, low, high, low);
}

// As foldBlocks, with four registers of four lanes folded forward 256 bytes at a time; needs at
// least 256 bytes.
ZEL_WIDE_TARGET void foldBlocksWide(const std::uint64_t (&foldBy2048)[2], const std::uint64_t (&foldBy512)[2],
                                    const std::uint64_t (&foldBy128)[2], bool reflected, __m128i first,
                                    const byte*& data, std::size_t& length, byte* folded) {
    constexpr std::size_t kRegisters = 4;
    constexpr std::size_t kStride = 64 * kRegisters;
    __m512i lanes[kRegisters];
    for (std::size_t i = 0; i < kRegisters; ++i) lanes[i] = loadWide(data + 64 * i, reflected);
    lanes[0] = _mm512_xor_si512(lanes[0], _mm512_zextsi128_si512(first));
    data += kStride;
    length -= kStride;

    const __m512i by2048 = wideConstantPair(foldBy2048);
    const __m512i by512 = wideConstantPair(foldBy512);
    for (; length >= kStride; data += kStride, length -= kStride) {
        for (std::size_t i = 0; i < kRegisters; ++i)
            lanes[i] = foldWide(lanes[i], by2048, loadWide(data + 64 * i, reflected));
    }
    __m512i wide = lanes[0];
    for (std::size_t i = 1; i < kRegisters; ++i) wide = foldWide(wide, by512, lanes[i]);
    for (; length >= 64; data += 64, length -= 64) wide = foldWide(wide, by512, loadWide(data, reflected));

    // The four lanes back in message order, then folded into one as foldBlocks does.
    byte four[64];
    _mm512_storeu_si512(four, inMessageOrder(wide, reflected));
    const __m128i by128 = constantPair(foldBy128);
    __m128i lane = loadLane(four, reflected);
    for (int i = 1; i < 4; ++i) lane = _mm_xor_si128(fold(lane, by128), loadLane(four + 16 * i, reflected));
    for (; length >= 16; data += 16, length -= 16)
        lane = _mm_xor_si128(fold(lane, by128), loadLane(data, reflected));
    storeLane(folded, lane, reflected);
}

#undef ZEL_WIDE_TARGET
#undef ZEL_WIDE_INLINE

#endif

}  // namespace

template <typename T>
T crcUpdatePortable(const CRCEngine<T>& engine, T reg, const std::uint8_t* data, std::size_t length) {
    return engine.reflected ? reflectedSlicing(engine, reg, data, length)
                            : forwardSlicing(engine, reg, data, length);
}

#if defined(ZEL_X86_PATHS)
// The register as the lane it stands for: the first W bits of the message.
template <typename T>
__m128i registerLane(const CRCEngine<T>& engine, T reg) {
    constexpr unsigned width = kCRCWidth<T>;
    return engine.reflected ? _mm_set_epi64x(0, static_cast<long long>(reg))
                            : _mm_set_epi64x(static_cast<long long>(std::uint64_t(reg) << (64 - width)), 0);
}
#endif

// The folded lane is fed through the tables as 16 message bytes from a zero register: its remainder
// is the remainder of everything it stands for.
template <typename T>
T crcUpdateFolded(const CRCEngine<T>& engine, T reg, const std::uint8_t* data, std::size_t length) {
#if defined(ZEL_X86_PATHS)
    if (length < kFoldThreshold) return crcUpdatePortable(engine, reg, data, length);
    byte folded[16];
    foldBlocks(engine.foldBy1024, engine.foldBy128, engine.reflected, registerLane(engine, reg), data, length,
               folded);
    reg = crcUpdatePortable(engine, T(0), folded, sizeof folded);
#endif
    return crcUpdatePortable(engine, reg, data, length);
}

template <typename T>
T crcUpdateFoldedWide(const CRCEngine<T>& engine, T reg, const std::uint8_t* data, std::size_t length) {
#if defined(ZEL_X86_PATHS)
    if (length < kWideFoldThreshold) return crcUpdateFolded(engine, reg, data, length);
    byte folded[16];
    foldBlocksWide(engine.foldBy2048, engine.foldBy512, engine.foldBy128, engine.reflected,
                   registerLane(engine, reg), data, length, folded);
    reg = crcUpdatePortable(engine, T(0), folded, sizeof folded);
#endif
    return crcUpdatePortable(engine, reg, data, length);
}

#undef ZEL_FOLD_TARGET
#undef ZEL_FOLD_INLINE

template <typename T>
T crcUpdate(const CRCEngine<T>& engine, T reg, const std::uint8_t* data, std::size_t length) {
    if (length >= kWideFoldThreshold && x86Features().vpclmul512)
        return crcUpdateFoldedWide(engine, reg, data, length);
    if (length >= kFoldThreshold && x86Features().pclmul) return crcUpdateFolded(engine, reg, data, length);
    return crcUpdatePortable(engine, reg, data, length);
}

#define ZEL_INSTANTIATE_CRC(T)                                                                 \
    template T crcUpdate<T>(const CRCEngine<T>&, T, const std::uint8_t*, std::size_t);         \
    template T crcUpdatePortable<T>(const CRCEngine<T>&, T, const std::uint8_t*, std::size_t); \
    template T crcUpdateFolded<T>(const CRCEngine<T>&, T, const std::uint8_t*, std::size_t);   \
    template T crcUpdateFoldedWide<T>(const CRCEngine<T>&, T, const std::uint8_t*, std::size_t);
ZEL_INSTANTIATE_CRC(std::uint8_t)
ZEL_INSTANTIATE_CRC(std::uint16_t)
ZEL_INSTANTIATE_CRC(std::uint32_t)
ZEL_INSTANTIATE_CRC(std::uint64_t)
#undef ZEL_INSTANTIATE_CRC

// ---- Adler-32 --------------------------------------------------------------------------------------

namespace {

constexpr std::uint32_t kAdlerBase = 65521;
// The most bytes that can be summed before b may overflow 32 bits (zlib's NMAX), starting from
// sums below the base.
constexpr std::size_t kAdlerRun = 5552;

}  // namespace

// The modulus is taken once per run instead of once per byte; sums taken modulo the base at the end
// equal the sums reduced at every step.
std::uint32_t adler32Portable(std::uint32_t adler, const std::uint8_t* data, std::size_t length) {
    if (length == 0) return adler;
    std::uint32_t a = (adler & 0xFFFF) % kAdlerBase;
    std::uint32_t b = (adler >> 16) % kAdlerBase;
    while (length > 0) {
        std::size_t run = std::min(length, kAdlerRun);
        length -= run;
        for (; run >= 8; run -= 8, data += 8) {
            a += data[0];
            b += a;
            a += data[1];
            b += a;
            a += data[2];
            b += a;
            a += data[3];
            b += a;
            a += data[4];
            b += a;
            a += data[5];
            b += a;
            a += data[6];
            b += a;
            a += data[7];
            b += a;
        }
        for (; run > 0; --run) {
            a += *data++;
            b += a;
        }
        a %= kAdlerBase;
        b %= kAdlerBase;
    }
    return b << 16 | a;
}

#if defined(ZEL_X86_PATHS)

namespace {

__attribute__((target("avx2"))) inline std::uint64_t horizontalSum32(__m256i v) {
    const __m128i s = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    const __m128i t = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
    const __m128i u = _mm_add_epi32(t, _mm_shuffle_epi32(t, 0xB1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(u));
}

}  // namespace

// Blocks of 32 bytes: a grows by the byte sum, b by 32 times a before the block plus the bytes
// weighted 32 down to 1. The lanes keep the sums of a run; the scalar part adds them up.
__attribute__((target("avx2"))) std::uint32_t adler32Avx2(std::uint32_t adler, const std::uint8_t* data,
                                                          std::size_t length) {
    if (length == 0) return adler;
    std::uint64_t a = (adler & 0xFFFF) % kAdlerBase;
    std::uint64_t b = (adler >> 16) % kAdlerBase;
    const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17,
                                             16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i zero = _mm256_setzero_si256();
    // For runs of this many blocks every lane sum, and the sum of the lanes, stays below 2^32.
    constexpr std::size_t kRunBlocks = 512;
    while (length >= 32) {
        const std::size_t blocks = std::min(length / 32, kRunBlocks);
        __m256i byteSums = zero;   // sum of the bytes of the run
        __m256i priorSums = zero;  // sum over the blocks of the byte sums before each block
        __m256i weighted = zero;   // sum of the weighted bytes
        for (std::size_t k = 0; k < blocks; ++k, data += 32) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
            priorSums = _mm256_add_epi32(priorSums, byteSums);
            byteSums = _mm256_add_epi32(byteSums, _mm256_sad_epu8(bytes, zero));
            weighted =
                _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, weights), ones));
        }
        b = (b + 32 * (blocks * a + horizontalSum32(priorSums)) + horizontalSum32(weighted)) % kAdlerBase;
        a = (a + horizontalSum32(byteSums)) % kAdlerBase;
        length -= blocks * 32;
    }
    return adler32Portable(static_cast<std::uint32_t>(b << 16 | a), data, length);
}

#else

std::uint32_t adler32Avx2(std::uint32_t adler, const std::uint8_t* data, std::size_t length) {
    return adler32Portable(adler, data, length);
}

#endif

std::uint32_t adler32Update(std::uint32_t adler, const std::uint8_t* data, std::size_t length) {
    if (length >= 64 && x86Features().avx2) return adler32Avx2(adler, data, length);
    return adler32Portable(adler, data, length);
}

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
