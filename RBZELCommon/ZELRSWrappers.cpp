// Conversions between host values (strings, memory blocks, variants, dates, folder items) and
// framework values. Host methods and properties are found by name at run time; a missing one ends
// the conversion at that step, and nothing here raises or throws.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>

#include "RSZEL.h"

namespace ZEL {
namespace ZELRSTUDIO {

namespace {

// Text moving between host strings and ZELCString is UTF-8 throughout.
constexpr std::uint32_t kUTF8 = kREALTextEncodingUTF8;

// Looks up a global framework function by its exact declaration and answers nil when the host has
// none, so every caller tests the pointer before calling it.
template <typename Function>
Function frameworkMethod(const char* declaration) {
    return reinterpret_cast<Function>(REALLoadFrameworkMethod(declaration));
}

// The string's bytes in `encoding`, handed to `use(bytes, length)`; false when they cannot be had.
template <typename Use>
bool withStringBytes(REALstring string, std::uint32_t encoding, Use&& use) {
    if (string == nullptr) return false;
    REALstringData data{};
    // Fails when the string cannot be rendered in `encoding`; `use` is then never called and there
    // is nothing to dispose.
    if (!REALGetStringData(string, encoding, &data)) return false;
    use(data.data, static_cast<std::uint64_t>(data.length));
    // The bytes handed to `use` die here, so `use` must copy anything it keeps.
    REALDisposeStringData(&data);
    return true;
}

// A memory block's properties are asked only of memory blocks: another instance passed in its
// place may have a property of that name and another type.
bool isMemoryBlock(REALobject object) {
    return object != nullptr && REALObjectIsA(object, ZELRSPluginUtils::classReferenceForName("MemoryBlock"));
}

// Answers nil only for a nil object or a missing property. Otherwise it answers a new ZELCString
// owned by the caller, empty when the value is not convertible to UTF-8, and releases the
// property's string reference.
ZELCString* stringProperty(REALobject object, const char* name) {
    REALstring value = nullptr;
    if (object == nullptr || !REALGetPropValueString(object, name, &value)) return nullptr;
    ZELCString* text = ZELRSPluginUtils::realStringToZELCString(value);
    REALUnlockString(value);
    return text;
}

}  // namespace

// ---- strings ----------------------------------------------------------------------------------

ZELRawData* ZELRSPluginUtils::realStringToBuffer(REALstring string, std::uint32_t encoding) {
    // Nil means the bytes could not be had. An empty string still yields an empty buffer, so
    // callers can tell a failed conversion from empty text.
    ZELRawData* buffer = nullptr;
    withStringBytes(string, encoding, [&](const void* bytes, std::uint64_t length) {
        buffer = new ZELRawData();
        if (length > 0) buffer->allocWithData(bytes, length);
    });
    return buffer;
}

REALstring ZELRSPluginUtils::buildString(const void* bytes, std::uint64_t length, std::uint32_t encoding) {
    // Nil bytes or a length past INT_MAX (2^31 - 1) fall back to length 0. For example, a 3 GB
    // buffer becomes an empty host string rather than a truncated one.
    if (bytes == nullptr || length > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) length = 0;
    return REALBuildStringWithEncoding(static_cast<const char*>(bytes), static_cast<int>(length), encoding);
}

// An empty buffer gives an empty string without an encoding.
REALstring ZELRSPluginUtils::bufferToRealString(const ZELRawData& buffer, std::uint32_t encoding) {
    if (buffer.isEmpty() || buffer.data() == nullptr) return buildString(nullptr, 0, kREALTextEncodingUnknown);
    return buildString(buffer.data(), buffer.length(), encoding);
}

// A nil string or a failed UTF-8 conversion gives an empty ZELCString rather than nil, so the
// caller always owns an object.
ZELCString* ZELRSPluginUtils::realStringToZELCString(REALstring string) {
    ZELCString* text = nullptr;
    withStringBytes(string, kUTF8, [&](const void* bytes, std::uint64_t length) {
        text = new ZELCString(bytes, length, false);
    });
    return text != nullptr ? text : new ZELCString();
}

// Takes the first byte of the UTF-8 form, so a character written with several bytes yields only
// its lead byte: "é" gives 0xC3. A nil, empty or unconvertible string gives 0.
char ZELRSPluginUtils::realStringToChar(REALstring string) {
    char first = 0;
    withStringBytes(string, kUTF8, [&](const void* bytes, std::uint64_t length) {
        if (length > 0) first = static_cast<const char*>(bytes)[0];
    });
    return first;
}

REALstring ZELRSPluginUtils::charToRealString(char character) {
    auto chr = frameworkMethod<REALstring (*)(RBInteger)>("Chr(char as integer) as string");
    // Going through unsigned char keeps bytes above 127 from becoming negative codes: char -1 is
    // passed as 255. An empty string is answered when Chr is missing.
    return chr != nullptr ? chr(static_cast<unsigned char>(character)) : buildString(nullptr, 0, kREALTextEncodingUnknown);
}

// ---- memory blocks ----------------------------------------------------------------------------

REALmemoryBlock ZELRSPluginUtils::createMemoryBlock(std::uint64_t size, const void* source, bool wrap) {
    // With `wrap`, `size` is ignored and the block refers to the caller's bytes without copying
    // them, so those bytes must outlive the block.
    if (wrap) return wrapBytesToMemoryBlock(const_cast<void*>(source));
    // A host block's size is an Integer: bytes beyond its largest value have no block to go to.
    if (size == 0 || size > static_cast<std::uint64_t>(std::numeric_limits<RBInteger>::max())) return nullptr;
    // A zero size is also answered with nil.
    REALmemoryBlock block = ZELRSPluginUtils::newInstanceOf("MemoryBlock");
    if (block == nullptr) return nullptr;
    auto construct = loadObjectMethod<void (*)(REALobject, RBInteger)>(block, "Constructor(bytes as integer)");
    // Without the constructor, the fresh instance is answered as it is, with nothing copied into
    // it.
    if (construct == nullptr) return block;
    construct(block, static_cast<RBInteger>(size));
    // The size check makes sure the host allocated exactly `size` bytes before memcpy writes that
    // many.
    void* bytes = memoryBlockBytes(block);
    if (bytes == nullptr || memoryBlockSize(block) != size) {  // the host could not hold them
        REALUnlockObject(block);
        return nullptr;
    }
    // A nil source leaves the new bytes as the constructor left them.
    if (source != nullptr) std::memcpy(bytes, source, size);
    return block;
}

// The block is built with zero bytes and then pointed at `bytes` through Operator_Convert(p as
// Ptr). Such a block reads back a size of 0 from memoryBlockSize, so rawDataFromMemoryBlock
// answers nil for it.
REALmemoryBlock ZELRSPluginUtils::wrapBytesToMemoryBlock(void* bytes) {
    if (bytes == nullptr) return nullptr;
    REALmemoryBlock block = ZELRSPluginUtils::newInstanceOf("MemoryBlock");
    if (block == nullptr) return nullptr;
    auto construct = loadObjectMethod<void (*)(REALobject, RBInteger)>(block, "Constructor(bytes as integer)");
    if (construct == nullptr) return block;
    construct(block, 0);
    if (auto refer = loadObjectMethod<void (*)(REALobject, void*)>(block, "Operator_Convert(p as Ptr)")) refer(block, bytes);
    return block;
}

std::uint64_t ZELRSPluginUtils::memoryBlockSize(REALmemoryBlock block) {
    RBInteger size = 0;
    // Anything that is not a memory block, a missing "Size" property and a negative size all read
    // as 0.
    if (!isMemoryBlock(block) || !REALGetPropValueInteger(block, "Size", &size) || size < 0) return 0;
    return static_cast<std::uint64_t>(size);
}

void* ZELRSPluginUtils::memoryBlockBytes(REALmemoryBlock block) {
    if (!isMemoryBlock(block)) return nullptr;
    auto address = loadObjectMethod<void* (*)(REALobject)>(block, "Operator_Convert() as Ptr");
    return address == nullptr ? nullptr : address(block);
}

ZELRawData* ZELRSPluginUtils::rawDataFromMemoryBlock(REALmemoryBlock block, bool wrap) {
    // A size of 0 ends the conversion before any address is taken, so raw data is never built over
    // an unknown length.
    const std::uint64_t size = memoryBlockSize(block);
    if (size == 0) return nullptr;
    void* bytes = memoryBlockBytes(block);
    if (bytes == nullptr) return nullptr;
    // The extent spans the block's own address and its Size, so the raw data covers exactly the
    // block's bytes.
    return new ZELRawData(ZELExtent(reinterpret_cast<std::intptr_t>(bytes), static_cast<std::int64_t>(size)), !wrap);
}

// ---- variants ---------------------------------------------------------------------------------

RBInteger ZELRSPluginUtils::variantType(REALobject variant) {
    // Both this 0 and the answer when VarType is missing match no kVarType constant, so every
    // converter below answers nil for them.
    if (variant == nullptr) return 0;
    auto varType = frameworkMethod<RBInteger (*)(REALobject)>("VarType(v as variant) as integer");
    return varType == nullptr ? 0 : varType(variant);
}

ZELNumber* ZELRSPluginUtils::variantToZELNumber(REALobject variant) {
    // Each host type code selects the typed property to read: a Double variant of 2.5 reports 5,
    // reads DoubleValue and becomes createDouble(2.5). A missing property, and every type without
    // a case such as strings or objects, answers nil.
    switch (variantType(variant)) {
        case kVarTypeInt32: {
            std::int32_t value = 0;
            return REALGetPropValueInt32(variant, "Int32Value", &value) ? ZELNumber::createInteger(value) : nullptr;
        }
        case kVarTypeInt64: {
            RBInt64 value = 0;
            return REALGetPropValueInt64(variant, "Int64Value", &value) ? ZELNumber::createInt64(value) : nullptr;
        }
        case kVarTypeSingle: {
            float value = 0;
            return REALGetPropValueSingle(variant, "SingleValue", &value) ? ZELNumber::createFloat(value) : nullptr;
        }
        case kVarTypeDouble: {
            double value = 0;
            return REALGetPropValueDouble(variant, "DoubleValue", &value) ? ZELNumber::createDouble(value) : nullptr;
        }
        default:
            return nullptr;
    }
}

// Numbers of 32 bits and fewer become 32-bit integer variants, as they read back through
// variantToZELNumber.
REALobject ZELRSPluginUtils::numberToVariant(const ZELNumber& number) {
    // Classes are tested by name in this order. ZELShort 7 becomes an Int32 variant and reads back
    // as createInteger(7), not as a short. Any class not named here, a double for one, becomes a
    // Double variant.
    if (number.isA("ZELInt") || number.isA("ZELLong")) return REALNewVariantInt32(number.longValue());
    if (number.isA("ZELShort")) return REALNewVariantInt32(number.shortValue());
    if (number.isA("ZELChar")) return REALNewVariantInt32(number.charValue());
    if (number.isA("ZELInt64")) return REALNewVariantInt64(number.sint64Value());
    if (number.isA("ZELFloat")) return REALNewVariantSingle(number.floatValue());
    return REALNewVariantDouble(number.doubleValue());
}

ZELCString* ZELRSPluginUtils::variantToZELString(REALobject variant) {
    // Only a variant of string type is read; a number in a variant is not turned into text.
    if (variantType(variant) != kVarTypeString) return nullptr;
    return stringProperty(variant, "StringValue");
}

REALobject ZELRSPluginUtils::stringToVariant(const ZELCString& text) {
    // The new variant is given the string, and the local reference is then released.
    REALstring string = buildString(text.data(), static_cast<std::uint64_t>(text.length()), kUTF8);
    REALobject variant = REALNewVariantString(string);
    REALUnlockString(string);
    return variant;
}

ZELOSType* ZELRSPluginUtils::variantToOsType(REALobject variant) {
    // Only OSType variants (type 23) are read; any other type answers nil.
    if (variantType(variant) != kVarTypeOSType) return nullptr;
    std::uint32_t code = 0;
    return REALGetPropValueUInt32(variant, "OSTypeValue", &code) ? new ZELOSType(code) : nullptr;
}

REALobject ZELRSPluginUtils::ostypeToVariant(const ZELOSType& code) { return REALNewVariantOSType(code.value()); }

// ---- dates ------------------------------------------------------------------------------------

REALobject ZELRSPluginUtils::createDate(double seconds) {
    REALobject date = ZELRSPluginUtils::newInstanceOf("Date");
    // A non-positive `seconds` leaves the date as its constructor set it. The caller owns the
    // returned reference, which is nil when the host has no Date class.
    if (date != nullptr && seconds > 0) REALSetPropValueDouble(date, "TotalSeconds", seconds);
    return date;
}

REALobject ZELRSPluginUtils::createDateWithCTime(std::int32_t secondsSince1970) {
    REALobject date = createDate(0);
    // Times of 0 or less skip the field setting, and the date keeps its constructor's value.
    if (date == nullptr || secondsSince1970 < 1) return date;
    const std::time_t when = secondsSince1970;
    std::tm fields{};
    // The broken-down time is UTC: tm_mon counts from 0 and tm_year from 1900. For example, 86400
    // becomes Month 1, Day 2, Year 1970 at 00:00:00. These fields are written straight into the
    // host date.
    if (gmtime_r(&when, &fields) == nullptr) return date;
    REALSetPropValueInteger(date, "Month", fields.tm_mon + 1);
    REALSetPropValueInteger(date, "Day", fields.tm_mday);
    REALSetPropValueInteger(date, "Year", RBInteger{fields.tm_year} + 1900);
    REALSetPropValueInteger(date, "Hour", fields.tm_hour);
    REALSetPropValueInteger(date, "Minute", fields.tm_min);
    REALSetPropValueInteger(date, "Second", fields.tm_sec);
    return date;
}

double ZELRSPluginUtils::dateTotalSeconds(REALobject date, bool toGMT) {
    double seconds = 0;
    if (date == nullptr || !REALGetPropValueDouble(date, "TotalSeconds", &seconds)) return 0;
    if (toGMT) {
        double offsetHours = 0;
        // GMTOffset is in hours. TotalSeconds 10000 with an offset of 2 answers 10000 - 7200 =
        // 2800. When the offset cannot be read, the seconds are returned unadjusted.
        if (REALGetPropValueDouble(date, "GMTOffset", &offsetHours)) seconds -= offsetHours * 3600;
    }
    return seconds;
}

void ZELRSPluginUtils::dateTotalSeconds(REALobject date, double seconds) {
    // Unlike the getter, the seconds are stored with no GMT adjustment.
    if (date != nullptr) REALSetPropValueDouble(date, "TotalSeconds", seconds);
}

// ---- folder items -----------------------------------------------------------------------------

ZELCString* ZELRSPluginUtils::realFolderitemToSystemPath(REALfolderItem item) {
    if (item == nullptr) return nullptr;
    REALstring path = nullptr;
    if (!REALGetPropValueString(item, "AbsolutePath", &path)) return nullptr;
    ZELCString* text = realStringToZELCString(path);
    // The property's string is released once its text has been copied.
    REALUnlockString(path);
    return text;
}

REALfolderItem ZELRSPluginUtils::systemPathToFolderitem(const ZELCString& path) {
    // An empty path answers nil, and so does a missing Folderitem class.
    if (path.length() <= 0) return nullptr;
    REALfolderItem item = ZELRSPluginUtils::newInstanceOf("Folderitem");
    auto construct = loadObjectMethod<void (*)(REALobject, REALstring, RBInteger)>(
        item, "Constructor(path as String,PathType as Integer)");
    // Without the constructor, the unconstructed instance is still answered.
    if (construct == nullptr) return item;
    REALstring text = buildString(path.data(), static_cast<std::uint64_t>(path.length()), kUTF8);
    // The path is taken as a native file-system path, in UTF-8.
    construct(item, text, kPathTypeNative);
    REALUnlockString(text);
    return item;
}

// ---- other helpers ----------------------------------------------------------------------------

void ZELRSPluginUtils::displayMessage(const char* text) {
    auto msgBox = frameworkMethod<void (*)(REALstring)>("MsgBox(msg as string)");
    // With no MsgBox available, the message is dropped silently. Nil text shows an empty message.
    if (msgBox == nullptr) return;
    REALstring message = buildString(text, text == nullptr ? 0 : std::strlen(text), kUTF8);
    msgBox(message);
    REALUnlockString(message);
}

RBInteger ZELRSPluginUtils::realWindowToNativeWindow(REALobject window) {
    RBInteger handle = 0;
    // Answers the window's "Handle" property, or 0 for a nil window or a missing property.
    return window != nullptr && REALGetPropValueInteger(window, "Handle", &handle) ? handle : 0;
}

REALarray ZELRSPluginUtils::arrayFromContainerOfObjects(ZELContainer<ZELObject*>*& container, bool deleteContainer) {
    // An upper bound of -1 makes an empty array. Otherwise count 3 gives bounds 0..2.
    if (container == nullptr) return REALCreateArray(kTypeObject, -1);
    const auto count = static_cast<RBInteger>(container->count());
    REALarray array = REALCreateArray(kTypeObject, count - 1);
    for (RBInteger i = 0; i < count; ++i) {
        ZELObject* item = container->item(i);
        // Each element wraps a clone, so the host instances own copies and the container's objects
        // stay where they were. A nil item leaves a nil slot.
        REALobject element = item == nullptr ? nullptr : createPluginObject(item->clone(), false);
        REALSetArrayValueObject(array, i, element);
        REALUnlockObject(element);  // the array keeps its own reference
    }
    if (deleteContainer) {
        // The container is deleted only on request, and the caller's pointer is cleared through
        // the reference.
        delete container;
        container = nullptr;
    }
    return array;
}

void ZELRSPluginUtils::debugWriteMessage(const char* mode, const char* format, ...) {
    // Nothing is written outside the host's debugger, nor for a nil mode or format.
    if (!REALInDebugMode() || mode == nullptr || format == nullptr) return;
    REALfolderItem project = REALGetProjectFolder();
    REALstring folderUrl = nullptr;
    if (project == nullptr || !REALGetPropValueString(project, "UrlPath", &folderUrl)) {
        REALUnlockObject(project);
        return;
    }
    static const char kFileName[] = "zelRSPluginDebug.txt";
    REALstring fileName = buildString(kFileName, sizeof kFileName - 1, kUTF8);
    REALstring fileUrl = REALAddStrings(folderUrl, fileName);
    REALfolderItem file = ZELRSPluginUtils::newInstanceOf("Folderitem");
    auto construct = loadObjectMethod<void (*)(REALobject, REALstring, RBInteger)>(
        file, "Constructor(path as String,PathType as Integer)");
    if (construct != nullptr) {
        // The log file is named as a URL under the project folder, then turned into a native path
        // through AbsolutePath for fopen.
        construct(file, fileUrl, kPathTypeURL);
        std::unique_ptr<ZELCString> path(realFolderitemToSystemPath(file));
        if (path != nullptr && path->length() > 0) {
            // `mode` goes straight to fopen ("a" appends). The file is opened, flushed and closed
            // for each message, so earlier lines are on disk even if the program stops later.
            if (std::FILE* log = std::fopen(path->data(), mode)) {
                va_list arguments;
                va_start(arguments, format);
                std::vfprintf(log, format, arguments);
                va_end(arguments);
                std::fflush(log);
                std::fclose(log);
            }
        }
    }
    // Every reference taken above is released on this path too; the early return releases only
    // `project`.
    REALUnlockObject(file);
    REALUnlockString(fileUrl);
    REALUnlockString(fileName);
    REALUnlockString(folderUrl);
    REALUnlockObject(project);
}

}  // namespace ZELRSTUDIO
}  // namespace ZEL
