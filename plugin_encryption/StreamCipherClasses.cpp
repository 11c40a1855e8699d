// The stream-cipher classes: three constructors each.
#include "EncryptionClasses.h"
#include "stream/ZELGrain128.h"
#include "stream/ZELGrainV1.h"
#include "stream/ZELHC128.h"
#include "stream/ZELMickey.h"
#include "stream/ZELRC4.h"
#include "stream/ZELRabbit.h"
#include "stream/ZELSalsa20.h"
#include "stream/ZELSeal.h"
#include "stream/ZELSosemanuk.h"
#include "stream/ZELTrivium.h"

namespace ZEL {
namespace ZELRSTUDIO {

namespace {

using namespace ZELEncryption;

REALmethodDefinition kRC4Methods[] = {ZEL_KEYED_CONSTRUCTORS(ZELRC4, ZELPlgRC4)};
REALmethodDefinition kHC128Methods[] = {ZEL_KEYED_CONSTRUCTORS(ZELHC128, ZELPlgHC128)};
REALmethodDefinition kSalsa20Methods[] = {ZEL_KEYED_CONSTRUCTORS(ZELSalsa20, ZELPlgSalsa20)};
REALmethodDefinition kRabbitMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELRabbit, ZELPlgRabbit)};
REALmethodDefinition kSosemanukMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELSosemanuk, ZELPlgSosemanuk)};
REALmethodDefinition kGrainV1Methods[] = {ZEL_KEYED_CONSTRUCTORS(ZELGrainV1, ZELPlgGrainV1)};
REALmethodDefinition kGrain128Methods[] = {ZEL_KEYED_CONSTRUCTORS(ZELGrain128, ZELPlgGrain128)};
REALmethodDefinition kMickeyMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELMickey, ZELPlgMickey)};
REALmethodDefinition kTriviumMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELTrivium, ZELPlgTrivium)};
REALmethodDefinition kSealMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELSeal, ZELPlgSeal)};

constexpr const char* kAgent = "ZELPlgStreamCipher";

REALclassDefinition ZELPlgRC4 = ZELRSClassRecord("ZELPlgRC4", kAgent).methods(kRC4Methods);
REALclassDefinition ZELPlgHC128 = ZELRSClassRecord("ZELPlgHC128", kAgent).methods(kHC128Methods);
REALclassDefinition ZELPlgSalsa20 = ZELRSClassRecord("ZELPlgSalsa20", kAgent).methods(kSalsa20Methods);
REALclassDefinition ZELPlgRabbit = ZELRSClassRecord("ZELPlgRabbit", kAgent).methods(kRabbitMethods);
REALclassDefinition ZELPlgSosemanuk = ZELRSClassRecord("ZELPlgSosemanuk", kAgent).methods(kSosemanukMethods);
REALclassDefinition ZELPlgGrainV1 = ZELRSClassRecord("ZELPlgGrainV1", kAgent).methods(kGrainV1Methods);
REALclassDefinition ZELPlgGrain128 = ZELRSClassRecord("ZELPlgGrain128", kAgent).methods(kGrain128Methods);
REALclassDefinition ZELPlgMickey = ZELRSClassRecord("ZELPlgMickey", kAgent).methods(kMickeyMethods);
REALclassDefinition ZELPlgTrivium = ZELRSClassRecord("ZELPlgTrivium", kAgent).methods(kTriviumMethods);
REALclassDefinition ZELPlgSeal = ZELRSClassRecord("ZELPlgSeal", kAgent).methods(kSealMethods);

}  // namespace

REALclassDefinition* const kStreamCipherClasses[] = {
    &ZELPlgRC4,    &ZELPlgHC128,    &ZELPlgSalsa20, &ZELPlgRabbit,  &ZELPlgSosemanuk,
    &ZELPlgGrainV1, &ZELPlgGrain128, &ZELPlgMickey,  &ZELPlgTrivium, &ZELPlgSeal,
};
const std::size_t kStreamCipherClassCount = std::size(kStreamCipherClasses);

}  // namespace ZELRSTUDIO
}  // namespace ZEL

#undef ZEL_KEYED_CONSTRUCTORS
