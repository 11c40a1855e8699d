// The root class ZELPlgObject with its interface ZELPlgObjectable, and the value classes
// ZELPlgOSType, ZELPlgRange and ZELPlgBuffer.
#include <algorithm>
#include <cmath>
#include <memory>

#include "BaseClasses.h"
#include "ZELRSBinding.h"

namespace ZEL {
namespace ZELRSTUDIO {

namespace {

using Self = REALobject;


bool isPlgObject(REALobject other) {
    return other != nullptr && REALObjectIsA(other, ZELRSPluginUtils::classReferenceForName("ZELPlgObject"));
}

REALstring hostString(const char* text) {
    return ZELRSPluginUtils::buildString(text, std::strlen(text), kREALTextEncodingUTF8);
}

std::unique_ptr<ZELCString> pathOf(REALfolderItem item) {
    return std::unique_ptr<ZELCString>(ZELRSPluginUtils::realFolderitemToSystemPath(item));
}

// ================================================================================================
// ZELPlgObject
// ================================================================================================

RBInteger ZELPlgObjectObjPtrGet(Self self, RBInteger) {
    if (!ZELRSPluginUtils::isPluginObjectValid(self)) return 0;
    return static_cast<RBInteger>(reinterpret_cast<std::uintptr_t>(ZELRSPluginUtils::getZELObjInstance(self)));
}

REALstring ZELPlgObjectUid(Self self) {
    return withNative<ZELObject>(self, [](ZELObject& object) { return hostString(object.uid()); });
}

RBInteger ZELPlgObjectError(Self self) {
    return withNativeOr<ZELObject>(self, RBInteger{invalidPointerErr},
                                   [](ZELObject& object) { return RBInteger{object.error()}; });
}

bool ZELPlgObjectIsValid(Self self) {
    return withNative<ZELObject>(self, [](ZELObject& object) { return object.isValid(); });
}

void ZELPlgObjectDefaultStatus(Self self) {
    withNative<ZELObject>(self, [](ZELObject& object) { object.defaultStatus(); });
    shareKeptMemoryBlock(self, self);  // an emptied buffer lets its block go
}

REALobject ZELPlgObjectClone(Self self) {
    return withNative<ZELObject>(self, [self](ZELObject& object) {
        REALobject copy = wrapNew(object.clone());
        shareKeptMemoryBlock(self, copy);
        return copy;
    });
}

bool ZELPlgObjectEqual(Self self, REALobject other) {
    if (!isPlgObject(other)) return false;
    if (other == self) return true;
    ZELObject* mine = ZELRSPluginUtils::getZELObjInstance(self);
    ZELObject* theirs = ZELRSPluginUtils::getZELObjInstance(other);
    return mine != nullptr && theirs != nullptr && mine->equal(*theirs);
}

void ZELPlgObjectCopy(Self self, REALobject other) {
    if (!isPlgObject(other)) {
        ZELRSPluginUtils::_raiseRSException("TypeMismatchException");
        return;
    }
    ZELObject* mine = ZELRSPluginUtils::getZELObjInstance(self);
    ZELObject* theirs = ZELRSPluginUtils::getZELObjInstance(other);
    if (mine == nullptr || theirs == nullptr) return;
    mine->copy(*theirs);
    shareKeptMemoryBlock(other, self);  // a buffer copied from a view of a block views it too
}

REALmethodDefinition kObjectableMethods[] = {
    interfaceMethod("uid() as string"),
    interfaceMethod("error() as integer"),
    interfaceMethod("isValid() as boolean"),
    interfaceMethod("defaultStatus()"),
    interfaceMethod("clone() as ZELPlgObjectable"),
    interfaceMethod("copy(other as ZELPlgObjectable)"),
    interfaceMethod("equal(other as ZELPlgObjectable) as boolean"),
};

REALproperty kObjectProperties[] = {
    property("objPtr", "integer", bound(ZELPlgObjectObjPtrGet), nullptr, 0),
};

REALmethodDefinition kObjectMethods[] = {
    method(bound(ZELPlgObjectUid),           "uid() as string"),
    method(bound(ZELPlgObjectError),         "error() as integer"),
    method(bound(ZELPlgObjectIsValid),       "isValid() as boolean"),
    method(bound(ZELPlgObjectDefaultStatus), "defaultStatus()"),
    method(bound(ZELPlgObjectClone),         "clone() as ZELPlgObjectable"),
    method(bound(ZELPlgObjectCopy),          "copy(other as ZELPlgObjectable)"),
    method(bound(ZELPlgObjectEqual),         "equal(other as ZELPlgObjectable) as boolean"),
};

// ================================================================================================
// ZELPlgOSType
// ================================================================================================

RBInteger ZELPlgOSTypeCodeGet(Self self, RBInteger) {
    return withNative<ZELOSType>(self, [](ZELOSType& code) { return RBInteger{code.value()}; });
}

// A code from a host Integer: 0 to 2^32 - 1, or its signed 32-bit form (-2^31 to -1, as a 32-bit
// host gives a code with the top bit set); values beyond either end saturate there.
std::uint32_t codeOf(RBInteger value) {
    if (value < 0) return static_cast<std::uint32_t>(saturated<std::int32_t>(value));
    return saturated<std::uint32_t>(value);
}

void ZELPlgOSTypeCodeSet(Self self, RBInteger, RBInteger value) {
    withNative<ZELOSType>(self, [value](ZELOSType& code) { code.value(codeOf(value)); });
}

// The text keeps all four bytes of the code, zero bytes included, so that it reads back as the code.
REALstring ZELPlgOSTypeTextGet(Self self, RBInteger) {
    return withNative<ZELOSType>(self, [](ZELOSType& code) {
        return ZELRSPluginUtils::buildString(code.stringValue(), code.textLength(), kREALTextEncodingUTF8);
    });
}

void setOSTypeText(ZELOSType& code, REALstring text) {
    std::unique_ptr<ZELCString> converted(ZELRSPluginUtils::realStringToZELCString(text));
    code.stringValue(converted->data() != nullptr ? converted->data() : "",  // an empty text has no bytes
                     static_cast<std::size_t>(converted->length()));
}

void ZELPlgOSTypeTextSet(Self self, RBInteger, REALstring text) {
    withNative<ZELOSType>(self, [text](ZELOSType& code) { setOSTypeText(code, text); });
}

void ZELPlgOSTypeConstructor(Self self) { attachNative(self, new ZELOSType()); }

void ZELPlgOSTypeConstructorCode(Self self, RBInteger code) {
    attachNative(self, new ZELOSType(codeOf(code)));
}

void ZELPlgOSTypeConstructorText(Self self, REALstring text) {
    auto* code = new ZELOSType();
    setOSTypeText(*code, text);
    attachNative(self, code);
}

RBInteger ZELPlgOSTypeConvertInteger(Self self) { return ZELPlgOSTypeCodeGet(self, 0); }

REALstring ZELPlgOSTypeConvertString(Self self) { return ZELPlgOSTypeTextGet(self, 0); }

REALobject ZELPlgOSTypeSwap(Self self) {
    ZELOSType* code = nativeOf<ZELOSType>(self);
    return wrapNew(code != nullptr ? code->swap() : new ZELOSType());
}

REALproperty kOSTypeProperties[] = {
    property("osType", "integer",     bound(ZELPlgOSTypeCodeGet), bound(ZELPlgOSTypeCodeSet), 0),
    property("stringValue", "string", bound(ZELPlgOSTypeTextGet), bound(ZELPlgOSTypeTextSet), 0),
};

REALmethodDefinition kOSTypeMethods[] = {
    method(bound(ZELPlgOSTypeConstructor),     "Constructor()"),
    method(bound(copyConstructor<ZELOSType>), "Constructor(other as ZELPlgOSType)"),
    method(bound(ZELPlgOSTypeConstructorCode), "Constructor(ostype as integer)"),
    method(bound(ZELPlgOSTypeConstructorText), "Constructor(ostype as string)"),
    method(bound(ZELPlgOSTypeConvertInteger),  "Operator_Convert() as integer"),
    method(bound(ZELPlgOSTypeConvertString),   "Operator_Convert() as string"),
    method(bound(ZELPlgOSTypeSwap),            "swap() as ZELPlgOSType"),
};

// ================================================================================================
// ZELPlgRange
// ================================================================================================

enum RangeProperty : std::int32_t { kCenter = 0, kMin = 1, kMax = 2, kLength = 3 };

// A range with a NaN end holds nothing.
bool ZELPlgRangeEmptyGet(Self self, RBInteger) {
    return withNative<ZELRSNumericalRange>(self, [](ZELRSNumericalRange& r) { return !(r.min() < r.max()); });
}

// Halfway from min to max; where the length overflows, from the halves of the ends.
double rangeCenter(const ZELRSNumericalRange& r) {
    const double length = r.max() - r.min();
    return std::isinf(length) && std::isfinite(r.min()) && std::isfinite(r.max()) ? r.min() / 2 + r.max() / 2
                                                                                   : length / 2 + r.min();
}

double ZELPlgRangeGet(Self self, RBInteger param) {
    return withNative<ZELRSNumericalRange>(self, [param](ZELRSNumericalRange& r) {
        switch (param) {
            case kCenter: return rangeCenter(r);
            case kMin: return r.min();
            case kMax: return r.max();
            default: return r.max() - r.min();
        }
    });
}

void ZELPlgRangeSet(Self self, RBInteger param, double value) {
    withNative<ZELRSNumericalRange>(self, [param, value](ZELRSNumericalRange& r) {
        if (param == kMin)
            r.min(value);
        else if (param == kMax)
            r.max(value);
    });
}

void ZELPlgRangeConstructor(Self self) { attachNative(self, new ZELRSNumericalRange()); }

void ZELPlgRangeConstructorBounds(Self self, double startValue, double endValue) {
    attachNative(self, new ZELRSNumericalRange(startValue, endValue));
}

// Values outside the range are brought to its nearer end.
double ZELPlgRangeClampValue(Self self, double value) {
    return withNativeOr<ZELRSNumericalRange>(self, value, [value](ZELRSNumericalRange& r) {
        if (value > r.max()) return r.max();
        if (value < r.min()) return r.min();
        return value;
    });
}

RBInteger ZELPlgRangeCompare(Self self, REALobject rhs) {
    ZELRSNumericalRange* a = nativeOf<ZELRSNumericalRange>(self);
    ZELRSNumericalRange* b = nativeOf<ZELRSNumericalRange>(rhs);
    if (a == b) return 0;
    if (a == nullptr) return -1;
    if (b == nullptr) return 1;
    if (b->min() > a->min() && a->max() > b->max()) return 1;
    if (a->min() == b->min() && a->max() == b->max()) return 0;
    return -1;
}

bool isFinite(const ZELRSNumericalRange& r) { return std::isfinite(r.min()) && std::isfinite(r.max()); }

// A new host range of the bounds; nil when the bounds are out of order or NaN (the clone path
// refuses an invalid range), and when arithmetic on finite ranges overflowed.
REALobject newRange(double min, double max, bool ofFiniteRanges) {
    if (ofFiniteRanges && !(std::isfinite(min) && std::isfinite(max))) return nullptr;
    return wrapNew(ZELRSNumericalRange(min, max).clone());
}

REALobject cloneRange(const ZELRSNumericalRange* range) { return range == nullptr ? nullptr : wrapNew(range->clone()); }

REALobject ZELPlgRangeAdd(Self self, REALobject rhs) {
    ZELRSNumericalRange* a = nativeOf<ZELRSNumericalRange>(self);
    ZELRSNumericalRange* b = nativeOf<ZELRSNumericalRange>(rhs);
    if (a == nullptr || b == nullptr) return cloneRange(a != nullptr ? a : b);
    return newRange(a->min() + b->min(), a->max() + b->max(), isFinite(*a) && isFinite(*b));
}

REALobject ZELPlgRangeSubtract(Self self, REALobject rhs) {
    ZELRSNumericalRange* a = nativeOf<ZELRSNumericalRange>(self);
    ZELRSNumericalRange* b = nativeOf<ZELRSNumericalRange>(rhs);
    if (b == nullptr) return cloneRange(a);
    if (a == nullptr) return newRange(-b->max(), -b->min(), isFinite(*b));  // 0 minus the range
    return newRange(a->min() - b->max(), a->max() - b->min(), isFinite(*a) && isFinite(*b));
}

REALobject ZELPlgRangeMultiply(Self self, REALobject rhs) {
    ZELRSNumericalRange* a = nativeOf<ZELRSNumericalRange>(self);
    ZELRSNumericalRange* b = nativeOf<ZELRSNumericalRange>(rhs);
    if (a == nullptr || b == nullptr) return nullptr;
    const double products[] = {a->min() * b->min(), a->min() * b->max(), b->min() * a->max(), a->max() * b->max()};
    const auto [low, high] = std::minmax_element(std::begin(products), std::end(products));
    return newRange(*low, *high, isFinite(*a) && isFinite(*b));
}

REALproperty kRangeProperties[] = {
    property("empty", "boolean", bound(ZELPlgRangeEmptyGet), nullptr, 0),
    property("center", "double", bound(ZELPlgRangeGet), nullptr, kCenter),
    property("min", "double",    bound(ZELPlgRangeGet), bound(ZELPlgRangeSet), kMin),
    property("max", "double",    bound(ZELPlgRangeGet), bound(ZELPlgRangeSet), kMax),
    property("length", "double", bound(ZELPlgRangeGet), nullptr, kLength),
};

REALmethodDefinition kRangeMethods[] = {
    method(bound(ZELPlgRangeConstructor),       "Constructor()"),
    method(bound(copyConstructor<ZELRSNumericalRange>), "Constructor(other as ZELPlgRange)"),
    method(bound(ZELPlgRangeConstructorBounds), "Constructor(startValue as double,endValue as double)"),
    method(bound(ZELPlgRangeClampValue),        "clampValue(value as double) as double"),
    method(bound(ZELPlgRangeCompare),           "Operator_Compare(rhs as ZELPlgRange) as integer"),
    method(bound(ZELPlgRangeAdd),               "Operator_Add(rhs as ZELPlgRange) as ZELPlgRange"),
    method(bound(ZELPlgRangeSubtract),          "Operator_Subtract(rhs as ZELPlgRange) as ZELPlgRange"),
    method(bound(ZELPlgRangeMultiply),          "Operator_Multiply(rhs as ZELPlgRange) as ZELPlgRange"),
};

// ================================================================================================
// ZELPlgBuffer
// ================================================================================================

// The buffer class's own data block: the host memory block whose bytes the buffer refers to,
// locked for as long as the buffer may use them.
struct ZELPlgBufferData {
    REALmemoryBlock keptBlock;
};

ZELPlgBufferData* bufferData(REALobject instance) {
    if (instance == nullptr || !REALObjectIsA(instance, ZELRSPluginUtils::classReferenceForName("ZELPlgBuffer")))
        return nullptr;
    return static_cast<ZELPlgBufferData*>(REALGetClassData(instance, &ZELPlgBuffer));
}

void keepMemoryBlock(REALobject self, REALmemoryBlock block) {
    ZELPlgBufferData* data = bufferData(self);
    if (data == nullptr || data->keptBlock == block) return;
    REALLockObject(block);
    REALUnlockObject(data->keptBlock);
    data->keptBlock = block;
}

// Releases the kept block once the native buffer no longer refers to foreign bytes.
void releaseUnusedMemoryBlock(REALobject self) {
    ZELPlgBufferData* data = bufferData(self);
    if (data == nullptr || data->keptBlock == nullptr) return;
    const ZELRawData* buffer = nativeOf<ZELRawData>(self);
    if (buffer != nullptr && !buffer->dataOwner() && !buffer->isEmpty()) return;
    REALUnlockObject(data->keptBlock);
    data->keptBlock = nullptr;
}

void ZELPlgBufferDtr(Self self) {
    if (ZELPlgBufferData* data = bufferData(self)) {
        REALUnlockObject(data->keptBlock);
        data->keptBlock = nullptr;
    }
}

std::uint64_t ZELPlgBufferSizeGet(Self self, RBInteger) {
    return withNative<ZELRawData>(self, [](ZELRawData& buffer) { return buffer.length(); });
}

void ZELPlgBufferSizeSet(Self self, RBInteger, std::uint64_t size) {
    withNative<ZELRawData>(self, [size](ZELRawData& buffer) { buffer.resize(size); });
    releaseUnusedMemoryBlock(self);
}

REALobject ZELPlgBufferPtrGet(Self self, RBInteger) {
    return withNative<ZELRawData>(
        self, [](ZELRawData& buffer) { return ZELRSPluginUtils::wrapBytesToMemoryBlock(buffer.data()); });
}

void ZELPlgBufferPtrSet(Self self, RBInteger, REALobject block) {
    ZELRawData* buffer = nativeOf<ZELRawData>(self);
    if (buffer == nullptr) return;
    void* bytes = ZELRSPluginUtils::memoryBlockBytes(block);
    buffer->wrapData(bytes, bytes != nullptr ? ZELRSPluginUtils::memoryBlockSize(block) : 0, false);  // no bytes, no length
    if (!buffer->isEmpty()) keepMemoryBlock(self, block);
    releaseUnusedMemoryBlock(self);
}

RBInteger ZELPlgBufferChecksumGet(Self self, RBInteger) {
    return withNative<ZELRawData>(self, [](ZELRawData& buffer) { return RBInteger{buffer.checkSum()}; });
}

void ZELPlgBufferConstructorSize(Self self, std::uint64_t size) { attachNative(self, new ZELRawData(size)); }

void ZELPlgBufferConstructorCopy(Self self, REALobject other) {
    copyConstructor<ZELRawData>(self, other);
    shareKeptMemoryBlock(other, self);
}

void ZELPlgBufferConstructorBlock(Self self, REALobject block, bool copyBytes) {
    ZELRawData* buffer = ZELRSPluginUtils::rawDataFromMemoryBlock(block, !copyBytes);
    if (buffer == nullptr) return;
    attachNative(self, buffer);
    if (!copyBytes) keepMemoryBlock(self, block);
}

void ZELPlgBufferClear(Self self) {
    withNative<ZELRawData>(self, [](ZELRawData& buffer) { buffer.clear(); });
    releaseUnusedMemoryBlock(self);
}

void ZELPlgBufferZeroed(Self self) {
    withNative<ZELRawData>(self, [](ZELRawData& buffer) { buffer.zeroed(); });
}

void ZELPlgBufferWrite(Self self, REALfolderItem item) {
    withNative<ZELRawData>(self, [item](ZELRawData& buffer) {
        const auto path = pathOf(item);
        if (path == nullptr || path->length() == 0 || !buffer.isValid()) return;
        ZELOutputFile file(path->data());
        buffer.write(file.stream());
        file.commit();
    });
}

// A regular file whose size is known only at its end (procfs, sysfs), read in growing steps; false
// when memory runs out.
bool readToEnd(std::istream& stream, ZELRawData& buffer) {
    std::uint64_t length = 0;
    for (std::uint64_t room = ZELDescriptorBuffer::kBufferSize; buffer.resize(room); room *= 2) {
        stream.read(reinterpret_cast<char*>(buffer.data() + length), static_cast<std::streamsize>(room - length));
        length += static_cast<std::uint64_t>(stream.gcount());
        if (length < room) return buffer.resize(length);
    }
    return false;
}

// A read error, or a file changed meanwhile, leaves no partial content.
REALobject ZELPlgBufferRead(REALfolderItem item) {
    auto* buffer = new ZELRawData();
    const auto path = pathOf(item);
    if (path != nullptr && path->length() > 0) {
        InputFile file(path->data());
        bool whole = false;
        if (file.isRegular() && file.sizedByContent()) {
            whole = readToEnd(file.stream(), *buffer);
        } else if (file.stream()) {
            buffer->read(file.stream());
            whole = !file.stream().fail();
        }
        if (!whole || !file.readAsOpened()) buffer->clear();
    }
    return wrapNew(buffer);
}

REALobject ZELPlgBufferConvertMemoryBlock(Self self) {
    return withNative<ZELRawData>(self, [](ZELRawData& buffer) -> REALobject {
        if (!buffer.isValid()) return nullptr;
        return ZELRSPluginUtils::createMemoryBlock(buffer.length(), buffer.data(), false);
    });
}

REALobject ZELPlgBufferAdd(Self self, REALobject rhs) {
    ZELRawData* left = nativeOf<ZELRawData>(self);
    if (left == nullptr) return nullptr;
    ZELRawData* right = nativeOf<ZELRawData>(rhs);
    if (right == nullptr) {
        REALobject copy = wrapNew(left->clone());
        shareKeptMemoryBlock(self, copy);
        return copy;
    }
    return wrapNew(new ZELRawData(*left + *right));
}

REALproperty kBufferProperties[] = {
    property("size", "UInt64",       bound(ZELPlgBufferSizeGet), bound(ZELPlgBufferSizeSet), 0),
    property("ptr", "memoryblock",   bound(ZELPlgBufferPtrGet), bound(ZELPlgBufferPtrSet), 0),
    property("checksum", "integer",  bound(ZELPlgBufferChecksumGet), nullptr, 0),
};

REALmethodDefinition kBufferMethods[] = {
    method(bound(ZELPlgBufferConstructorSize),    "Constructor(size as UInt64=0)"),
    method(bound(ZELPlgBufferConstructorCopy),    "Constructor(other as ZELPlgBuffer)"),
    method(bound(ZELPlgBufferConstructorBlock),   "Constructor(mb as memoryblock,copyBytes as boolean)"),
    method(bound(ZELPlgBufferClear),              "clear()"),
    method(bound(ZELPlgBufferZeroed),             "zeroed()"),
    method(bound(ZELPlgBufferWrite),              "write(f as folderitem)"),
    method(bound(ZELPlgBufferConvertMemoryBlock), "Operator_Convert() as memoryblock"),
    method(bound(ZELPlgBufferAdd),                "Operator_Add(rhs as ZELPlgBuffer) as ZELPlgBuffer"),
};

REALmethodDefinition kBufferSharedMethods[] = {
    method(bound(ZELPlgBufferRead), "read(f as folderitem) as ZELPlgBuffer"),
};

}  // namespace

void shareKeptMemoryBlock(REALobject source, REALobject copy) {
    ZELPlgBufferData* from = bufferData(source);
    if (from != nullptr && from->keptBlock != nullptr) keepMemoryBlock(copy, from->keptBlock);
    releaseUnusedMemoryBlock(copy);
}

void keepBytesOwner(REALobject buffer, REALobject owner) { keepMemoryBlock(buffer, owner); }

REALinterfaceDefinition ZELPlgObjectable = interfaceRecord("ZELPlgObjectable", kObjectableMethods);

REALclassDefinition ZELPlgObject = ZELRSClassRecord(ZELRSPluginUtils::kRootClassName, nullptr)
    .data(sizeof(ZELPlgObjectData), bound(ZELPlgObjectCtr), bound(ZELPlgObjectDtr))
    .properties(kObjectProperties)
    .methods(kObjectMethods)
    .interfaces("ZELPlgObjectable");

REALclassDefinition ZELPlgOSType = ZELRSClassRecord("ZELPlgOSType", "ZELPlgObject")
    .properties(kOSTypeProperties)
    .methods(kOSTypeMethods);

REALclassDefinition ZELPlgRange = ZELRSClassRecord("ZELPlgRange", "ZELPlgObject")
    .properties(kRangeProperties)
    .methods(kRangeMethods);

REALclassDefinition ZELPlgBuffer = ZELRSClassRecord("ZELPlgBuffer", "ZELPlgObject")
    .data(sizeof(ZELPlgBufferData), nullptr, bound(ZELPlgBufferDtr))
    .properties(kBufferProperties)
    .methods(kBufferMethods)
    .sharedMethods(kBufferSharedMethods);

}  // namespace ZELRSTUDIO
}  // namespace ZEL
