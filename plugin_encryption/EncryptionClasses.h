// Definition records of the encryption plugin, and the pieces its algorithm classes share.
#pragma once

#include <memory>

#include "ZELRSBinding.h"
#include "ZELRSRecords.h"

namespace ZEL {
namespace ZELRSTUDIO {

extern REALclassDefinition ZELPlgStubClass;
extern REALclassDefinition ZELPlgHashingAgent;
extern REALclassDefinition ZELPlgCipherAgent;
extern REALclassDefinition ZELPlgStreamCipher;
extern REALclassDefinition ZELPlgBlockCipher;
extern REALmoduleDefinition ZELPlgEncryption;

// The algorithm classes in registration order: digests, stream ciphers, block ciphers.
extern REALclassDefinition* const kDigestClasses[];
extern const std::size_t kDigestClassCount;
extern REALclassDefinition* const kStreamCipherClasses[];
extern const std::size_t kStreamCipherClassCount;
extern REALclassDefinition* const kBlockCipherClasses[];
extern const std::size_t kBlockCipherClassCount;

// Key strings become key bytes by their UTF-8 encoding; nil for a nil string.
inline std::unique_ptr<ZELRawData> keyBytes(REALstring key) {
    return std::unique_ptr<ZELRawData>(ZELRSPluginUtils::realStringToBuffer(key, kREALTextEncodingUTF8));
}

// "Constructor()" and "Constructor(key as string)" of every algorithm class: a nil or empty key
// string (the host's nil string) makes the object without key.
template <typename Native>
void AlgorithmConstructor(REALobject self) {
    attachNative(self, new Native());
}

template <typename Native>
void AlgorithmConstructorWithKey(REALobject self, REALstring key) {
    const auto bytes = keyBytes(key);
    attachNative(self, bytes != nullptr && !bytes->isEmpty() ? new Native(*bytes) : new Native());
}

}  // namespace ZELRSTUDIO
}  // namespace ZEL

// The three constructors of a keyed algorithm class. A macro because the copy constructor's
// declaration names the host class in a string literal.
#define ZEL_KEYED_CONSTRUCTORS(Native, HostClass)                                 \
    method(bound(AlgorithmConstructor<Native>), "Constructor()"),                 \
        method(bound(AlgorithmConstructorWithKey<Native>), "Constructor(key as string)"), \
        method(bound(copyConstructor<Native>), "Constructor(other as " #HostClass ")")
