#include "ZELCpuFeatures.h"

#include <cstdlib>
#include <cstring>

#include "ZELImplementationChoice.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace ZEL {
namespace ZELEncryption {

namespace {

#if defined(__x86_64__) || defined(__i386__)
constexpr unsigned bit(unsigned n) {
    return 1u << n;
}

// XCR0: which register states the operating system saves on a context switch.
unsigned long long enabledRegisterState() {
    unsigned eax = 0;
    unsigned edx = 0;
    __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
    return static_cast<unsigned long long>(edx) << 32 | eax;
}

// CPUID leaf 0 spells the vendor in EBX, EDX and ECX.
bool isIntel() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return false;
    return ebx == 0x756E6547 && edx == 0x49656E69 && ecx == 0x6C65746E;  // "Genu" "ineI" "ntel"
}

X86Features detect() {
    X86Features features;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return features;
    features.ssse3 = (ecx & bit(9)) != 0;
    features.sse41 = (ecx & bit(19)) != 0;
    features.aesni = (ecx & bit(25)) != 0 && features.sse41;
    features.pclmul = (ecx & bit(1)) != 0 && features.ssse3 && features.sse41;
    const bool osSavesState = (ecx & bit(27)) != 0;  // OSXSAVE
    const unsigned long long xcr0 = osSavesState ? enabledRegisterState() : 0;
    const bool ymmState = (xcr0 & 0x6) == 0x6;    // SSE and AVX state
    const bool zmmState = (xcr0 & 0xE6) == 0xE6;  // and the opmask and upper ZMM state
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return features;
    features.sha = (ebx & bit(29)) != 0 && features.ssse3 && features.sse41;
    features.avx2 = ymmState && (ebx & bit(5)) != 0;
    features.bmi2 = (ebx & bit(3)) != 0 && (ebx & bit(8)) != 0;
    features.vaes = features.avx2 && features.aesni && (ecx & bit(9)) != 0;
    features.avx512bw = zmmState && (ebx & bit(16)) != 0 && (ebx & bit(30)) != 0;
    features.avx512vl = zmmState && (ebx & bit(16)) != 0 && (ebx & bit(31)) != 0;
    features.avx512vbmi = features.avx512bw && (ecx & bit(1)) != 0;
    features.vpclmul512 =
        features.avx512bw && features.pclmul && (ebx & bit(31)) != 0 && (ecx & bit(10)) != 0;
    features.gfni = (ecx & bit(8)) != 0;
    features.fastGathers = features.avx2 && isIntel();
    return features;
}
#else
X86Features detect() {
    return {};
}
#endif

}  // namespace

const X86Features& x86Features() {
    static const X86Features features = detect();
    return features;
}

namespace internal {

bool portablePathsRequested() {
    static const bool requested = [] {
        const char* value = std::getenv("ZEL_PORTABLE_PATHS");
        return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    }();
    return requested;
}

}  // namespace internal

}  // namespace ZELEncryption
}  // namespace ZEL
