// The ARMv8 cryptography extensions the fast paths of the engine use, as the kernel reports them
// (getauxval(AT_HWCAP) on Linux), read once. All false on other processors and systems; every fast
// path keeps a portable twin that gives the same bytes.
#pragma once

namespace ZEL {
namespace ZELEncryption {

struct ArmFeatures {
    bool aes = false;    // AESE, AESD, AESMC, AESIMC
    bool pmull = false;  // PMULL and PMULL2 on 64-bit lanes
    bool sha2 = false;   // SHA256H, SHA256H2, SHA256SU0, SHA256SU1
};

const ArmFeatures& armFeatures();

}  // namespace ZELEncryption
}  // namespace ZEL
