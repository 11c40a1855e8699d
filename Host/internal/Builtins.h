// Builtins.h (internal): the host's own classes (MemoryBlock, Date, FolderItem, Picture, Graphics,
// Window, RectControl, the exceptions, Variant, arrays) and framework functions. Each is defined
// with the same definition records as a plugin class and registered through the same path; the
// functions below give the rest of the host typed access to their data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Types.h"

namespace ZEL::ZELHost::detail {

class Runtime;

// Registers every built-in class, in superclass order, and the framework functions.
void registerBuiltins(Runtime& runtime);

// The registration records of each family, for registerBuiltins.
std::vector<REALclassDefinition*> memoryBlockClasses();
std::vector<REALclassDefinition*> dateClasses();
std::vector<REALclassDefinition*> folderItemClasses();
std::vector<REALclassDefinition*> pictureClasses();  // Graphics, Picture, Window
std::vector<REALclassDefinition*> controlAndExceptionClasses();
std::vector<REALclassDefinition*> variantAndArrayClasses();
REALmoduleDefinition* frameworkModule();

// ---- MemoryBlock
struct MemoryBlockData {
    std::uint8_t* bytes;
    RBInteger size;  // -1: made from an address, size unknown
    bool owned;
};
MemoryBlockData* memoryBlockData(REALobject object);  // nil unless a MemoryBlock
REALobject newMemoryBlock(const void* bytes, std::size_t size);
REALobject newMemoryBlockAt(void* address);

// ---- Date, FolderItem
REALobject newDate(double totalSeconds);
REALobject newFolderItem(const std::string& path, RBInteger pathType);

// ---- Variant
// A Variant holding the value; varType -1 takes the type from the value (kREALVarTypeOSType marks a
// UInt32 four-character code).
REALobject newVariant(const Value& content, std::int32_t varType = -1);
const Value* variantContent(REALobject object);  // nil unless a Variant
std::int32_t varTypeOf(const Value& value);      // what VarType answers for the value

// ---- arrays
struct ArrayData {
    TypeRef element;
    std::vector<Value> elements;
};
ArrayData* arrayData(REALobject object);  // nil unless an array
REALobject newArray(const TypeRef& element, std::vector<Value> elements);
// A neutral element of the type: 0, false, "", nil.
Value neutralValue(const TypeRef& type);

// ---- Picture
// The one kind of picture data the host has: rows of pixels of the picture's depth, each row
// (width * depth + 7) / 8 bytes, a 32-bit pixel as red, green, blue, alpha bytes.
constexpr std::uint32_t kNativePictureType = pictureUnknown;
// Fills the description for the native kind; false for any other kind, nil or a non-picture.
bool lockPictureDescription(REALobject picture, REALpictureDescription* description, std::uint32_t pictureType);
void unlockPictureDescription(REALobject picture);
REALobject newPicture(RBInteger width, RBInteger height, RBInteger depth);  // nil for a bad size
REALobject pictureFromDescription(const REALpictureDescription& description);
REALobject pictureFromBuffer(std::uint32_t width, std::uint32_t height, RBPixelType pixelType, const void* buffer,
                             std::uint32_t rowBytes);

// ---- exceptions
bool isRuntimeException(REALobject object);

}  // namespace ZEL::ZELHost::detail
