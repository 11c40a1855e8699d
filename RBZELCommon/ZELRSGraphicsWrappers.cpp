// Picture helpers of the bridge.
#include <cstring>

#include "RSZEL.h"

namespace ZEL {
namespace ZELRSTUDIO {

// Depth 32 goes through the two-argument constructor and every other depth through the
// three-argument one. When the matching constructor cannot be found, the new instance is released
// and nil is answered, so a caller never gets an unconstructed picture. A returned picture carries
// one reference that the caller must unlock.
REALpicture ZELRSPluginUtils::createPicture(RBInteger width, RBInteger height, RBInteger depth) {
    REALpicture picture = newInstanceOf("Picture");
    if (picture == nullptr) return nullptr;
    bool constructed = false;
    if (depth == 32) {
        if (auto construct = loadObjectMethod<void (*)(REALobject, RBInteger, RBInteger)>(
                picture, "Constructor(w as Integer,h as integer)")) {
            construct(picture, width, height);
            constructed = true;
        }
    } else if (auto construct = loadObjectMethod<void (*)(REALobject, RBInteger, RBInteger, RBInteger)>(
                   picture, "Constructor(w as Integer,h as integer,depth as integer)")) {
        construct(picture, width, height, depth);
        constructed = true;
    }
    if (!constructed) {
        REALUnlockObject(picture);
        return nullptr;
    }
    return picture;
}

// The buffer's bytes are copied into a new memory block, not wrapped. A throwaway Picture instance
// serves only to reach FromData, and it is released with the block whatever FromData answers. The
// result is nil for an empty buffer or when FromData is missing.
REALpicture ZELRSPluginUtils::pictureFromRawData(const ZELRawData& buffer) {
    if (buffer.isEmpty() || buffer.data() == nullptr) return nullptr;
    REALmemoryBlock block = createMemoryBlock(buffer.length(), buffer.data(), false);
    REALpicture holder = newInstanceOf("Picture");
    REALpicture result = nullptr;
    if (auto fromData = loadObjectMethod<REALobject (*)(REALobject, REALobject)>(
            holder, "FromData(data As MemoryBlock ) As Picture"))
        result = fromData(holder, block);
    REALUnlockObject(holder);
    REALUnlockObject(block);
    return result;
}

// The picture's own representation is described; a picture that cannot be described leaves the
// description zeroed.
ZELGeometry2D::ZEL2DSize<std::int32_t> ZELRSPluginUtils::pictureSize(REALpicture picture) {
    if (picture == nullptr) return {};
    // Zero-initialised so that a picture whose description cannot be locked yields a 0 x 0 size.
    REALpictureDescription description{};
    REALLockPictureDescription(picture, &description);
    ZELGeometry2D::ZEL2DSize<std::int32_t> size(description.width, description.height);
    REALUnlockPictureDescription(picture);
    return size;
}

RBInteger ZELRSPluginUtils::pictureGraphics(REALpicture picture, RBInteger handleType) {
    REALobject graphics = nullptr;
    // A handle of 0 stands for no picture, no "graphics" property, or a nil graphics object.
    if (picture == nullptr || !REALGetPropValueObject(picture, "graphics", &graphics) || graphics == nullptr) return 0;
    RBInteger handle = 0;
    if (auto getHandle = loadObjectMethod<RBInteger (*)(REALobject, RBInteger)>(
            graphics, "Handle(Type as Integer) as Integer"))
        handle = getHandle(graphics, handleType);
    // The property getter handed out a reference of its own, released here once the handle has
    // been read.
    REALUnlockObject(graphics);
    return handle;
}

}  // namespace ZELRSTUDIO
}  // namespace ZEL
