// The host bridge: the instance record that ties a host instance to its native object, the class
// and dependency tables, wrapping native objects in host instances, host exceptions, and the
// conversions between host values and framework values. Compiled into both plugins; each plugin
// defines the three per-plugin tables (pluginClassesTable, pluginDependenciesTable,
// pluginBaseClassDefinition).
#pragma once

#include <cstdarg>
#include <cstdint>

#include "rb_plugin.h"
#include "ZELContainer.h"
#include "ZELNumber.h"
#include "ZELOSType.h"
#include "ZELRawData.h"
#include "ZELSize2D.h"
#include "ZELString.h"

namespace ZEL {
namespace ZELRSTUDIO {

// What the host framework function "VarType(v as variant) as integer" answers for the kinds of
// value the bridge converts.
constexpr RBInteger kVarTypeInt32 = 2;
constexpr RBInteger kVarTypeInt64 = 3;
constexpr RBInteger kVarTypeSingle = 4;
constexpr RBInteger kVarTypeDouble = 5;
constexpr RBInteger kVarTypeString = 8;
constexpr RBInteger kVarTypeObject = 9;
constexpr RBInteger kVarTypeOSType = 23;

// Path types of the host FolderItem's "Constructor(path as String,PathType as Integer)".
constexpr RBInteger kPathTypeNative = 1;  // a file-system path
constexpr RBInteger kPathTypeURL = 2;     // a "file://" URL

// The data block of ZELPlgObject inside every instance of it and its subclasses (8 bytes in the
// original 32-bit layout; a pointer and a flag here).
struct ZELPlgObjectData {
    ZELObject* object;  // the native object, nil while none is attached
    bool isReference;   // true: the instance never deletes object
};

// {native class name (className() of the native object), host class name}; a {nil, nil} row ends it.
struct ZELRSClassEntry {
    const char* nativeName;
    const char* hostName;
};

// {host class name, class reference filled at load}; a {nil, nil} row ends it.
struct ZELRSDependencyEntry {
    const char* hostName;
    REALclassRef reference;
};

class ZELRSPluginUtils {
public:
    // ---- registration and tables ----
    static void registerPluginDependencies();
    static void pluginRegisterDependencies();
    static ZELRSDependencyEntry* pluginDependenciesTable();  // defined by each plugin
    static const ZELRSClassEntry* pluginClassesTable();      // defined by each plugin
    static REALclassDefinition* pluginBaseClassDefinition();  // defined by each plugin
    static REALclassRef classReferenceForName(const char* hostName);
    // The host name of the root class of every plugin object.
    static constexpr const char* kRootClassName = "ZELPlgObject";

    // ---- instances and native objects ----
    // A new instance (one reference) of the named plugin or built-in class; nil when the host has
    // no such class.
    static REALobject newInstanceOf(const char* hostName);
    static REALobject createPluginClassInstance(const char* nativeClassName);
    // The instance's record. Without a class reference: the record of the root class, reached
    // through the plugin's own definition when the plugin defines the root class, else through the
    // host's data of the root class found by name, else through the plugin's data-only stub root
    // class (the host places the data of every root class alike). With a class reference: the
    // host's data of that class in the instance.
    static ZELPlgObjectData* getPluginObjectData(REALobject instance, REALclassRef classRef = nullptr);
    static ZELObject* getZELObjInstance(REALobject instance);
    static bool isPluginObjectValid(REALobject instance);
    // A new host instance of the class mapped to object->className(), holding the object; nil (the
    // object left with the caller) when the object is nil or its class has no host class.
    static REALobject createPluginObject(ZELObject* object, bool isReference);
    // The copy constructor of every class: self gets a clone of other's native object.
    static void clonePluginObject(REALobject self, REALobject other);
    static void _raiseRSException(const char* exceptionClassName);

    // ---- strings ----
    // A new host string of `length` bytes tagged with `encoding` (kREALTextEncodingUnknown: bytes
    // without an encoding); an empty string for no bytes, and for more bytes than a host string
    // takes (2^31 - 1).
    static REALstring buildString(const void* bytes, std::uint64_t length, std::uint32_t encoding);
    static ZELRawData* realStringToBuffer(REALstring string, std::uint32_t encoding);
    static REALstring bufferToRealString(const ZELRawData& buffer, std::uint32_t encoding);
    static ZELCString* realStringToZELCString(REALstring string);
    static char realStringToChar(REALstring string);
    static REALstring charToRealString(char character);

    // ---- memory blocks ----
    static REALmemoryBlock createMemoryBlock(std::uint64_t size, const void* source, bool wrap);
    static REALmemoryBlock wrapBytesToMemoryBlock(void* bytes);
    // The block's "Size"; a negative size (a block made from a bare address) counts as 0.
    static std::uint64_t memoryBlockSize(REALmemoryBlock block);
    static void* memoryBlockBytes(REALmemoryBlock block);
    static ZELRawData* rawDataFromMemoryBlock(REALmemoryBlock block, bool wrap);

    // ---- variants ----
    static RBInteger variantType(REALobject variant);
    static ZELNumber* variantToZELNumber(REALobject variant);
    static REALobject numberToVariant(const ZELNumber& number);
    static ZELCString* variantToZELString(REALobject variant);
    static REALobject stringToVariant(const ZELCString& text);
    static ZELOSType* variantToOsType(REALobject variant);
    static REALobject ostypeToVariant(const ZELOSType& code);

    // ---- dates ----
    static REALobject createDate(double seconds);
    static REALobject createDateWithCTime(std::int32_t secondsSince1970);
    static double dateTotalSeconds(REALobject date, bool toGMT);
    static void dateTotalSeconds(REALobject date, double seconds);

    // ---- folder items and paths ----
    // The item's "AbsolutePath" in UTF-8; nil for nil or a missing property, an empty text when
    // the path cannot be had in UTF-8.
    static ZELCString* realFolderitemToSystemPath(REALfolderItem item);
    static REALfolderItem systemPathToFolderitem(const ZELCString& path);

    // ---- other host helpers ----
    static void displayMessage(const char* text);
    static REALpicture createPicture(RBInteger width, RBInteger height, RBInteger depth);
    static REALpicture pictureFromRawData(const ZELRawData& buffer);
    static ZELGeometry2D::ZEL2DSize<std::int32_t> pictureSize(REALpicture picture);
    static RBInteger pictureGraphics(REALpicture picture, RBInteger handleType);
    static RBInteger realWindowToNativeWindow(REALobject window);
    static REALarray arrayFromContainerOfObjects(ZELContainer<ZELObject*>*& container, bool deleteContainer);
    // Appends to "zelRSPluginDebug.txt" in the project folder, only under the host's debugger.
    static void debugWriteMessage(const char* mode, const char* format, ...) __attribute__((format(printf, 2, 3)));

    static bool _mDependenciesRegistered;
};

// The function bound to the object's method of that declaration, as a pointer to call with the
// object first; nil for a nil object or a method the host does not have.
template <typename Function>
Function loadObjectMethod(REALobject object, const char* declaration) {
    return object == nullptr ? nullptr : reinterpret_cast<Function>(REALLoadObjectMethod(object, declaration));
}

// Class constructor and destructor of ZELPlgObject.
void ZELPlgObjectCtr(REALobject instance);
void ZELPlgObjectDtr(REALobject instance);

}  // namespace ZELRSTUDIO
}  // namespace ZEL
