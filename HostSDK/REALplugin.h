// REALplugin.h: the host's published plugin interface as our plugins and our stand-in host use it.
// Names, types, record layouts and resolver names are those of the host's published interface (a
// plugin written against the vendor's headers compiles against this one and the other way round);
// every line and comment here is our own. Only the part a console plugin uses is declared: no
// controls, database engines, graphics or Apple events.
//
// Reading guide
//   1. Scalars and handles ..... RBInteger & co., opaque handles, REALproc.
//   2. Codes ................... flag bits, accessor sentinels, array element types, text encodings.
//   3. Records ................. what a plugin registers (static, writable data in the plugin).
//   4. Records the host fills .. string data, picture descriptions.
//   5. Host functions .......... declared here, listed once with their resolver names in
//                                HostFunctions.def, forwarded by the glue (PluginMain.cpp).
//
// Calling conventions of bound functions (what the host calls):
//   instance method, Constructor, operator    R f(REALobject self, P1, P2, ...)
//   method setterFunction (obj.M(a) = v)      void f(REALobject self, P1, ..., T value)
//   shared method, module method              R f(P1, P2, ...)     (an Extends parameter is P1)
//   property accessors                        T get(REALobject self, RBInteger param)
//                                             void set(REALobject self, RBInteger param, T value)
//   shared and module property accessors      T get(void) / void set(T value)
//   class constructor / destructor fields     void f(REALobject self)
//   event handler (host code installs it)     R f(REALobject self, P1, ...)
// Declared type -> C type: Integer RBInteger, UInteger RBUInteger, Int8..Int64 / UInt8..UInt64
// (Byte = UInt8) the fixed-width integers, Single float, Double double, Boolean RBBoolean,
// Color RBColor, Currency REALcurrency, String REALstring, CString const char*, WString
// const wchar_t*, PString const unsigned char*, Ptr void*, Variant/Object/classes/interfaces
// REALobject, arrays REALarray, ByRef T -> T*, enums their integer type.
// Ownership: arguments are lent for the call; a REALstring or REALobject result hands one reference
// to the caller; a reference kept in instance data is the plugin's to release in its destructor.
#pragma once

#include <stddef.h>
#include <stdint.h>

// ================================================================================================
// 1. Scalars and handles
// ================================================================================================
typedef int64_t RBInt64;
typedef uint64_t RBUInt64;
typedef int8_t RBBoolean;
typedef uint32_t RBColor;
typedef int64_t RBInteger;  // the language's Integer on 64-bit targets
typedef uint64_t RBUInteger;
typedef RBInt64 REALcurrency;  // value x 10000

typedef struct REALobjectStruct* REALobject;
typedef struct REALstringStruct* REALstring;
typedef struct REALarrayStruct* REALarray;
typedef struct REALclassRefStruct* REALclassRef;
typedef const struct RuntimeText* REALtext;
typedef void (*REALproc)(void);

// The same handle type as REALobject; the name says which host class is expected.
typedef REALobject REALmemoryBlock;
typedef REALobject REALfolderItem;
typedef REALobject REALpicture;
typedef REALobject REALgraphics;
typedef REALobject REALwindow;
typedef REALobject REALcontrolInstance;

// ================================================================================================
// 2. Codes
// ================================================================================================
// The interface version: passed to RegisterPluginVersion and written into every record's
// `version`; it also decides which trailing fields the class and module records have. A plugin may
// define it (10 to 15) before including this header.
#ifndef kCurrentREALControlVersion
#define kCurrentREALControlVersion 12
#endif

// Flag bits of the flags / mFlags fields.
#define REALpropRuntimeOnly (1 << 1U)
#define REALconsoleSafe (1 << 2U)
#define REALconsoleOnly (1 << 3U)
#define REALwebOnly (1 << 8U)
#define REALTargetRuntimeOnly (1 << 1U)
#define REALTargetAll (1 << 2U)
#define REALTargetConsole (1 << 3U)
#define REALTargetWeb (1 << 8U)
#define REALTargetDesktop (1 << 9U)
#define REALTargetIOS (1 << 10U)
#define REALScopeGlobal (1 << 4U)
#define REALScopePublic (1 << 5U)
#define REALScopeProtected (1 << 6U)
#define REALScopePrivate (1 << 7U)

// Accessor sentinels of REALproperty: no function, or the host's own field access (the property's
// `param` is then the field's byte offset inside the class's data block, see FieldOffset).
#define REALnoImplementation ((REALproc) nullptr)
#define REALstandardGetter ((REALproc)-1)
#define REALstandardSetter ((REALproc)-1)
#define FieldOffset(type, field) offsetof(type, field)

// Element types of REALCreateArray.
typedef enum REALArrayType {
    kTypeSInt32 = 0,
    kTypeFloat32 = 1,
    kTypeFloat64 = 2,
    kTypeString = 3,
    kTypeObject = 4,
    kTypeUInt8 = 5,
    kTypeSInt8 = 6,
    kTypeUInt16 = 7,
    kTypeSInt16 = 8,
    kTypeUInt32 = 9,
    kTypeUInt64 = 10,
    kTypeSInt64 = 11,
    kTypeStructure = 12,
    kTypePtr = 13,
    kTypeColor = 14,
    kTypeCurrency = 15,
    kTypeBoolean = 16,
    kTypeText = 17,
    kTypeInteger = kTypeSInt64,
} REALArrayType;

// Text encodings of host strings. A Windows code page n is 0xFFFF0000 | n.
enum {
    kREALTextEncodingUnknown = 0xFFFFUL,
    kREALTextEncodingASCII = 0x0600UL,
    kREALTextEncodingUTF8 = 0x08000100UL,
    kREALTextEncodingUTF16 = 0x0100UL,
    kREALTextEncodingUTF16LE = 0x14000100UL,
    kREALTextEncodingUTF16BE = 0x10000100UL,
    kREALTextEncodingUTF32 = 0x0c000100UL,
    kREALTextEncodingUTF32LE = 0x1c000100UL,
    kREALTextEncodingUTF32BE = 0x18000100UL
};

// Kinds of picture data in a REALpictureDescription.
enum {
    pictureUnknown,
    pictureMacintoshPICT,
    pictureMacintoshCICN,
    pictureMacintoshIconSuite,
    pictureMacintoshGWorld,
    pictureWin32DIB,
    pictureGdkPixmap,
    pictureWin32Bitmap,
    pictureCGBitmapContext,
    pictureGDPtr,
    pictureGDImagePtr,
    pictureGDIPlusBitmap,
    pictureCairoContext,
    pictureNSImage,
    pictureD2DPBGRAPtr,
    pictureIWICBitmap,
    picturePremultipliedARGB,
};

// Pixel layouts of REALBuildPictureFromBuffer.
typedef enum RBPixelType { kRBPixelRGB24 = 1, kRBPixelBGR24, kRBPixelXRGB32, kRBPixelBGRX32 } RBPixelType;

// ================================================================================================
// 3. Records a plugin registers
// ================================================================================================
// Member tables are arrays given as pointer plus count; fields left out of an initializer are zero.
// Declarations use the language's syntax:
//   method    Name(p As T, ByRef q As T, Optional r As T, ParamArray s As T, x As T = 5) As R
//             Extends (first parameter of a module method), Assigns (last parameter)
//   event     same as a method; delegate the same
//   constant  Name = 12, Name As String = "1.0"
//   property  separate name and type fields
//   structure field "Name As Integer"; enum field "Apple" or "Pear = 12"
struct REALattribute {
    const char* mName{};
    const char* mValue{};
};

struct REALmethodDefinition {
    REALproc function{};
    REALproc setterFunction{};  // the assignment form obj.Name(args) = value, or nullptr
    const char* declaration{};
    uint32_t mFlags{};
    size_t attributeCount{};
    REALattribute* attributes{};
};

struct REALproperty {
    const char* group{};  // inspector group; nullptr for none
    const char* name{};
    const char* type{};
    uint32_t flags{};
    REALproc getter{};  // a function, or REALstandardGetter
    REALproc setter{};  // a function, REALstandardSetter, or nullptr for read-only
    int32_t param{};    // passed to accessor functions; the field offset with the standard ones
    REALproc editor{};
    size_t enumCount{};
    const char** enumEntries{};
    size_t attributeCount{};
    REALattribute* attributes{};
};

struct REALevent {
    const char* declaration{};
    RBInteger forSystemUse{};  // written by the host: the event's identifier for REALGetEventInstance
    size_t attributeCount{};
    REALattribute* attributes{};
};

struct REALeventInstance {  // a handler of a superclass event
    const char* name{};
    REALproc implementation{};
};

struct REALconstant {
    const char* declaration{};
    void* reserved1{};
    uint32_t mFlags{};
    size_t attributeCount{};
    REALattribute* attributes{};
};

struct REALstructure {
    const char* name{};
    uint32_t mFlags{};
    const char** fields{};
    size_t numFields{};
    size_t attributeCount{};
    REALattribute* attributes{};
};

struct REALenum {
    const char* name{};
    const char* type{};  // an integer type name; nullptr or "" for Integer
    uint32_t mFlags{};
    const char** fields{};
    size_t numFields{};
    size_t attributeCount{};
    REALattribute* attributes{};
};

struct REALdelegate {
    const char* declaration{};
    uint32_t mFlags{};
    size_t attributeCount{};
    REALattribute* attributes{};
};

struct REALclassDefinition {
    uint32_t version{};
    const char* name{};
    const char* superName{};  // nullptr for a root class
    size_t dataSize{};        // bytes of this class's own data block
    RBInteger forSystemUse{}; // written by the host: the data block's offset from the instance
    REALproc constructor{};   // void (REALobject): runs when an instance is made
    REALproc destructor{};    // void (REALobject): runs when the last reference goes
    REALproperty* properties{};
    size_t propertyCount{};
    REALmethodDefinition* methods{};
    size_t methodCount{};
    REALevent* events{};
    size_t eventCount{};
    REALeventInstance* eventInstances{};
    size_t eventInstanceCount{};
    const char* interfaces{};  // comma-separated interface names, or nullptr
    REALattribute* attributes{};
    size_t attributeCount{};
    REALconstant* constants{};
    size_t constantCount{};
    uint32_t mFlags{};
    REALproperty* sharedProperties{};
    size_t sharedPropertyCount{};
    REALmethodDefinition* sharedMethods{};
    size_t sharedMethodCount{};
#if kCurrentREALControlVersion >= 11
    REALdelegate* delegates{};
    size_t delegateCount{};
    REALenum* enums{};
    size_t enumCount{};
#endif
};

struct REALinterfaceDefinition {
    uint32_t version{};
    const char* name{};
    REALmethodDefinition* methods{};  // functions nullptr
    size_t methodCount{};
    REALattribute* attributes{};
    size_t attributeCount{};
};

struct REALcontrol;
struct REALmobileControl;

struct REALmoduleDefinition {
    uint32_t version{};
    const char* name{};
    REALmethodDefinition* methods{};
    size_t methodCount{};
    REALconstant* constants{};
    size_t constantCount{};
    REALproperty* properties{};
    size_t propertyCount{};
    REALstructure* structures{};
    size_t structureCount{};
    REALenum* enums{};
    size_t enumCount{};
    REALattribute* attributes{};
    size_t attributeCount{};
#if kCurrentREALControlVersion >= 11
    REALdelegate* delegates{};
    size_t delegateCount{};
#endif
#if kCurrentREALControlVersion >= 13
    REALclassDefinition** classes{};
    size_t classesCount{};
    REALinterfaceDefinition* interfaces{};
    size_t interfaceCount{};
    REALmoduleDefinition** modules{};
    size_t moduleCount{};
    REALcontrol** controls{};
    size_t controlCount{};
#endif
#if kCurrentREALControlVersion >= 14
    uint32_t flags{};
#endif
#if kCurrentREALControlVersion >= 15
    REALmobileControl** mobileControls{};
    size_t mobileControlCount{};
#endif
};

// ================================================================================================
// 4. Records the host fills
// ================================================================================================
struct REALstringData {
    const void* data;  // not NUL-terminated
    size_t length;     // bytes
    uint32_t encoding; // the encoding asked for
    const void* private1;
    uint32_t private2;
};

struct REALtextData {
    const void* data;
    size_t size;
    const char* encoding;
};

struct REALpictureDescription {
    uint32_t pictureType;
    void* pictureData;
    int32_t width, height, depth;
    RBBoolean transparent;
};

// The layouts of the 64-bit interface, field by field.
#define REAL_CHECK_FIELD(record, field, offset) \
    static_assert(offsetof(record, field) == (offset), #record "::" #field " is not at " #offset)
static_assert(sizeof(REALattribute) == 16, "REALattribute");
REAL_CHECK_FIELD(REALattribute, mValue, 8);
static_assert(sizeof(REALmethodDefinition) == 48, "REALmethodDefinition");
REAL_CHECK_FIELD(REALmethodDefinition, function, 0);
REAL_CHECK_FIELD(REALmethodDefinition, setterFunction, 8);
REAL_CHECK_FIELD(REALmethodDefinition, declaration, 16);
REAL_CHECK_FIELD(REALmethodDefinition, mFlags, 24);
REAL_CHECK_FIELD(REALmethodDefinition, attributeCount, 32);
REAL_CHECK_FIELD(REALmethodDefinition, attributes, 40);
static_assert(sizeof(REALproperty) == 96, "REALproperty");
REAL_CHECK_FIELD(REALproperty, group, 0);
REAL_CHECK_FIELD(REALproperty, name, 8);
REAL_CHECK_FIELD(REALproperty, type, 16);
REAL_CHECK_FIELD(REALproperty, flags, 24);
REAL_CHECK_FIELD(REALproperty, getter, 32);
REAL_CHECK_FIELD(REALproperty, setter, 40);
REAL_CHECK_FIELD(REALproperty, param, 48);
REAL_CHECK_FIELD(REALproperty, editor, 56);
REAL_CHECK_FIELD(REALproperty, enumCount, 64);
REAL_CHECK_FIELD(REALproperty, enumEntries, 72);
REAL_CHECK_FIELD(REALproperty, attributeCount, 80);
REAL_CHECK_FIELD(REALproperty, attributes, 88);
static_assert(sizeof(REALevent) == 32, "REALevent");
REAL_CHECK_FIELD(REALevent, forSystemUse, 8);
REAL_CHECK_FIELD(REALevent, attributeCount, 16);
REAL_CHECK_FIELD(REALevent, attributes, 24);
static_assert(sizeof(REALeventInstance) == 16, "REALeventInstance");
REAL_CHECK_FIELD(REALeventInstance, implementation, 8);
static_assert(sizeof(REALconstant) == 40, "REALconstant");
REAL_CHECK_FIELD(REALconstant, reserved1, 8);
REAL_CHECK_FIELD(REALconstant, mFlags, 16);
REAL_CHECK_FIELD(REALconstant, attributeCount, 24);
REAL_CHECK_FIELD(REALconstant, attributes, 32);
static_assert(sizeof(REALstructure) == 48, "REALstructure");
REAL_CHECK_FIELD(REALstructure, mFlags, 8);
REAL_CHECK_FIELD(REALstructure, fields, 16);
REAL_CHECK_FIELD(REALstructure, numFields, 24);
REAL_CHECK_FIELD(REALstructure, attributeCount, 32);
REAL_CHECK_FIELD(REALstructure, attributes, 40);
static_assert(sizeof(REALenum) == 56, "REALenum");
REAL_CHECK_FIELD(REALenum, type, 8);
REAL_CHECK_FIELD(REALenum, mFlags, 16);
REAL_CHECK_FIELD(REALenum, fields, 24);
REAL_CHECK_FIELD(REALenum, numFields, 32);
REAL_CHECK_FIELD(REALenum, attributeCount, 40);
REAL_CHECK_FIELD(REALenum, attributes, 48);
static_assert(sizeof(REALdelegate) == 32, "REALdelegate");
REAL_CHECK_FIELD(REALdelegate, mFlags, 8);
REAL_CHECK_FIELD(REALdelegate, attributeCount, 16);
REAL_CHECK_FIELD(REALdelegate, attributes, 24);
static_assert(sizeof(REALclassDefinition) == (kCurrentREALControlVersion >= 11 ? 232 : 200),
              "REALclassDefinition");
REAL_CHECK_FIELD(REALclassDefinition, version, 0);
REAL_CHECK_FIELD(REALclassDefinition, name, 8);
REAL_CHECK_FIELD(REALclassDefinition, superName, 16);
REAL_CHECK_FIELD(REALclassDefinition, dataSize, 24);
REAL_CHECK_FIELD(REALclassDefinition, forSystemUse, 32);
REAL_CHECK_FIELD(REALclassDefinition, constructor, 40);
REAL_CHECK_FIELD(REALclassDefinition, destructor, 48);
REAL_CHECK_FIELD(REALclassDefinition, properties, 56);
REAL_CHECK_FIELD(REALclassDefinition, propertyCount, 64);
REAL_CHECK_FIELD(REALclassDefinition, methods, 72);
REAL_CHECK_FIELD(REALclassDefinition, methodCount, 80);
REAL_CHECK_FIELD(REALclassDefinition, events, 88);
REAL_CHECK_FIELD(REALclassDefinition, eventCount, 96);
REAL_CHECK_FIELD(REALclassDefinition, eventInstances, 104);
REAL_CHECK_FIELD(REALclassDefinition, eventInstanceCount, 112);
REAL_CHECK_FIELD(REALclassDefinition, interfaces, 120);
REAL_CHECK_FIELD(REALclassDefinition, attributes, 128);
REAL_CHECK_FIELD(REALclassDefinition, attributeCount, 136);
REAL_CHECK_FIELD(REALclassDefinition, constants, 144);
REAL_CHECK_FIELD(REALclassDefinition, constantCount, 152);
REAL_CHECK_FIELD(REALclassDefinition, mFlags, 160);
REAL_CHECK_FIELD(REALclassDefinition, sharedProperties, 168);
REAL_CHECK_FIELD(REALclassDefinition, sharedPropertyCount, 176);
REAL_CHECK_FIELD(REALclassDefinition, sharedMethods, 184);
REAL_CHECK_FIELD(REALclassDefinition, sharedMethodCount, 192);
#if kCurrentREALControlVersion >= 11
REAL_CHECK_FIELD(REALclassDefinition, delegates, 200);
REAL_CHECK_FIELD(REALclassDefinition, delegateCount, 208);
REAL_CHECK_FIELD(REALclassDefinition, enums, 216);
REAL_CHECK_FIELD(REALclassDefinition, enumCount, 224);
#endif
static_assert(sizeof(REALinterfaceDefinition) == 48, "REALinterfaceDefinition");
REAL_CHECK_FIELD(REALinterfaceDefinition, name, 8);
REAL_CHECK_FIELD(REALinterfaceDefinition, methods, 16);
REAL_CHECK_FIELD(REALinterfaceDefinition, methodCount, 24);
REAL_CHECK_FIELD(REALinterfaceDefinition, attributes, 32);
REAL_CHECK_FIELD(REALinterfaceDefinition, attributeCount, 40);
static_assert(sizeof(REALmoduleDefinition) == (kCurrentREALControlVersion >= 15   ? 216
                                               : kCurrentREALControlVersion >= 14 ? 200
                                               : kCurrentREALControlVersion >= 13 ? 192
                                               : kCurrentREALControlVersion >= 11 ? 128
                                                                                  : 112),
              "REALmoduleDefinition");
REAL_CHECK_FIELD(REALmoduleDefinition, name, 8);
REAL_CHECK_FIELD(REALmoduleDefinition, methods, 16);
REAL_CHECK_FIELD(REALmoduleDefinition, methodCount, 24);
REAL_CHECK_FIELD(REALmoduleDefinition, constants, 32);
REAL_CHECK_FIELD(REALmoduleDefinition, constantCount, 40);
REAL_CHECK_FIELD(REALmoduleDefinition, properties, 48);
REAL_CHECK_FIELD(REALmoduleDefinition, propertyCount, 56);
REAL_CHECK_FIELD(REALmoduleDefinition, structures, 64);
REAL_CHECK_FIELD(REALmoduleDefinition, structureCount, 72);
REAL_CHECK_FIELD(REALmoduleDefinition, enums, 80);
REAL_CHECK_FIELD(REALmoduleDefinition, enumCount, 88);
REAL_CHECK_FIELD(REALmoduleDefinition, attributes, 96);
REAL_CHECK_FIELD(REALmoduleDefinition, attributeCount, 104);
#if kCurrentREALControlVersion >= 11
REAL_CHECK_FIELD(REALmoduleDefinition, delegates, 112);
REAL_CHECK_FIELD(REALmoduleDefinition, delegateCount, 120);
#endif
#if kCurrentREALControlVersion >= 13
REAL_CHECK_FIELD(REALmoduleDefinition, classes, 128);
REAL_CHECK_FIELD(REALmoduleDefinition, interfaces, 144);
REAL_CHECK_FIELD(REALmoduleDefinition, modules, 160);
REAL_CHECK_FIELD(REALmoduleDefinition, controls, 176);
#endif
#if kCurrentREALControlVersion >= 14
REAL_CHECK_FIELD(REALmoduleDefinition, flags, 192);
#endif
#if kCurrentREALControlVersion >= 15
REAL_CHECK_FIELD(REALmoduleDefinition, mobileControls, 200);
REAL_CHECK_FIELD(REALmoduleDefinition, mobileControlCount, 208);
#endif
static_assert(sizeof(REALstringData) == 40, "REALstringData");
REAL_CHECK_FIELD(REALstringData, length, 8);
REAL_CHECK_FIELD(REALstringData, encoding, 16);
REAL_CHECK_FIELD(REALstringData, private1, 24);
REAL_CHECK_FIELD(REALstringData, private2, 32);
static_assert(sizeof(REALtextData) == 24, "REALtextData");
static_assert(sizeof(REALpictureDescription) == 32, "REALpictureDescription");
REAL_CHECK_FIELD(REALpictureDescription, pictureData, 8);
REAL_CHECK_FIELD(REALpictureDescription, width, 16);
REAL_CHECK_FIELD(REALpictureDescription, height, 20);
REAL_CHECK_FIELD(REALpictureDescription, depth, 24);
REAL_CHECK_FIELD(REALpictureDescription, transparent, 28);
#undef REAL_CHECK_FIELD

// ================================================================================================
// 5. Host functions
// ================================================================================================
// Defined by the plugin; called once by REALPluginMain after the version is reported.
extern "C" void PluginEntry(void);

// REALPluginMain (exported by the glue) and the resolver it is given: a host function by name.
typedef void* (*REALresolver)(const char* entryName);

// Each function below is forwarded to the host function named beside it in HostFunctions.def; a
// host without that name answers 0 / nullptr / false. Results marked "new" carry one reference.

// ---- registration and environment
void REALRegisterClass(REALclassDefinition* defn);
void REALRegisterInterface(REALinterfaceDefinition* defn);
void REALRegisterModule(REALmoduleDefinition* defn);
void REALRegisterStructure(REALstructure* defn);
void REALRegisterEnum(REALenum* defn);
void REALRegisterMethod(REALmethodDefinition* defn);  // a global method
bool REALinRuntime(void);
bool REALInDebugMode(void);
double REALGetRBVersion(void);
void REALYieldToRB(void);
RBBoolean REALIsXojoThread(void);
RBBoolean REALIsXojoMainThread(void);
REALobject REALGetProjectFolder(void);  // new FolderItem
RBBoolean REALIsDarkMode(void);
RBBoolean REALUseNativeControlSizes(void);
RBBoolean REALUsesWinUI(void);
// A periodic callback; -1 when the host runs none (a console host without an event loop).
typedef void (*BackgroundTaskProc)(void* data);
int32_t REALRegisterBackgroundTask(BackgroundTaskProc proc, uint32_t period, void* data);
void REALUnregisterBackgroundTask(int32_t id);

// ---- classes and instances
REALclassRef REALGetClassRef(const char* className);
REALobject REALnewInstanceWithClass(REALclassRef classRef);  // new; initializers and Constructor()
REALobject REALnewInstance(REALclassRef classRef);
REALobject REALnewInstance(const char* className);
REALobject REALnewInstanceOfClass(REALclassDefinition* classDefn);  // new; initializers only
void* REALGetClassData(REALobject instance, REALclassDefinition* defn);  // instance + forSystemUse
void* REALGetPluginData(REALobject obj, REALclassRef classRef);
bool REALObjectIsA(REALobject obj, REALclassRef classRef);
void REALLockObject(REALobject obj);
void REALUnlockObject(REALobject obj);
void* REALLoadObjectMethod(REALobject object, const char* prototype);
void* REALLoadFrameworkMethod(const char* prototype);
void* REALLoadGlobalMethod(const char* module, const char* prototype);
void* REALLoadSharedMethod(REALclassRef classRef, const char* prototype);
REALproc REALInterfaceRoutine(REALobject obj, const char* interfaceName, const char* methodName);
void* REALGetEventInstance(REALcontrolInstance instance, REALevent* event);  // handler or nullptr
void* REALGetDelegateInvoker(REALobject delegate);

// ---- exceptions
void REALRaiseException(REALobject exception);  // the caller keeps (and releases) its reference
REALobject REALCallFunctionWithExceptionHandler(void (*callback)(void*), void* userData);

// ---- strings
REALstring REALBuildStringWithEncoding(const char* contents, int byteCount, uint32_t encoding);  // new
REALstring REALBuildString(const char* contents, int byteCount, uint32_t encoding);               // new
REALstring REALBuildString(const char* contents, int byteCount);  // new, no encoding
bool REALGetStringData(REALstring str, uint32_t encoding, REALstringData* outData);
void REALDisposeStringData(REALstringData* data);
void* REALGetStringContents(REALstring str, size_t* numBytes);  // borrowed stored bytes
size_t REALStringLength(REALstring str);
const char* REALCString(REALstring str);  // borrowed, NUL-terminated
const unsigned char* REALPString(REALstring str);  // borrowed, a length byte first (at most 255)
void REALStripAmpersands(REALstring* ioString);  // replaces the string: "&&" stays "&", a lone "&" goes
uint32_t REALGetStringEncoding(REALstring str);
REALstring REALConvertString(REALstring str, uint32_t encoding);  // new
void REALSetStringEncoding(REALstring str, uint32_t encoding);
uint32_t REALGetSystemTextEncoding(void);
uint32_t REALWin32CodePageToEncoding(uint32_t codePage);
RBInteger REALCompareStrings(REALstring str1, REALstring str2);
REALstring REALAddStrings(REALstring str1, REALstring str2);  // new
void REALLockString(REALstring str);
void REALUnlockString(REALstring str);
uint32_t REALstringToOSType(REALstring id);

// ---- variants (each new)
REALobject REALNewVariantString(REALstring value);
REALobject REALNewVariantInt32(int32_t value);
REALobject REALNewVariantInteger(RBInteger value);
REALobject REALNewVariantDouble(double value);
REALobject REALNewVariantBoolean(bool value);
REALobject REALNewVariantColor(RBColor value);
REALobject REALNewVariantPtr(void* value);
REALobject REALNewVariantCString(const char* value);
REALobject REALNewVariantWString(const wchar_t* value);
REALobject REALNewVariantPString(const unsigned char* value);
REALobject REALNewVariantOSType(uint32_t value);
REALobject REALNewVariantUInt32(uint32_t value);
REALobject REALNewVariantInt64(RBInt64 value);
REALobject REALNewVariantUInt64(RBUInt64 value);
REALobject REALNewVariantSingle(float value);
REALobject REALNewVariantCurrency(REALcurrency value);

// ---- arrays: one-dimensional, indexes 0..bounds (bounds -1: empty)
REALarray REALCreateArray(REALArrayType type, RBInteger bounds);  // new
RBInteger REALGetArrayUBound(void* array);
// REALGetArrayValue<T>, REALSetArrayValue<T>, REALInsertArrayValue<T> for each element type:
#define REAL_ARRAY_ACCESSORS(Suffix, CType)                                      \
    void REALGetArrayValue##Suffix(REALarray arr, RBInteger index, CType* value); \
    void REALSetArrayValue##Suffix(REALarray arr, RBInteger index, CType value);  \
    void REALInsertArrayValue##Suffix(REALarray arr, RBInteger index, CType value);
REAL_ARRAY_ACCESSORS(Integer, RBInteger)
REAL_ARRAY_ACCESSORS(UInteger, RBUInteger)
REAL_ARRAY_ACCESSORS(Int8, char)
REAL_ARRAY_ACCESSORS(Int16, int16_t)
REAL_ARRAY_ACCESSORS(Int32, int32_t)
REAL_ARRAY_ACCESSORS(Int64, RBInt64)
REAL_ARRAY_ACCESSORS(UInt8, unsigned char)
REAL_ARRAY_ACCESSORS(UInt16, uint16_t)
REAL_ARRAY_ACCESSORS(UInt32, uint32_t)
REAL_ARRAY_ACCESSORS(UInt64, RBUInt64)
REAL_ARRAY_ACCESSORS(Single, float)
REAL_ARRAY_ACCESSORS(Double, double)
REAL_ARRAY_ACCESSORS(Boolean, bool)
REAL_ARRAY_ACCESSORS(Color, RBColor)
REAL_ARRAY_ACCESSORS(Currency, REALcurrency)
REAL_ARRAY_ACCESSORS(String, REALstring)
REAL_ARRAY_ACCESSORS(Object, REALobject)
REAL_ARRAY_ACCESSORS(Ptr, void*)
#undef REAL_ARRAY_ACCESSORS

// ---- properties by name: false for nil, an unknown property or a type that does not match
bool REALGetPropValueInt32(REALobject object, const char* propName, int32_t* outValue);
bool REALGetPropValueInteger(REALobject object, const char* propName, RBInteger* outValue);
bool REALGetPropValueUInteger(REALobject object, const char* propName, RBUInteger* outValue);
bool REALGetPropValueInt8(REALobject object, const char* name, char* value);
bool REALGetPropValueUInt8(REALobject object, const char* name, unsigned char* value);
bool REALGetPropValueInt16(REALobject object, const char* name, int16_t* value);
bool REALGetPropValueUInt16(REALobject object, const char* name, uint16_t* value);
bool REALGetPropValueUInt32(REALobject object, const char* name, uint32_t* value);
bool REALGetPropValueInt64(REALobject object, const char* name, RBInt64* value);
bool REALGetPropValueUInt64(REALobject object, const char* name, RBUInt64* value);
bool REALGetPropValueSingle(REALobject object, const char* name, float* value);
bool REALGetPropValueDouble(REALobject object, const char* propName, double* outValue);
bool REALGetPropValueBoolean(REALobject object, const char* propName, bool* outValue);
bool REALGetPropValueColor(REALobject object, const char* name, RBColor* outValue);
bool REALGetPropValueCurrency(REALobject object, const char* propName, REALcurrency* outValue);
bool REALGetPropValueString(REALobject object, const char* propName, REALstring* outValue);  // new
bool REALGetPropValueObject(REALobject object, const char* propName, REALobject* outValue);  // new
bool REALGetPropValuePtr(REALobject object, const char* propName, void** outValue);
bool REALGetPropValueCString(REALobject object, const char* propName, const char** outValue);
bool REALGetPropValueWString(REALobject object, const char* propName, const wchar_t** outValue);
bool REALGetPropValuePString(REALobject object, const char* propName, const unsigned char** outValue);
bool REALSetPropValueInt32(REALobject object, const char* propName, int32_t value);
bool REALSetPropValueInteger(REALobject object, const char* propName, RBInteger value);
bool REALSetPropValueUInteger(REALobject object, const char* propName, RBUInteger value);
bool REALSetPropValueInt8(REALobject object, const char* propName, char value);
bool REALSetPropValueUInt8(REALobject object, const char* propName, unsigned char value);
bool REALSetPropValueInt16(REALobject object, const char* propName, int16_t value);
bool REALSetPropValueUInt16(REALobject object, const char* propName, uint16_t value);
bool REALSetPropValueUInt32(REALobject object, const char* propName, uint32_t value);
bool REALSetPropValueInt64(REALobject object, const char* propName, RBInt64 value);
bool REALSetPropValueUInt64(REALobject object, const char* propName, RBUInt64 value);
bool REALSetPropValueSingle(REALobject object, const char* propName, float value);
bool REALSetPropValueDouble(REALobject object, const char* propName, double value);
bool REALSetPropValueBoolean(REALobject object, const char* propName, bool value);
bool REALSetPropValueColor(REALobject object, const char* name, RBColor value);
bool REALSetPropValueCurrency(REALobject object, const char* propName, REALcurrency value);
bool REALSetPropValueString(REALobject object, const char* propName, REALstring value);
bool REALSetPropValueObject(REALobject object, const char* propName, REALobject value);
bool REALSetPropValuePtr(REALobject object, const char* propName, void* value);
bool REALSetPropValueCString(REALobject object, const char* propName, const char* value);
bool REALSetPropValueWString(REALobject object, const char* propName, const wchar_t* value);
bool REALSetPropValuePString(REALobject object, const char* propName, const unsigned char* value);

// ---- memory blocks and folder items (older direct entries)
REALmemoryBlock REALNewMemoryBlock(int bytes);  // new
void* REALMemoryBlockGetPtr(REALmemoryBlock memBlock);
RBInteger REALMemoryBlockGetSize(REALmemoryBlock memBlock);
REALmemoryBlock REALPtrToMemoryBlock(void* data);  // new, size unknown
REALfolderItem REALFolderItemFromPath(const char* path);  // new
REALstring REALpathFromFolderItem(REALfolderItem item);  // new

// ---- pictures
REALpicture REALBuildPictureFromPictureDescription(REALpictureDescription* description, bool bPassOwnership);
REALpicture REALBuildPictureFromBuffer(uint32_t width, uint32_t height, RBPixelType pixelType, void* buffer,
                                       uint32_t rowBytes);
bool REALLockPictureDescription(REALpicture pic, REALpictureDescription* description, uint32_t picType);
void REALLockPictureDescription(REALobject pic, REALpictureDescription* description);
void REALLockPictureDescriptionWithNativeType(REALpicture pic, REALpictureDescription* description);
void REALUnlockPictureDescription(REALpicture pic);
RBInteger REALGetPictureType(REALpicture pic);
REALpicture REALNewPicture(RBInteger width, RBInteger height, RBInteger depth);  // new
