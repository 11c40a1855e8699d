// BuiltinPicture.cpp: the host's Picture (pixels in memory), its Graphics, and Window, which only
// carries a native handle.
#include <cctype>
#include <cstring>

#include "internal/BuiltinSupport.h"

namespace ZEL::ZELHost::detail {

namespace {

// Pixel store of a Picture: height rows of rowBytes bytes each, zero-filled by setUp. locks counts
// REALLockPictureDescription calls on this picture that are still open.
struct PictureData {
    std::int32_t width;
    std::int32_t height;
    std::int32_t depth;
    std::int32_t rowBytes;
    std::uint8_t* pixels;
    std::int32_t locks;  // descriptions locked and not yet unlocked
};

// A Graphics refers to its picture and holds an instances lock on it, taken in pictureGraphics and
// dropped in graphicsDestructor.
struct GraphicsData {
    REALobject picture;  // locked
};

// Set once by windowConstructor from the window's own serial.
struct WindowData {
    RBInteger handle;
};

// The only Handle type graphicsHandle answers; any other type gives 0.
constexpr std::int32_t kGraphicsHandlePixels = 1;

extern REALclassDefinition kPictureClass;
extern REALclassDefinition kGraphicsClass;
extern REALclassDefinition kWindowClass;

PictureData* pictureOf(REALobject self) {
    return builtinData<PictureData>(self, kPictureClass);
}

// Bits per pixel accepted by setUp.
bool validDepth(RBInteger depth) {
    return depth == 1 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// Validates before freeing anything, so rejected arguments leave the earlier pixels and sizes as
// they were. Arguments are rejected when a side is not positive or exceeds 32768, or when
// validDepth refuses the depth. On success the old buffer is replaced by a zeroed one.
void setUp(REALobject self, RBInteger width, RBInteger height, RBInteger depth) {
    PictureData* picture = pictureOf(self);
    constexpr RBInteger kLargest = 32768;
    if (!picture || width <= 0 || height <= 0 || width > kLargest || height > kLargest ||
        !validDepth(static_cast<std::int32_t>(depth))) {
        return;
    }
    delete[] picture->pixels;
    picture->width = static_cast<std::int32_t>(width);
    picture->height = static_cast<std::int32_t>(height);
    picture->depth = static_cast<std::int32_t>(depth);
    // Row length rounds bits up to whole bytes: width 10 at depth 1 gives (10 + 7) / 8 = 2 bytes,
    // and at depth 24 it gives 30 bytes.
    picture->rowBytes = (picture->width * picture->depth + 7) / 8;
    picture->pixels = new std::uint8_t[static_cast<std::size_t>(picture->rowBytes) * height]();
}

void pictureDestructor(REALobject self) {
    if (PictureData* picture = pictureOf(self)) {
        delete[] picture->pixels;
        picture->pixels = nullptr;
    }
}

// Same as the depth form, with 32 bits per pixel.
void pictureConstructor(REALobject self, RBInteger width, RBInteger height) {
    setUp(self, width, height, 32);
}

void pictureConstructorWithDepth(REALobject self, RBInteger width, RBInteger height, RBInteger depth) {
    setUp(self, width, height, depth);
}

// Width 0, Height 1, Depth 2.
RBInteger pictureSize(REALobject self, RBInteger param) {
    const PictureData* picture = pictureOf(self);
    if (!picture) return 0;
    // Any param other than 0 or 1 reads the depth.
    return param == 0 ? picture->width : param == 1 ? picture->height : picture->depth;
}

// Each read of the graphics property creates a new Graphics. The picture is locked first, so it
// outlives every Graphics made from it.
REALobject pictureGraphics(REALobject self, RBInteger) {
    if (!pictureOf(self)) return nullptr;
    REALobject graphics = newBuiltin(kGraphicsClass);
    Runtime::current()->instances.lock(self);
    builtinData<GraphicsData>(graphics, kGraphicsClass)->picture = self;
    return graphics;
}

// Reads the next number of a PPM header, skipping blanks and '#' comments.
bool ppmNumber(const std::uint8_t* bytes, std::size_t size, std::size_t& at, std::int32_t& value) {
    // Skips whitespace, and whole '#' comments up to their newline, before the next number.
    while (at < size && (std::isspace(bytes[at]) || bytes[at] == '#')) {
        if (bytes[at] == '#') {
            while (at < size && bytes[at] != '\n') ++at;
        } else {
            ++at;
        }
    }
    if (at >= size || !std::isdigit(bytes[at])) return false;
    value = 0;
    while (at < size && std::isdigit(bytes[at]) && value < 100000) value = value * 10 + (bytes[at++] - '0');
    return value < 100000;
}

// FromData(data As MemoryBlock ) As Picture: a new 32-bit picture from a binary PPM ("P6", maximum
// 255); nil for anything else.
REALobject pictureFromData(REALobject, REALobject data) {
    const MemoryBlockData* block = memoryBlockData(data);
    // Needs at least the "P6" magic. A block referring to foreign bytes has size -1 and is
    // rejected here too.
    if (!block || block->size < 2 || block->bytes[0] != 'P' || block->bytes[1] != '6') return nullptr;
    const std::uint8_t* bytes = block->bytes;
    const auto size = static_cast<std::size_t>(block->size);
    std::size_t at = 2;
    std::int32_t width = 0, height = 0, maximum = 0;
    // Width, height and maximum must come in that order, and the maximum must be exactly 255, so
    // every sample is one byte.
    if (!ppmNumber(bytes, size, at, width) || !ppmNumber(bytes, size, at, height) ||
        !ppmNumber(bytes, size, at, maximum) || maximum != 255 || width <= 0 || height <= 0) {
        return nullptr;
    }
    ++at;  // the single blank after the header
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // at is checked against size before the subtraction, so the unsigned difference cannot wrap.
    // Then width * height * 3 RGB bytes must remain; a 2 by 1 image needs 6.
    if (at > size || size - at < pixels * 3) return nullptr;
    REALobject result = newBuiltin(kPictureClass);
    setUp(result, width, height, 32);
    std::uint8_t* out = pictureOf(result)->pixels;
    // Each 3-byte RGB sample becomes a 4-byte pixel in the same channel order, with the fourth
    // byte set to 0xFF.
    for (std::size_t i = 0; i < pixels; ++i) {
        std::memcpy(out + i * 4, bytes + at + i * 3, 3);
        out[i * 4 + 3] = 0xFF;
    }
    return result;
}

// Releases the lock pictureGraphics took on the picture.
void graphicsDestructor(REALobject self) {
    GraphicsData* graphics = builtinData<GraphicsData>(self, kGraphicsClass);
    if (graphics && graphics->picture) Runtime::current()->instances.unlock(graphics->picture);
}

// Handle(Type as Integer) as Integer: the pixel handle (a nonzero number naming the picture); 0 for
// any other type.
RBInteger graphicsHandle(REALobject self, RBInteger type) {
    const GraphicsData* graphics = builtinData<GraphicsData>(self, kGraphicsClass);
    if (!graphics || !graphics->picture || type != kGraphicsHandlePixels) return 0;
    // The handle is the picture's header serial, so every Graphics made from the same picture
    // returns the same number.
    return static_cast<RBInteger>(headerOf(graphics->picture)->serial);
}

void windowConstructor(REALobject self) {
    if (auto* window = builtinData<WindowData>(self, kWindowClass)) {
        // The handle never changes after construction; the Handle property has no setter.
        window->handle = static_cast<RBInteger>(headerOf(self)->serial);
    }
}

RBInteger windowHandle(REALobject self, RBInteger) {
    const auto* window = builtinData<WindowData>(self, kWindowClass);
    return window ? window->handle : 0;
}

// graphics is a read-only property whose getter builds a new Graphics on each read.
REALproperty kPictureProperties[] = {
    builtinProperty("Width", "Integer", bound(pictureSize), nullptr),
    builtinProperty("Height", "Integer", bound(pictureSize), nullptr, 1),
    builtinProperty("Depth", "Integer", bound(pictureSize), nullptr, 2),
    builtinProperty("graphics", "Graphics", bound(pictureGraphics), nullptr),
};

REALmethodDefinition kPictureMethods[] = {
    builtinMethod(bound(pictureConstructor), "Constructor(w as Integer,h as integer)"),
    builtinMethod(bound(pictureConstructorWithDepth), "Constructor(w as Integer,h as integer,depth as integer)"),
    builtinMethod(bound(pictureFromData), "FromData(data As MemoryBlock ) As Picture"),
};

REALmethodDefinition kGraphicsMethods[] = {
    builtinMethod(bound(graphicsHandle), "Handle(Type as Integer) as Integer"),
};

REALproperty kWindowProperties[] = {
    builtinProperty("Handle", "Integer", bound(windowHandle), nullptr),
};

REALclassDefinition kGraphicsClass = builtinClass("Graphics", nullptr, sizeof(GraphicsData), nullptr, graphicsDestructor, nullptr, 0, kGraphicsMethods, countOf(kGraphicsMethods));

REALclassDefinition kPictureClass = builtinClass("Picture", nullptr, sizeof(PictureData), nullptr, pictureDestructor, kPictureProperties, countOf(kPictureProperties), kPictureMethods, countOf(kPictureMethods));

REALclassDefinition kWindowClass = builtinClass("Window", nullptr, sizeof(WindowData), windowConstructor, nullptr, kWindowProperties, countOf(kWindowProperties), nullptr, 0);

// Bytes of one pixel of the layouts REALBuildPictureFromBuffer takes, and where red, green and blue are.
struct PixelLayout {
    RBPixelType type;
    std::size_t size;
    std::size_t red, green, blue;
};
// Byte offsets of red, green and blue within one input pixel; the X byte of the 32-bit layouts is
// never read.
constexpr PixelLayout kPixelLayouts[] = {
    {kRBPixelRGB24, 3, 0, 1, 2},
    {kRBPixelBGR24, 3, 2, 1, 0},
    {kRBPixelXRGB32, 4, 1, 2, 3},
    {kRBPixelBGRX32, 4, 2, 1, 0},
};

}  // namespace

// Returns nil instead of an empty picture when setUp rejected the arguments, unlocking the fresh
// instance first.
REALobject newPicture(RBInteger width, RBInteger height, RBInteger depth) {
    REALobject result = newBuiltin(kPictureClass);
    setUp(result, width, height, depth);
    if (pictureOf(result)->pixels) return result;
    Runtime::current()->instances.unlock(result);
    return nullptr;
}

// Only native descriptions with data are copied. The source must hold rowBytes times height bytes,
// laid out with the row stride setUp computes for that width and depth.
REALobject pictureFromDescription(const REALpictureDescription& description) {
    if (description.pictureType != kNativePictureType || !description.pictureData) return nullptr;
    REALobject result = newPicture(description.width, description.height, description.depth);
    if (!result) return nullptr;
    const PictureData* picture = pictureOf(result);
    std::memcpy(picture->pixels, description.pictureData,
                static_cast<std::size_t>(picture->rowBytes) * static_cast<std::size_t>(picture->height));
    return result;
}

// Converts one of the four layouts in kPixelLayouts into a 32-bit picture. An unknown type, a null
// buffer or a rowBytes shorter than one row gives nil; width 10 in a 3-byte layout needs at least
// 30.
REALobject pictureFromBuffer(std::uint32_t width, std::uint32_t height, RBPixelType pixelType, const void* buffer,
                             std::uint32_t rowBytes) {
    const PixelLayout* layout = nullptr;
    for (const PixelLayout& candidate : kPixelLayouts) {
        if (candidate.type == pixelType) layout = &candidate;
    }
    if (!layout || !buffer || rowBytes < width * layout->size) return nullptr;
    REALobject result = newPicture(width, height, 32);
    if (!result) return nullptr;
    const PictureData* picture = pictureOf(result);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Input rows step by the caller's rowBytes and output rows by the picture's own, so
        // padding at the end of a row is skipped on both sides.
        const auto* in = static_cast<const std::uint8_t*>(buffer) + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* out = picture->pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture->rowBytes);
        for (std::uint32_t x = 0; x < width; ++x, in += layout->size, out += 4) {
            // Output order is red, green, blue, then 0xFF, whatever the input order; for BGRX32,
            // red is read from offset 2.
            out[0] = in[layout->red];
            out[1] = in[layout->green];
            out[2] = in[layout->blue];
            out[3] = 0xFF;
        }
    }
    return result;
}

std::vector<REALclassDefinition*> pictureClasses() {
    return {&kGraphicsClass, &kPictureClass, &kWindowClass};
}

// Hands out the picture's own pixel buffer, not a copy, so writes through the description change
// the picture. Every success raises both the picture's locks and runtime.lockedPictures, which
// unlockPictureDescription lowers again.
bool lockPictureDescription(REALobject picture, REALpictureDescription* description, std::uint32_t pictureType) {
    Runtime& runtime = *Runtime::current();
    if (!runtime.instances.check(picture, "REALLockPictureDescription") || !description) return false;
    PictureData* data = pictureOf(picture);
    if (!data || pictureType != kNativePictureType) return false;
    *description = REALpictureDescription{kNativePictureType, data->pixels, data->width, data->height, data->depth, 0};
    ++data->locks;
    ++runtime.lockedPictures;
    return true;
}

void unlockPictureDescription(REALobject picture) {
    Runtime& runtime = *Runtime::current();
    if (!runtime.instances.check(picture, "REALUnlockPictureDescription")) return;
    PictureData* data = pictureOf(picture);
    if (!data) return;
    // An unlock without a matching lock is reported as a violation and leaves both counters
    // unchanged.
    if (data->locks == 0) {
        runtime.violation("REALUnlockPictureDescription: the picture's description is not locked");
        return;
    }
    --data->locks;
    --runtime.lockedPictures;
}

}  // namespace ZEL::ZELHost::detail
