// AES on VAES with 256-bit registers (compiled with -mavx2 -mvaes -maes): two blocks per register,
// eight registers in flight, so runs of blocks go at the throughput of the AES units rather than
// their latency.
#include <immintrin.h>

#include "ZELAESNI.h"
#include "ZELAESWideRuns.h"

namespace ZEL {
namespace ZELEncryption {
namespace aesni {

namespace {

struct Pair {
    using Vector = __m256i;
    static constexpr std::size_t kBlocks = 2;

    static Vector load(const std::uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static void store(std::uint8_t* p, Vector v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static Vector broadcast(const std::uint8_t* p) {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static Vector combine(Vector a, Vector b) { return _mm256_xor_si256(a, b); }
    static Vector encrypt(Vector x, Vector key) { return _mm256_aesenc_epi128(x, key); }
    static Vector encryptLast(Vector x, Vector key) { return _mm256_aesenclast_epi128(x, key); }
    static Vector decrypt(Vector x, Vector key) { return _mm256_aesdec_epi128(x, key); }
    static Vector decryptLast(Vector x, Vector key) { return _mm256_aesdeclast_epi128(x, key); }
    // A partial register is one block, in the low half.
    static Vector loadTail(const std::uint8_t* p, std::size_t) {
        return _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static void storeTail(std::uint8_t* p, Vector v, std::size_t) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
    }
    static Vector loadBehind(__m128i previous, const std::uint8_t* in) {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(previous),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), 1);
    }
};

}  // namespace

const WideRuns& vaes256Runs() {
    static const WideRuns runs = wide::runsOf<Pair>();
    return runs;
}

}  // namespace aesni
}  // namespace ZELEncryption
}  // namespace ZEL
