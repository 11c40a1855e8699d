// Definition records of the media plugin, registered by PluginEntry in main.cpp.
#pragma once

#include "ZELRSRecords.h"

namespace ZEL {
namespace ZELRSTUDIO {

extern REALclassDefinition ZELPlgMediaStubClass;
extern REALclassDefinition ZELPlgMediaFile;

}  // namespace ZELRSTUDIO
}  // namespace ZEL
