#include "ZELArmFeatures.h"

#if defined(__aarch64__) && defined(__linux__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

namespace ZEL {
namespace ZELEncryption {

namespace {

ArmFeatures detect() {
    ArmFeatures features;
#if defined(__aarch64__) && defined(__linux__)
    const auto capabilities = getauxval(AT_HWCAP);
    features.aes = (capabilities & HWCAP_AES) != 0;
    features.pmull = (capabilities & HWCAP_PMULL) != 0;
    features.sha2 = (capabilities & HWCAP_SHA2) != 0;
#endif
    return features;
}

}  // namespace

const ArmFeatures& armFeatures() {
    static const ArmFeatures features = detect();
    return features;
}

}  // namespace ZELEncryption
}  // namespace ZEL
