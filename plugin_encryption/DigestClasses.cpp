// The digest classes: constructors, the HMAC key and Tiger's number of passes.
#include "EncryptionClasses.h"
#include "digest/ZELHMAC_MD5Encryption.h"
#include "digest/ZELMD5Encryption.h"
#include "digest/ZELSHA_256.h"
#include "digest/ZELSHA_512.h"
#include "digest/ZELTiger.h"

namespace ZEL {
namespace ZELRSTUDIO {

namespace {

using namespace ZELEncryption;
using Self = REALobject;

REALstring ZELPlgHMACMD5KeyGet(Self self, RBInteger) {
    return withNative<ZELHMAC_MD5Encryption>(self, [](ZELHMAC_MD5Encryption& hmac) {
        return ZELRSPluginUtils::bufferToRealString(hmac.key(), kREALTextEncodingUTF8);
    });
}

void ZELPlgHMACMD5KeySet(Self self, RBInteger, REALstring key) {
    withNative<ZELHMAC_MD5Encryption>(self, [key](ZELHMAC_MD5Encryption& hmac) {
        if (const auto bytes = keyBytes(key)) hmac.key(*bytes);
    });
}

bool ZELPlgTigerEnhancedGet(Self self, RBInteger) {
    return withNative<ZELTiger>(self, [](ZELTiger& tiger) { return tiger.enhancedSecurity(); });
}

void ZELPlgTigerEnhancedSet(Self self, RBInteger, bool on) {
    withNative<ZELTiger>(self, [on](ZELTiger& tiger) { tiger.enhancedSecurity(on); });
}

REALmethodDefinition kMD5Methods[] = {method(bound(AlgorithmConstructor<ZELMD5Encryption>), "Constructor()")};
REALmethodDefinition kSHA256Methods[] = {method(bound(AlgorithmConstructor<ZELSHA_256>), "Constructor()")};
REALmethodDefinition kSHA512Methods[] = {method(bound(AlgorithmConstructor<ZELSHA_512>), "Constructor()")};
REALmethodDefinition kTigerMethods[] = {method(bound(AlgorithmConstructor<ZELTiger>), "Constructor()")};
REALmethodDefinition kHMACMD5Methods[] = {ZEL_KEYED_CONSTRUCTORS(ZELHMAC_MD5Encryption, ZELPlgHMACMD5)};

REALproperty kHMACMD5Properties[] = {
    property("key", "string", bound(ZELPlgHMACMD5KeyGet), bound(ZELPlgHMACMD5KeySet), 0),
};

REALproperty kTigerProperties[] = {
    property("enhancedSecurity", "boolean", bound(ZELPlgTigerEnhancedGet), bound(ZELPlgTigerEnhancedSet), 0),
};

REALclassDefinition ZELPlgMD5 = ZELRSClassRecord("ZELPlgMD5", "ZELPlgHashingAgent").methods(kMD5Methods);
REALclassDefinition ZELPlgHMACMD5 = ZELRSClassRecord("ZELPlgHMACMD5", "ZELPlgHashingAgent").methods(kHMACMD5Methods).properties(kHMACMD5Properties);
REALclassDefinition ZELPlgSHA256 = ZELRSClassRecord("ZELPlgSHA256", "ZELPlgHashingAgent").methods(kSHA256Methods);
REALclassDefinition ZELPlgSHA512 = ZELRSClassRecord("ZELPlgSHA512", "ZELPlgHashingAgent").methods(kSHA512Methods);
REALclassDefinition ZELPlgTiger = ZELRSClassRecord("ZELPlgTiger", "ZELPlgHashingAgent").methods(kTigerMethods).properties(kTigerProperties);

}  // namespace

REALclassDefinition* const kDigestClasses[] = {&ZELPlgMD5, &ZELPlgHMACMD5, &ZELPlgSHA256, &ZELPlgSHA512, &ZELPlgTiger};
const std::size_t kDigestClassCount = std::size(kDigestClasses);

}  // namespace ZELRSTUDIO
}  // namespace ZEL

#undef ZEL_KEYED_CONSTRUCTORS
