// Definition records of the base plugin, registered by PluginEntry in main.cpp.
#pragma once

#include "ZELRSRecords.h"

namespace ZEL {
namespace ZELRSTUDIO {

extern REALinterfaceDefinition ZELPlgObjectable;
extern REALclassDefinition ZELPlgObject;
extern REALclassDefinition ZELPlgOSType;
extern REALclassDefinition ZELPlgRange;
extern REALclassDefinition ZELPlgBuffer;
extern REALmoduleDefinition ZELPlgBase;

// The geometry (GeometryClasses.cpp).
extern REALinterfaceDefinition ZELPlgShapeable;
extern REALclassDefinition ZELPlgSize;
extern REALclassDefinition ZELPlgSize3D;
extern REALclassDefinition ZELPlgPoint;
extern REALclassDefinition ZELPlgPoint3D;
extern REALclassDefinition ZELPlgLine;
extern REALclassDefinition ZELPlgPlane;
extern REALclassDefinition ZELPlgRect;
extern REALclassDefinition ZELPlgContour;
extern REALclassDefinition ZELPlgSpline;
extern REALclassDefinition ZELPlgSplinePeriodic;

// The multimedia (MultiMediaClasses.cpp).
extern REALinterfaceDefinition ZELPlgMediaPlayable;
extern REALclassDefinition ZELPlgMetaDataKeyValue;
extern REALclassDefinition ZELPlgMetaDataItem;
extern REALclassDefinition ZELPlgSMPTETime;
extern REALclassDefinition ZELPlgCoreTimeSegment;
extern REALclassDefinition ZELPlgAudioVolume;
extern REALclassDefinition ZELPlgCoreSampleDescription;
extern REALclassDefinition ZELPlgVideoDescription;
extern REALclassDefinition ZELPlgAudioDescription;
extern REALclassDefinition ZELPlgSamplesTable;
extern REALclassDefinition ZELPlgCoreMediaContainer;

// A buffer instance that refers to a host memory block keeps that block alive; a clone or copy of
// it must keep the block too, and a buffer that no longer refers to it lets it go. Source and copy
// may be the same instance, or instances of other classes (nothing happens then).
void shareKeptMemoryBlock(REALobject source, REALobject copy);
// A buffer instance that refers to bytes another host object owns (a sample description) keeps
// that object alive in the same way, while it refers to them.
void keepBytesOwner(REALobject buffer, REALobject owner);

}  // namespace ZELRSTUDIO
}  // namespace ZEL
