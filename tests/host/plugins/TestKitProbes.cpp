// TestKitProbes.cpp: the module TKHost, one small function per host operation, used by the host
// tests to exercise every host function from inside a plugin, as the bridge layer will.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "TestKit.h"

namespace testkit {

namespace {

REALstring gHeldString = nullptr;
REALobject gHeldObject = nullptr;

// ---- classes, instances, data blocks -------------------------------------------------------------

bool hasClass(REALstring name) {
    return REALGetClassRef(utf8(name).c_str()) != nullptr;
}
REALobject newByRef(REALstring name) {
    return REALnewInstance(REALGetClassRef(utf8(name).c_str()));
}
REALobject newByName(REALstring name) {
    return REALnewInstance(utf8(name).c_str());
}
bool isA(REALobject object, REALstring name) {
    return REALObjectIsA(object, REALGetClassRef(utf8(name).c_str()));
}

// Where REALGetPluginData puts the named class's block inside the object; -1 for nil.
std::int64_t pluginDataOffset(REALobject object, REALstring name) {
    void* data = REALGetPluginData(object, REALGetClassRef(utf8(name).c_str()));
    return data ? static_cast<char*>(data) - reinterpret_cast<char*>(object) : -1;
}

REALobject retain(REALobject object) {
    REALLockObject(object);
    return object;
}

// Unlocks the held object twice though it holds one reference: the second unlock finds no live
// object (when nobody else holds one).
void releaseHeldTwice() {
    REALUnlockObject(gHeldObject);
    REALUnlockObject(gHeldObject);
    gHeldObject = nullptr;
}

void holdObject(REALobject object) {
    REALLockObject(object);
    REALUnlockObject(gHeldObject);
    gHeldObject = object;
}

void holdString(REALstring string) {
    REALLockString(string);
    REALUnlockString(gHeldString);
    gHeldString = string;
}

void releaseHeld() {
    REALUnlockObject(gHeldObject);
    REALUnlockString(gHeldString);
    gHeldObject = nullptr;
    gHeldString = nullptr;
}

// ---- exceptions ----------------------------------------------------------------------------------

// Raises an instance of the named class with a message, then keeps running: the host must deliver
// the exception after the function returns and drop the result.
RBInteger raiseAndReturn(REALstring className, REALstring message) {
    REALobject exception = REALnewInstance(utf8(className).c_str());
    if (exception) {
        REALSetPropValueString(exception, "Message", message);
        REALRaiseException(exception);
        REALUnlockObject(exception);
    }
    return 42;
}

// ---- memory blocks (methods by declaration) -------------------------------------------------------

REALobject makeBlock(RBInteger size, RBInteger fill) {
    REALobject block = REALnewInstance("MemoryBlock");
    auto construct = reinterpret_cast<void (*)(REALobject, RBInteger)>(
        REALLoadObjectMethod(block, "Constructor(bytes as integer)"));
    auto address =
        reinterpret_cast<void* (*)(REALobject)>(REALLoadObjectMethod(block, "Operator_Convert() as Ptr"));
    if (!construct || !address) return block;
    construct(block, size);
    if (size > 0) std::memset(address(block), static_cast<int>(fill), static_cast<std::size_t>(size));
    return block;
}

REALobject wrapAddress(void* bytes) {
    REALobject block = REALnewInstance("MemoryBlock");
    auto construct = reinterpret_cast<void (*)(REALobject, RBInteger)>(
        REALLoadObjectMethod(block, "Constructor(bytes as integer)"));
    auto referTo = reinterpret_cast<void (*)(REALobject, void*)>(
        REALLoadObjectMethod(block, "Operator_Convert(p as Ptr)"));
    if (construct && referTo) {
        construct(block, 0);
        referTo(block, bytes);
    }
    return block;
}

RBInteger blockSize(REALobject block) {
    RBInteger size = 0;
    return REALGetPropValueInteger(block, "Size", &size) ? size : -999;
}

void* blockAddress(REALobject block) {
    auto address =
        reinterpret_cast<void* (*)(REALobject)>(REALLoadObjectMethod(block, "operator_convert() AS ptr"));
    return address ? address(block) : nullptr;
}

bool hasMethod(REALobject object, REALstring declaration) {
    return REALLoadObjectMethod(object, utf8(declaration).c_str()) != nullptr;
}

// Reads "Size" as a String: the host must refuse (Size is an Integer).
bool readSizeAsString(REALobject block) {
    REALstring size = nullptr;
    const bool read = REALGetPropValueString(block, "Size", &size);
    REALUnlockString(size);
    return read;
}

// ---- strings -------------------------------------------------------------------------------------

REALobject bytesOf(REALstring string, std::uint32_t encoding) {
    REALstringData data;
    if (!REALGetStringData(string, encoding, &data)) return nullptr;
    REALobject block = nullptr;
    if (data.encoding == encoding) {
        block = makeBlock(static_cast<RBInteger>(data.length), 0);
        if (data.length > 0) std::memcpy(blockAddress(block), data.data, data.length);
    }
    REALDisposeStringData(&data);
    return block;
}

REALstring build(REALobject block, std::uint32_t encoding) {
    return REALBuildString(static_cast<const char*>(blockAddress(block)), static_cast<int>(blockSize(block)),
                           encoding);
}

std::uint32_t encodingOf(REALstring string) {
    return REALGetStringEncoding(string);
}
REALstring concat(REALstring a, REALstring b) {
    return REALAddStrings(a, b);
}

// ---- variants ------------------------------------------------------------------------------------

// The VarType codes of the boxing functions probed.
constexpr RBInteger kVarTypeInt32 = 2;
constexpr RBInteger kVarTypeInt64 = 3;
constexpr RBInteger kVarTypeSingle = 4;
constexpr RBInteger kVarTypeDouble = 5;
constexpr RBInteger kVarTypeOSType = 23;

REALobject newVariant(RBInteger type, double value) {
    switch (type) {
        case kVarTypeInt32:
            return REALNewVariantInt32(static_cast<std::int32_t>(value));
        case kVarTypeInt64:
            return REALNewVariantInteger(static_cast<RBInteger>(value));
        case kVarTypeSingle:
            return REALNewVariantSingle(static_cast<float>(value));
        case kVarTypeDouble:
            return REALNewVariantDouble(value);
        case kVarTypeOSType:
            return REALNewVariantOSType(static_cast<std::uint32_t>(value));
        default:
            return nullptr;
    }
}

REALobject newStringVariant(REALstring value) {
    return REALNewVariantString(value);
}

RBInteger varType(REALobject value) {
    auto function = reinterpret_cast<RBInteger (*)(REALobject)>(
        REALLoadFrameworkMethod("VarType(v as variant) as integer"));
    return function ? function(value) : -1;
}

// One of the numeric value properties of a variant, read in its own C type.
double variantNumber(REALobject value, REALstring property) {
    const std::string name = utf8(property);
    if (name == "Int32Value") {
        std::int32_t v = 0;
        return REALGetPropValueInt32(value, "Int32Value", &v) ? v : -1.0;
    }
    if (name == "Int64Value") {
        std::int64_t v = 0;
        return REALGetPropValueInt64(value, "Int64Value", &v) ? static_cast<double>(v) : -1.0;
    }
    if (name == "SingleValue") {
        float v = 0;
        return REALGetPropValueSingle(value, "SingleValue", &v) ? v : -1.0;
    }
    if (name == "OSTypeValue") {
        std::uint32_t v = 0;
        return REALGetPropValueUInt32(value, "OSTypeValue", &v) ? v : -1.0;
    }
    double v = 0;
    return REALGetPropValueDouble(value, name.c_str(), &v) ? v : -1.0;
}

REALstring variantString(REALobject value) {
    REALstring text = nullptr;
    return REALGetPropValueString(value, "StringValue", &text) ? text : REALBuildString("?", 1);
}

REALobject variantObject(REALobject value) {
    REALobject object = nullptr;
    return REALGetPropValueObject(value, "ObjectValue", &object) ? object : nullptr;
}

// ---- arrays --------------------------------------------------------------------------------------

REALarray makeCounters(RBInteger count) {
    REALarray array = REALCreateArray(kTypeObject, count - 1);
    for (RBInteger i = 0; i < count; ++i) {
        REALobject counter = newCounter(i + 1);
        REALSetArrayValueObject(array, i, counter);
        REALUnlockObject(counter);
    }
    return array;
}

REALarray makeStrings(REALstring first, RBInteger count) {
    REALarray array = REALCreateArray(kTypeString, count - 1);
    for (RBInteger i = 0; i < count; ++i) REALSetArrayValueString(array, i, first);
    return array;
}

// Reads an Integer array as Doubles: the host must refuse the element type.
bool readIntegersAsDoubles(REALarray values) {
    constexpr double kUntouched = -0.5;
    double value = kUntouched;
    REALGetArrayValueDouble(values, 0, &value);
    return value != kUntouched;
}

RBInteger arrayUBound(REALarray values) {
    return REALGetArrayUBound(values);
}

// Stores the object and reads it back: true when the array then holds it.
bool storeInArray(REALarray array, RBInteger index, REALobject value) {
    REALSetArrayValueObject(array, index, value);
    REALobject stored = nullptr;
    REALGetArrayValueObject(array, index, &stored);
    REALUnlockObject(stored);
    return stored == value;
}

// ---- properties by name --------------------------------------------------------------------------

RBInteger controlArea(REALobject control) {
    RBInteger width = 0;
    RBInteger height = 0;
    if (!REALGetPropValueInteger(control, "width", &width) || !REALGetPropValueInteger(control, "height", &height)) {
        return -1;
    }
    return width * height;
}

bool setIntegerProperty(REALobject object, REALstring name, RBInteger value) {
    return REALSetPropValueInteger(object, utf8(name).c_str(), value);
}

// ---- dates, folder items, environment -------------------------------------------------------------

// A Date whose fields are set, in the bridge's order, from seconds since 1970 broken down as UTC.
REALobject dateFromCTime(std::int32_t seconds) {
    REALobject date = REALnewInstance("Date");
    if (!date || seconds < 1) return date;
    const std::time_t t = seconds;
    std::tm utc{};
    gmtime_r(&t, &utc);
    REALSetPropValueInteger(date, "Month", utc.tm_mon + 1);
    REALSetPropValueInteger(date, "Day", utc.tm_mday);
    REALSetPropValueInteger(date, "Year", utc.tm_year + 1900);
    REALSetPropValueInteger(date, "Hour", utc.tm_hour);
    REALSetPropValueInteger(date, "Minute", utc.tm_min);
    REALSetPropValueInteger(date, "Second", utc.tm_sec);
    return date;
}

double dateSeconds(REALobject date, bool toGMT) {
    double seconds = 0;
    double offset = 0;
    if (!REALGetPropValueDouble(date, "TotalSeconds", &seconds)) return 0;
    if (toGMT && REALGetPropValueDouble(date, "GMTOffset", &offset)) seconds -= offset * 3600;
    return seconds;
}

REALstring stringProperty(REALobject object, const char* name) {
    REALstring value = nullptr;
    return REALGetPropValueString(object, name, &value) ? value : nullptr;
}

REALstring pathOf(REALobject item) {
    REALstring path = stringProperty(item, "AbsolutePath");
    return path ? path : REALBuildString(nullptr, 0);
}

REALobject itemFor(REALstring path, RBInteger pathType) {
    REALobject item = REALnewInstance("Folderitem");
    auto construct = reinterpret_cast<void (*)(REALobject, REALstring, RBInteger)>(
        REALLoadObjectMethod(item, "Constructor(path as String,PathType as Integer)"));
    if (construct) construct(item, path, pathType);
    return item;
}

// The debug log of the bridge: appends the text to "zelRSPluginDebug.txt" in the project folder,
// only under the debugger. true when written.
bool debugLog(REALstring message) {
    if (!REALInDebugMode()) return false;
    REALobject folder = REALGetProjectFolder();
    REALstring url = stringProperty(folder, "UrlPath");
    REALUnlockObject(folder);
    if (!url) return false;
    REALstring name = REALBuildString("zelRSPluginDebug.txt", 20, kREALTextEncodingUTF8);
    REALstring fileUrl = REALAddStrings(url, name);
    constexpr RBInteger kPathTypeURL = 2;
    REALobject item = itemFor(fileUrl, kPathTypeURL);
    REALUnlockString(url);
    REALUnlockString(name);
    REALUnlockString(fileUrl);
    REALstring path = stringProperty(item, "AbsolutePath");
    REALUnlockObject(item);
    const std::string file = utf8(path);
    REALUnlockString(path);
    FILE* out = file.empty() ? nullptr : std::fopen(file.c_str(), "a");
    if (!out) return false;
    std::fputs(utf8(message).c_str(), out);
    std::fclose(out);
    return true;
}

bool inDebugMode() {
    return REALInDebugMode();
}

REALstring chr(RBInteger code) {
    auto function = reinterpret_cast<REALstring (*)(RBInteger)>(
        REALLoadFrameworkMethod("Chr(char as integer) as string"));
    return function ? function(code) : REALBuildString(nullptr, 0);
}

void msgBox(REALstring text) {
    auto function = reinterpret_cast<void (*)(REALstring)>(REALLoadFrameworkMethod("MsgBox(msg as string)"));
    if (function) function(text);
}

bool hasFrameworkMethod(REALstring declaration) {
    return REALLoadFrameworkMethod(utf8(declaration).c_str()) != nullptr;
}

// ---- pictures ------------------------------------------------------------------------------------

REALobject newPicture(RBInteger width, RBInteger height, RBInteger depth) {
    REALobject picture = REALnewInstance("Picture");
    if (depth == 32) {
        auto construct = reinterpret_cast<void (*)(REALobject, RBInteger, RBInteger)>(
            REALLoadObjectMethod(picture, "Constructor(w as Integer,h as integer)"));
        if (construct) construct(picture, width, height);
    } else {
        auto construct = reinterpret_cast<void (*)(REALobject, RBInteger, RBInteger, RBInteger)>(
            REALLoadObjectMethod(picture, "Constructor(w as Integer,h as integer,depth as integer)"));
        if (construct) construct(picture, width, height, depth);
    }
    return picture;
}

// "width x height x depth" from the picture's description.
REALstring pictureDescription(REALobject picture) {
    REALpictureDescription description;
    if (!REALLockPictureDescription(picture, &description, pictureUnknown)) return text("none");
    const std::string result = std::to_string(description.width) + "x" + std::to_string(description.height) +
                               "x" + std::to_string(description.depth);
    REALUnlockPictureDescription(picture);
    return text(result);
}

REALobject pictureFromBlock(REALobject block) {
    REALobject picture = REALnewInstance("Picture");
    auto fromData = reinterpret_cast<REALobject (*)(REALobject, REALobject)>(
        REALLoadObjectMethod(picture, "FromData(data As MemoryBlock ) As Picture"));
    REALobject result = fromData ? fromData(picture, block) : nullptr;
    REALUnlockObject(picture);
    return result;
}

RBInteger graphicsHandle(REALobject picture, RBInteger type) {
    REALobject graphics = nullptr;
    if (!REALGetPropValueObject(picture, "graphics", &graphics) || !graphics) return 0;
    auto handle = reinterpret_cast<RBInteger (*)(REALobject, RBInteger)>(
        REALLoadObjectMethod(graphics, "Handle(Type as Integer) as Integer"));
    const RBInteger result = handle ? handle(graphics, type) : 0;
    REALUnlockObject(graphics);
    return result;
}

RBInteger windowHandle(REALobject window) {
    RBInteger handle = 0;
    return REALGetPropValueInteger(window, "Handle", &handle) ? handle : 0;
}

REALmethodDefinition kProbes[] = {
    {fn(hasClass), nullptr, "hasClass(name as String) as Boolean", 0},
    {fn(newByRef), nullptr, "newByRef(name as String) as Object", 0},
    {fn(newByName), nullptr, "newByName(name as String) as Object", 0},
    {fn(isA), nullptr, "isA(o as Object, name as String) as Boolean", 0},
    {fn(pluginDataOffset), nullptr, "pluginDataOffset(o as Object, name as String) as Int64", 0},
    {fn(retain), nullptr, "retain(o as Object) as Object", 0},
    {fn(releaseHeldTwice), nullptr, "releaseHeldTwice()", 0},
    {fn(holdObject), nullptr, "holdObject(o as Object)", 0},
    {fn(holdString), nullptr, "holdString(s as String)", 0},
    {fn(releaseHeld), nullptr, "releaseHeld()", 0},
    {fn(raiseAndReturn), nullptr, "raiseAndReturn(className as String, message as String) as Integer", 0},
    {fn(makeBlock), nullptr, "makeBlock(size as Integer, fill as Integer) as MemoryBlock", 0},
    {fn(wrapAddress), nullptr, "wrapAddress(p as Ptr) as MemoryBlock", 0},
    {fn(blockSize), nullptr, "blockSize(mb as MemoryBlock) as Integer", 0},
    {fn(blockAddress), nullptr, "blockAddress(mb as MemoryBlock) as Ptr", 0},
    {fn(hasMethod), nullptr, "hasMethod(o as Object, declaration as String) as Boolean", 0},
    {fn(readSizeAsString), nullptr, "readSizeAsString(mb as MemoryBlock) as Boolean", 0},
    {fn(bytesOf), nullptr, "bytesOf(s as String, encoding as UInt32) as MemoryBlock", 0},
    {fn(build), nullptr, "build(mb as MemoryBlock, encoding as UInt32) as String", 0},
    {fn(encodingOf), nullptr, "encodingOf(s as String) as UInt32", 0},
    {fn(concat), nullptr, "concat(a as String, b as String) as String", 0},
    {fn(newVariant), nullptr, "newVariant(type as Integer, value as Double) as Variant", 0},
    {fn(newStringVariant), nullptr, "newStringVariant(s as String) as Variant", 0},
    {fn(varType), nullptr, "varType(v as Variant) as Integer", 0},
    {fn(variantNumber), nullptr, "variantNumber(v as Variant, property as String) as Double", 0},
    {fn(variantString), nullptr, "variantString(v as Variant) as String", 0},
    {fn(variantObject), nullptr, "variantObject(v as Variant) as Object", 0},
    {fn(makeCounters), nullptr, "makeCounters(count as Integer) as TKCounter()", 0},
    {fn(makeStrings), nullptr, "makeStrings(first as String, count as Integer) as String()", 0},
    {fn(readIntegersAsDoubles), nullptr, "readIntegersAsDoubles(values() as Integer) as Boolean", 0},
    {fn(arrayUBound), nullptr, "arrayUBound(values() as Object) as Integer", 0},
    {fn(storeInArray), nullptr, "storeInArray(values() as Object, index as Integer, value as Object) as Boolean", 0},
    {fn(controlArea), nullptr, "controlArea(c as RectControl) as Integer", 0},
    {fn(setIntegerProperty), nullptr, "setIntegerProperty(o as Object, name as String, value as Integer) as Boolean",
     0},
    {fn(dateFromCTime), nullptr, "dateFromCTime(seconds as Int32) as Date", 0},
    {fn(dateSeconds), nullptr, "dateSeconds(d as Date, toGMT as Boolean) as Double", 0},
    {fn(pathOf), nullptr, "pathOf(f as FolderItem) as String", 0},
    {fn(itemFor), nullptr, "itemFor(path as String, pathType as Integer) as FolderItem", 0},
    {fn(debugLog), nullptr, "debugLog(message as String) as Boolean", 0},
    {fn(inDebugMode), nullptr, "inDebugMode() as Boolean", 0},
    {fn(chr), nullptr, "chr(code as Integer) as String", 0},
    {fn(msgBox), nullptr, "msgBox(text as String)", 0},
    {fn(hasFrameworkMethod), nullptr, "hasFrameworkMethod(declaration as String) as Boolean", 0},
    {fn(newPicture), nullptr, "newPicture(width as Integer, height as Integer, depth as Integer) as Picture", 0},
    {fn(pictureDescription), nullptr, "pictureDescription(p as Picture) as String", 0},
    {fn(pictureFromBlock), nullptr, "pictureFromBlock(mb as MemoryBlock) as Picture", 0},
    {fn(graphicsHandle), nullptr, "graphicsHandle(p as Picture, type as Integer) as Integer", 0},
    {fn(windowHandle), nullptr, "windowHandle(w as Window) as Integer", 0},
};

REALmoduleDefinition TKHostModule = {kCurrentREALControlVersion, "TKHost", kProbes, countOf(kProbes), nullptr, 0};

}  // namespace

REALmoduleDefinition* probesModule() {
    return &TKHostModule;
}

}  // namespace testkit
