// The encryption plugin's tables: native class name -> host class (the base plugin's value
// classes first), and the base-plugin classes it looks up by name.
#include "EncryptionClasses.h"
#include "ZELCRC.h"
#include "ZELCoreHashing.h"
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
#include "digest/ZELHMAC_MD5Encryption.h"
#include "digest/ZELMD5Encryption.h"
#include "digest/ZELSHA_256.h"
#include "digest/ZELSHA_512.h"
#include "digest/ZELTiger.h"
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

const ZELRSClassEntry ZELRSClassesTable[] = {
    {ZELOSType::objectName(),                       "ZELPlgOSType"},
    {ZELRSNumericalRange::objectName(),             "ZELPlgRange"},
    {ZELRawData::objectName(),                      "ZELPlgBuffer"},
    {ZELMD5Encryption::objectName(),                "ZELPlgMD5"},
    {ZELHMAC_MD5Encryption::objectName(),           "ZELPlgHMACMD5"},
    {ZELSHA_256::objectName(),                      "ZELPlgSHA256"},
    {ZELSHA_512::objectName(),                      "ZELPlgSHA512"},
    {ZELTiger::objectName(),                        "ZELPlgTiger"},
    {ZELRC4::objectName(),                          "ZELPlgRC4"},
    {ZELHC128::objectName(),                        "ZELPlgHC128"},
    {ZELSalsa20::objectName(),                      "ZELPlgSalsa20"},
    {ZELRabbit::objectName(),                       "ZELPlgRabbit"},
    {ZELSosemanuk::objectName(),                    "ZELPlgSosemanuk"},
    {ZELGrainV1::objectName(),                      "ZELPlgGrainV1"},
    {ZELGrain128::objectName(),                     "ZELPlgGrain128"},
    {ZELMickey::objectName(),                       "ZELPlgMickey"},
    {ZELTrivium::objectName(),                      "ZELPlgTrivium"},
    {ZELSeal::objectName(),                         "ZELPlgSeal"},
    {ZELBlowfish::objectName(),                     "ZELPlgBlowfish"},
    {ZELTwofish::objectName(),                      "ZELPlgTwofish"},
    {ZELCamellia::objectName(),                     "ZELPlgCamellia"},
    {ZELXtea::objectName(),                         "ZELPlgXTEA"},
    {ZELDataEncryptionStandard::objectName(),       "ZELPlgDES"},
    {ZELTripleDataEncryptionStandard::objectName(), "ZELPlgTripleDES"},
    {ZELAdvancedEncryptionStandard::objectName(),   "ZELPlgAES"},
    {ZELRC5::objectName(),                          "ZELPlgRC5"},
    {ZELSerpent::objectName(),                      "ZELPlgSerpent"},
    {ZELSaferPlus::objectName(),                    "ZELPlgSaferPlus"},
    {ZELCast256::objectName(),                      "ZELPlgCast"},
    {ZELFrog::objectName(),                         "ZELPlgFrog"},
    {ZELE2::objectName(),                           "ZELPlgE2"},
    {ZELMagenta::objectName(),                      "ZELPlgMagenta"},
    {ZELMars::objectName(),                         "ZELPlgMars"},
    {ZELLucifer::objectName(),                      "ZELPlgLucifer"},
    {nullptr, nullptr},
};

ZELRSDependencyEntry ZELRSDependenciesTable[] = {
    {"ZELPlgObject", nullptr},
    {"ZELPlgOSType", nullptr},
    {"ZELPlgRange", nullptr},
    {"ZELPlgBuffer", nullptr},
    {nullptr, nullptr},
};

}  // namespace

const ZELRSClassEntry* ZELRSPluginUtils::pluginClassesTable() { return ZELRSClassesTable; }

ZELRSDependencyEntry* ZELRSPluginUtils::pluginDependenciesTable() { return ZELRSDependenciesTable; }

// The encryption plugin reaches the instance record of any ZELPlgObject through the host's data of
// that class (REALGetPluginData), and, should the class not be found by name, through its own
// data-only root class: the host places every root class's data block at the same offset.
REALclassDefinition* ZELRSPluginUtils::pluginBaseClassDefinition() { return &ZELPlgStubClass; }

}  // namespace ZELRSTUDIO
}  // namespace ZEL
