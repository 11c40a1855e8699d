// The media plugin's tables: native class name -> host class (the engine's file is the plugin's
// own class; its tracks, descriptions, tables and items are the base plugin's), and the
// base-plugin classes it looks up by name.
#include "MediaClasses.h"
#include "RSZEL.h"
#include "ZELCoreMetadata.h"
#include "ZELMediaContainers.h"

namespace ZEL {
namespace ZELRSTUDIO {

namespace {

using namespace ZELMultimedia;

const ZELRSClassEntry ZELRSClassesTable[] = {
    {ZELMediaEngine::ZELMediaFile::objectName(),  "ZELPlgMediaFile"},
    {ZELCoreMediaContainer::objectName(),         "ZELPlgCoreMediaContainer"},
    {ZELCoreVideoSampleDescription::objectName(), "ZELPlgVideoDescription"},
    {ZELCoreAudioSampleDescription::objectName(), "ZELPlgAudioDescription"},
    {ZELCoreSamplesTable::objectName(),           "ZELPlgSamplesTable"},
    {ZELMetaDataItem::objectName(),               "ZELPlgMetaDataItem"},
    {nullptr, nullptr},
};

ZELRSDependencyEntry ZELRSDependenciesTable[] = {
    {"ZELPlgObject", nullptr},
    {"ZELPlgCoreMediaContainer", nullptr},
    {nullptr, nullptr},
};

}  // namespace

// Like the encryption plugin's, a data-only root class through which the plugin can reach the
// instance record of any ZELPlgObject (the host places every root class's data block alike); the
// host's data of ZELPlgObject is asked first.
REALclassDefinition ZELPlgMediaStubClass = ZELRSClassRecord("__ZELPlgMediaStubObject", nullptr)
    .data(sizeof(ZELPlgObjectData));

const ZELRSClassEntry* ZELRSPluginUtils::pluginClassesTable() { return ZELRSClassesTable; }

ZELRSDependencyEntry* ZELRSPluginUtils::pluginDependenciesTable() { return ZELRSDependenciesTable; }

REALclassDefinition* ZELRSPluginUtils::pluginBaseClassDefinition() { return &ZELPlgMediaStubClass; }

}  // namespace ZELRSTUDIO
}  // namespace ZEL
