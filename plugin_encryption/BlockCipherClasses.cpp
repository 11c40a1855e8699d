// The block-cipher classes: three constructors each; RC5 adds its number of rounds.
#include "EncryptionClasses.h"
#include "block/ZELAdvancedEncryptionStandard.h"
#include "block/ZELBlowfish.h"
#include "block/ZELCamellia.h"
#include "block/ZELCast256.h"
#include "block/ZELDataEncryptionStandard.h"
#include "block/ZELE2.h"
#include "block/ZELFrog.h"
#include "block/ZELLucifer.h"
#include "block/ZELMagenta.h"
#include "block/ZELMars.h"
#include "block/ZELRC5.h"
#include "block/ZELSaferPlus.h"
#include "block/ZELSerpent.h"
#include "block/ZELTripleDataEncryptionStandard.h"
#include "block/ZELTwofish.h"
#include "block/ZELXtea.h"

namespace ZEL {
namespace ZELRSTUDIO {

namespace {

using namespace ZELEncryption;
using Self = REALobject;

RBInteger ZELPlgRC5RoundsGet(Self self, RBInteger) {
    return withNative<ZELRC5>(self, [](ZELRC5& rc5) { return RBInteger{rc5.rounds()}; });
}

// Out of range, like the counts the cipher itself refuses: negatives and counts beyond 32 bits.
void ZELPlgRC5RoundsSet(Self self, RBInteger, RBInteger rounds) {
    withNative<ZELRC5>(self, [rounds](ZELRC5& rc5) {
        if (const auto count = narrowed<std::uint32_t>(rounds)) rc5.rounds(*count);
    });
}

REALproperty kRC5Properties[] = {
    property("rounds", "integer", bound(ZELPlgRC5RoundsGet), bound(ZELPlgRC5RoundsSet), 0),
};

REALmethodDefinition kBlowfishMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELBlowfish, ZELPlgBlowfish)};
REALmethodDefinition kTwofishMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELTwofish, ZELPlgTwofish)};
REALmethodDefinition kCamelliaMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELCamellia, ZELPlgCamellia)};
REALmethodDefinition kXTEAMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELXtea, ZELPlgXTEA)};
REALmethodDefinition kDESMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELDataEncryptionStandard, ZELPlgDES)};
REALmethodDefinition kTripleDESMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELTripleDataEncryptionStandard, ZELPlgTripleDES)};
REALmethodDefinition kAESMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELAdvancedEncryptionStandard, ZELPlgAES)};
REALmethodDefinition kRC5Methods[] = {ZEL_KEYED_CONSTRUCTORS(ZELRC5, ZELPlgRC5)};
REALmethodDefinition kSerpentMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELSerpent, ZELPlgSerpent)};
REALmethodDefinition kSaferPlusMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELSaferPlus, ZELPlgSaferPlus)};
REALmethodDefinition kCastMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELCast256, ZELPlgCast)};
REALmethodDefinition kFrogMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELFrog, ZELPlgFrog)};
REALmethodDefinition kE2Methods[] = {ZEL_KEYED_CONSTRUCTORS(ZELE2, ZELPlgE2)};
REALmethodDefinition kMagentaMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELMagenta, ZELPlgMagenta)};
REALmethodDefinition kMarsMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELMars, ZELPlgMars)};
REALmethodDefinition kLuciferMethods[] = {ZEL_KEYED_CONSTRUCTORS(ZELLucifer, ZELPlgLucifer)};

constexpr const char* kAgent = "ZELPlgBlockCipher";

REALclassDefinition ZELPlgBlowfish = ZELRSClassRecord("ZELPlgBlowfish", kAgent).methods(kBlowfishMethods);
REALclassDefinition ZELPlgTwofish = ZELRSClassRecord("ZELPlgTwofish", kAgent).methods(kTwofishMethods);
REALclassDefinition ZELPlgCamellia = ZELRSClassRecord("ZELPlgCamellia", kAgent).methods(kCamelliaMethods);
REALclassDefinition ZELPlgXTEA = ZELRSClassRecord("ZELPlgXTEA", kAgent).methods(kXTEAMethods);
REALclassDefinition ZELPlgDES = ZELRSClassRecord("ZELPlgDES", kAgent).methods(kDESMethods);
REALclassDefinition ZELPlgTripleDES = ZELRSClassRecord("ZELPlgTripleDES", kAgent).methods(kTripleDESMethods);
REALclassDefinition ZELPlgAES = ZELRSClassRecord("ZELPlgAES", kAgent).methods(kAESMethods);
REALclassDefinition ZELPlgRC5 = ZELRSClassRecord("ZELPlgRC5", kAgent).methods(kRC5Methods).properties(kRC5Properties);
REALclassDefinition ZELPlgSerpent = ZELRSClassRecord("ZELPlgSerpent", kAgent).methods(kSerpentMethods);
REALclassDefinition ZELPlgSaferPlus = ZELRSClassRecord("ZELPlgSaferPlus", kAgent).methods(kSaferPlusMethods);
REALclassDefinition ZELPlgCast = ZELRSClassRecord("ZELPlgCast", kAgent).methods(kCastMethods);
REALclassDefinition ZELPlgFrog = ZELRSClassRecord("ZELPlgFrog", kAgent).methods(kFrogMethods);
REALclassDefinition ZELPlgE2 = ZELRSClassRecord("ZELPlgE2", kAgent).methods(kE2Methods);
REALclassDefinition ZELPlgMagenta = ZELRSClassRecord("ZELPlgMagenta", kAgent).methods(kMagentaMethods);
REALclassDefinition ZELPlgMars = ZELRSClassRecord("ZELPlgMars", kAgent).methods(kMarsMethods);
REALclassDefinition ZELPlgLucifer = ZELRSClassRecord("ZELPlgLucifer", kAgent).methods(kLuciferMethods);

}  // namespace

REALclassDefinition* const kBlockCipherClasses[] = {
    &ZELPlgBlowfish, &ZELPlgTwofish,   &ZELPlgCamellia, &ZELPlgXTEA,  &ZELPlgDES,     &ZELPlgTripleDES,
    &ZELPlgAES,      &ZELPlgRC5,       &ZELPlgSerpent,  &ZELPlgSaferPlus, &ZELPlgCast, &ZELPlgFrog,
    &ZELPlgE2,       &ZELPlgMagenta,   &ZELPlgMars,     &ZELPlgLucifer,
};
const std::size_t kBlockCipherClassCount = std::size(kBlockCipherClasses);

}  // namespace ZELRSTUDIO
}  // namespace ZEL

#undef ZEL_KEYED_CONSTRUCTORS
