// The multimedia host classes: metadata key-values and items, SMPTE time codes, time segments,
// audio volumes, samples tables, and the host faces of a media engine's sample descriptions and
// containers; and the interface ZELPlgMediaPlayable for host classes that play media.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <type_traits>

#include "BaseClasses.h"
#include "ZELCoreMedia.h"
#include "ZELCoreMetadata.h"
#include "ZELCoreMultimedia.h"
#include "ZELRSBinding.h"
#include "ZELRSGeometryWrappers.h"

namespace ZEL {
namespace ZELRSTUDIO {

using namespace ZELMultimedia;

namespace {

using Self = REALobject;


// One host reference taken from the host (a property read), released when done.
class HostReference {
public:
    // Adopts a reference the caller already holds and takes no new lock, so each instance balances
    // exactly one earlier lock.
    explicit HostReference(REALobject object) : m_object(object) {}
    // Unlocking in the destructor releases the reference on every return path of the enclosing
    // scope, including early returns.
    ~HostReference() { REALUnlockObject(m_object); }
    // Copying is deleted so that one reference can never be unlocked twice.
    HostReference(const HostReference&) = delete;
    HostReference& operator=(const HostReference&) = delete;
    REALobject get() const { return m_object; }

private:
    REALobject m_object;
};

// Host strings of text bytes, with no encoding set.
REALstring bytesString(const char* bytes, std::int64_t length) {
    // A negative length is clamped to 0 before the unsigned conversion; without the clamp, -1
    // would become 2^64 - 1 bytes.
    return ZELRSPluginUtils::buildString(bytes, length > 0 ? static_cast<std::uint64_t>(length) : 0,
                                         kREALTextEncodingUnknown);
}

// The caller owns the converted text through the unique_ptr, so a temporary used within one
// statement is freed when that statement ends.
std::unique_ptr<ZELCString> textOf(REALstring string) {
    return std::unique_ptr<ZELCString>(ZELRSPluginUtils::realStringToZELCString(string));
}

// A double as a 64-bit integer, truncated toward zero. Values no 64-bit integer holds saturate
// (infinities and magnitudes from 2^63 up) and NaN gives 0, where a plain conversion is undefined.
std::int64_t saturatedInt64(double value) {
    // 2^63 is exactly representable as a double, while INT64_MAX is not (it rounds up to 2^63), so
    // comparing against 2^63 catches every too-large double.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // NaN is tested first because every comparison with NaN is false, so it would otherwise fall
    // through to the undefined cast.
    if (std::isnan(value)) return 0;
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    // The test is strict because -2^63 itself fits: it passes on to the cast and comes out as
    // exactly INT64_MIN.
    if (value < -kLimit) return std::numeric_limits<std::int64_t>::min();
    // Truncation toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<std::int64_t>(value);
}

// Properties of a class that are plain fields, told apart by param: Field gives the field, or nil
// for a param of no property (getters then answer 0, setters do nothing). HostT is the C type of
// the declared type; a host Integer reaches a narrower field saturated to the field's range.
template <typename Native, typename T, typename HostT, T* (*Field)(Native&, RBInteger)>
HostT fieldGet(Self self, RBInteger param) {
    // The param selects the member through Field, which is how one getter serves several
    // properties of a class.
    return withNative<Native>(self, [param](Native& native) {
        const T* field = Field(native, param);
        // A nil field gives the value-initialised HostT, which is 0 for every type used here.
        return field != nullptr ? static_cast<HostT>(*field) : HostT{};
    });
}

template <typename Native, typename T, typename HostT, T* (*Field)(Native&, RBInteger)>
void fieldSet(Self self, RBInteger param, HostT value) {
    withNative<Native>(self, [param, value](Native& native) {
        T* field = Field(native, param);
        if (field == nullptr) return;
        // When the types already match, the value is stored directly, and if constexpr keeps
        // saturated from being instantiated for that pair at all.
        if constexpr (std::is_same_v<T, HostT>)
            *field = value;
        else
            *field = saturated<T>(value);
    });
}

// The datum of a key-value seen as one of the four kinds, or nil.
template <typename Kind>
const Kind* datumAs(const ZELObject& datum) {
    // The name check runs first and dynamic_cast then confirms the C++ type, so a datum whose name
    // matches but whose type differs yields nil rather than a wrong pointer.
    return datum.isA(Kind::objectName()) ? dynamic_cast<const Kind*>(&datum) : nullptr;
}

// A figure an interface reads and writes through a pair of virtual operations.
template <typename Native, typename T>
struct Accessor {
    // Pointer to the const getter; the table entries below use the same name for getter and
    // setter, and these member types select the right overload.
    T (Native::*get)() const;
    // Pointer to the one-argument setter of the same name.
    void (Native::*set)(T);
};

// Properties served by a table of accessors, told apart by param (a param past the table gives 0
// or does nothing). A host value reaches a narrower figure through its low bits, taken as the
// figure's type: a host integer of 40000 sets a 16-bit figure to -25536, as does 2^32 + 40000.
template <typename Native, typename T, typename HostT, std::size_t N, const Accessor<Native, T> (&Table)[N]>
HostT accessorGet(Self self, RBInteger param) {
    return withNative<Native>(self, [param](Native& native) {
        // Both ends are checked, so a negative param also gives 0 instead of indexing before the
        // table.
        return param >= 0 && param < static_cast<RBInteger>(N) ? static_cast<HostT>((native.*Table[param].get)())
                                                                   : HostT{};
    });
}

template <typename Native, typename T, typename HostT, std::size_t N, const Accessor<Native, T> (&Table)[N]>
void accessorSet(Self self, RBInteger param, HostT value) {
    withNative<Native>(self, [param, value](Native& native) {
        // An out-of-range param is ignored, just like a nil field in fieldSet.
        if (param < 0 || param >= static_cast<RBInteger>(N)) return;
        // make_unsigned_t only accepts integral T, so these setters serve integer figures alone.
        // Converting to the unsigned type keeps the low bits of T's width, and the second cast
        // reads those bits as T.
        const auto setter = Table[param].set;
        (native.*setter)(static_cast<T>(static_cast<std::make_unsigned_t<T>>(value)));
    });
}

// ================================================================================================
// ZELPlgMetaDataKeyValue
// ================================================================================================

// The datum as a host value: a number or string variant, a new memory block holding a copy of the
// bytes, or a new ZELPlgOSType holding a copy of the code; nil without a datum. Each object is
// handed over with the one reference the caller owns.
REALobject ZELPlgMetaDataKeyValueDataGet(Self self, RBInteger) {
    // The kinds are tried in a fixed order, and the first match decides the host type of the
    // result.
    return withNative<ZELMetaDataItemKeyValue>(self, [](ZELMetaDataItemKeyValue& keyValue) -> REALobject {
        const ZELObject* datum = keyValue.data();
        // A key-value holding no datum reads as nil.
        if (datum == nullptr) return nullptr;
        if (const auto* number = datumAs<ZELNumber>(*datum)) return ZELRSPluginUtils::numberToVariant(*number);
        if (const auto* text = datumAs<ZELCString>(*datum)) return ZELRSPluginUtils::stringToVariant(*text);
        if (const auto* bytes = datumAs<ZELRawData>(*datum))
            return ZELRSPluginUtils::createMemoryBlock(bytes->length(), bytes->data(), false);
        // The code is cloned, so later edits to the returned instance do not reach the key-value.
        if (const auto* code = datumAs<ZELOSType>(*datum)) return wrapNew(code->clone());
        // A datum of any other kind also reads as nil.
        return nullptr;
    });
}

// The object a variant of type 9 boxes (a memory block or a ZELPlgOSType), as a datum: a buffer
// owning a copy of the block's bytes (in `made`), or the code instance's own native code (borrowed).
const ZELObject* boxedDatum(REALobject variant, std::unique_ptr<ZELObject>& made) {
    // Class references are looked up by name on each call; the two accepted classes are the host
    // memory block and ZELPlgOSType.
    const bool isBlock = REALObjectIsA(variant, ZELRSPluginUtils::classReferenceForName("Memoryblock"));
    // An object of any other class gives nil, so assigning it leaves the datum unchanged.
    if (!isBlock && !REALObjectIsA(variant, ZELRSPluginUtils::classReferenceForName("ZELPlgOSType"))) return nullptr;
    REALobject boxed = nullptr;
    // If the ObjectValue read fails, nothing has been locked, so the function returns before a
    // HostReference exists.
    if (!REALGetPropValueObject(variant, "ObjectValue", &boxed)) return nullptr;
    const HostReference reference(boxed);
    // A ZELPlgOSType with no native attached gives nil here, so the setter stores nothing.
    if (!isBlock) return nativeOf<ZELOSType>(boxed);  // lives as long as the variant holds the instance
    // The copied bytes belong to made, which the caller keeps alive until the datum has been
    // stored.
    made.reset(ZELRSPluginUtils::rawDataFromMemoryBlock(boxed, false));
    return made.get();
}

// The variant's runtime type decides how it becomes a datum; every path either stores a converted
// datum or leaves the old one as it was.
void ZELPlgMetaDataKeyValueDataSet(Self self, RBInteger, REALobject variant) {
    ZELMetaDataItemKeyValue* keyValue = nativeOf<ZELMetaDataItemKeyValue>(self);
    // Without a native key-value there is nothing to store into.
    if (keyValue == nullptr) return;
    // made owns whatever datum is built here and must outlive the data call below, since datum may
    // point into it.
    std::unique_ptr<ZELObject> made;
    const ZELObject* datum = nullptr;
    switch (ZELRSPluginUtils::variantType(variant)) {
        case kVarTypeOSType:
            made.reset(ZELRSPluginUtils::variantToOsType(variant));
            break;
        case kVarTypeInt32:
        case kVarTypeInt64:
        case kVarTypeSingle:
        case kVarTypeDouble:
            made.reset(ZELRSPluginUtils::variantToZELNumber(variant));
            break;
        case kVarTypeString:
            made.reset(ZELRSPluginUtils::variantToZELString(variant));
            break;
        // Boxed objects go through boxedDatum, which either fills made or returns a borrowed
        // native code.
        case kVarTypeObject:
            datum = boxedDatum(variant, made);
            break;
        default:  // Boolean, Date and the other kinds are no datum
            break;
    }
    // For the scalar and string kinds datum is still nil at this point, so the converted object in
    // made is used instead.
    if (datum == nullptr) datum = made.get();
    // Only a successful conversion replaces the stored datum; a failed conversion or an
    // unsupported kind leaves the previous datum in place.
    if (datum != nullptr) keyValue->data(*datum);
}

// Each host instance gets its own new native, attached at construction.
void ZELPlgMetaDataKeyValueConstructor(Self self) { attachNative(self, new ZELMetaDataItemKeyValue()); }

// An argument with no native code behind it gives nil instead of a key-value.
REALobject ZELPlgMetaDataKeyValueCreateWithOSType(REALobject code) {
    const ZELOSType* native = nativeOf<ZELOSType>(code);
    return native != nullptr ? wrapNew(ZELMetaDataItemKeyValue::createWithOSType(*native)) : nullptr;
}

REALobject ZELPlgMetaDataKeyValueCreateWithString(REALstring text) {
    return wrapNew(ZELMetaDataItemKeyValue::createWithString(*textOf(text)));
}

REALobject ZELPlgMetaDataKeyValueCreateWithNumber(REALobject variant) {
    // A failed number conversion gives nil, and the temporary number is freed when the function
    // returns either way.
    const std::unique_ptr<ZELNumber> number(ZELRSPluginUtils::variantToZELNumber(variant));
    return number != nullptr ? wrapNew(ZELMetaDataItemKeyValue::createWithNumber(*number)) : nullptr;
}

REALobject ZELPlgMetaDataKeyValueCreateWithBinary(REALobject block) {
    // As with numbers: a block that yields no raw data gives nil, and the temporary buffer is
    // freed afterward.
    const std::unique_ptr<ZELRawData> bytes(ZELRSPluginUtils::rawDataFromMemoryBlock(block, false));
    return bytes != nullptr ? wrapNew(ZELMetaDataItemKeyValue::createWithBinary(*bytes)) : nullptr;
}

// The single property ignores its param, so 0 is only a placeholder.
REALproperty kKeyValueProperties[] = {
    property("data", "variant", bound(ZELPlgMetaDataKeyValueDataGet), bound(ZELPlgMetaDataKeyValueDataSet), 0),
};

// The copy constructor is a shared template, instantiated for the native type of this class.
REALmethodDefinition kKeyValueMethods[] = {
    method(bound(ZELPlgMetaDataKeyValueConstructor),               "Constructor()"),
    method(bound(copyConstructor<ZELMetaDataItemKeyValue>),        "Constructor(other as ZELPlgMetaDataKeyValue)"),
};

// These are class-level methods, called on the class rather than on an instance.
REALmethodDefinition kKeyValueSharedMethods[] = {
    method(bound(ZELPlgMetaDataKeyValueCreateWithOSType), "createWithOSType(val as ZELPlgOSType) as ZELPlgMetaDataKeyValue"),
    method(bound(ZELPlgMetaDataKeyValueCreateWithString), "createWithString(val as string) as ZELPlgMetaDataKeyValue"),
    method(bound(ZELPlgMetaDataKeyValueCreateWithNumber), "createWithNumber(val as variant) as ZELPlgMetaDataKeyValue"),
    method(bound(ZELPlgMetaDataKeyValueCreateWithBinary), "createWithBinary(val as memoryblock) as ZELPlgMetaDataKeyValue"),
};

// ================================================================================================
// ZELPlgMetaDataItem
// ================================================================================================

enum ItemEntry : std::int32_t { kKey = 0, kValue = 1 };

std::uint64_t ZELPlgMetaDataItemIDGet(Self self, RBInteger) {
    return withNative<ZELMetaDataItem>(self, [](ZELMetaDataItem& item) { return item.itemID(); });
}

bool ZELPlgMetaDataItemExistsGet(Self self, RBInteger) {
    return withNative<ZELMetaDataItem>(self, [](ZELMetaDataItem& item) { return item.exists(); });
}

// Each read gives a new instance holding a copy of the key or value.
REALobject ZELPlgMetaDataItemEntryGet(Self self, RBInteger param) {
    return withNative<ZELMetaDataItem>(self, [param](ZELMetaDataItem& item) -> REALobject {
        // The param picks the key or the value; any other param yields nil.
        const ZELMetaDataItemKeyValue* entry = param == kKey ? item.key() : param == kValue ? item.value() : nullptr;
        // The entry is cloned, so editing the returned instance does not change the item; an item
        // with no entry reads as nil.
        return entry != nullptr ? wrapNew(entry->clone()) : nullptr;
    });
}

void ZELPlgMetaDataItemEntrySet(Self self, RBInteger param, REALobject keyValue) {
    ZELMetaDataItem* item = nativeOf<ZELMetaDataItem>(self);
    const ZELMetaDataItemKeyValue* entry = nativeOf<ZELMetaDataItemKeyValue>(keyValue);
    // Assigning nil, or an object with no native key-value, changes nothing and does not clear the
    // entry.
    if (item == nullptr || entry == nullptr) return;
    if (param == kKey)
        item->key(*entry);
    else if (param == kValue)
        item->value(*entry);
}

REALstring ZELPlgMetaDataItemRegionCodeGet(Self self, RBInteger) {
    return withNative<ZELMetaDataItem>(self, [](ZELMetaDataItem& item) {
        // The region code is handed over as raw bytes with no encoding set.
        return bytesString(item.regionCode().data(), item.regionCode().length());
    });
}

void ZELPlgMetaDataItemRegionCodeSet(Self self, RBInteger, REALstring code) {
    // The new text is assigned through the reference regionCode returns; the temporary conversion
    // is freed at the end of the statement.
    withNative<ZELMetaDataItem>(self, [code](ZELMetaDataItem& item) { item.regionCode() = *textOf(code); });
}

void ZELPlgMetaDataItemConstructor(Self self) { attachNative(self, new ZELMetaDataItem()); }

// key and value share one getter and one setter and are told apart by kKey and kValue.
REALproperty kItemProperties[] = {
    property("id", "UInt64",                   bound(ZELPlgMetaDataItemIDGet), nullptr, 0),
    property("exists", "boolean",              bound(ZELPlgMetaDataItemExistsGet), nullptr, 0),
    property("key", "ZELPlgMetaDataKeyValue",   bound(ZELPlgMetaDataItemEntryGet), bound(ZELPlgMetaDataItemEntrySet), kKey),
    property("value", "ZELPlgMetaDataKeyValue", bound(ZELPlgMetaDataItemEntryGet), bound(ZELPlgMetaDataItemEntrySet), kValue),
    property("regionCode", "string",           bound(ZELPlgMetaDataItemRegionCodeGet), bound(ZELPlgMetaDataItemRegionCodeSet), 0),
};

REALmethodDefinition kItemMethods[] = {
    method(bound(ZELPlgMetaDataItemConstructor),       "Constructor()"),
    method(bound(copyConstructor<ZELMetaDataItem>),    "Constructor(other as ZELPlgMetaDataItem)"),
};

// ================================================================================================
// ZELPlgSMPTETime
// ================================================================================================

std::uint32_t* smpteCode(ZELSMPTETime& time, RBInteger param) {
    // The params here must match those of counter and type in kSMPTEProperties.
    switch (param) {
        case 0: return &time.counter();
        case 1: return &time.type();
        default: return nullptr;
    }
}

// Params 0 to 5 must match the six clock properties in kSMPTEProperties.
std::int16_t* smpteClock(ZELSMPTETime& time, RBInteger param) {
    switch (param) {
        case 0: return &time.frames();
        case 1: return &time.subframes();
        case 2: return &time.subframeDivisor();
        case 3: return &time.hours();
        case 4: return &time.minutes();
        case 5: return &time.seconds();
        default: return nullptr;
    }
}

void ZELPlgSMPTETimeConstructor(Self self) { attachNative(self, new ZELSMPTETime()); }

void ZELPlgSMPTETimeToggleValid(Self self) {
    withNative<ZELSMPTETime>(self, [](ZELSMPTETime& time) { time.toggleValid(); });
}

// HostT equals T for both SMPTE pairs, so fieldSet stores host values directly, with no
// saturation.
constexpr auto ZELPlgSMPTETimeCodeGet = fieldGet<ZELSMPTETime, std::uint32_t, std::uint32_t, smpteCode>;
constexpr auto ZELPlgSMPTETimeCodeSet = fieldSet<ZELSMPTETime, std::uint32_t, std::uint32_t, smpteCode>;
constexpr auto ZELPlgSMPTETimeClockGet = fieldGet<ZELSMPTETime, std::int16_t, std::int16_t, smpteClock>;
constexpr auto ZELPlgSMPTETimeClockSet = fieldSet<ZELSMPTETime, std::int16_t, std::int16_t, smpteClock>;

// The param column is what the shared getters and setters switch on; reordering it without
// updating smpteCode and smpteClock would swap fields.
REALproperty kSMPTEProperties[] = {
    property("counter", "UInt32",        bound(ZELPlgSMPTETimeCodeGet), bound(ZELPlgSMPTETimeCodeSet), 0),
    property("type", "UInt32",           bound(ZELPlgSMPTETimeCodeGet), bound(ZELPlgSMPTETimeCodeSet), 1),
    property("frames", "Int16",          bound(ZELPlgSMPTETimeClockGet), bound(ZELPlgSMPTETimeClockSet), 0),
    property("subframes", "Int16",       bound(ZELPlgSMPTETimeClockGet), bound(ZELPlgSMPTETimeClockSet), 1),
    property("subframeDivisor", "Int16", bound(ZELPlgSMPTETimeClockGet), bound(ZELPlgSMPTETimeClockSet), 2),
    property("hours", "Int16",           bound(ZELPlgSMPTETimeClockGet), bound(ZELPlgSMPTETimeClockSet), 3),
    property("minutes", "Int16",         bound(ZELPlgSMPTETimeClockGet), bound(ZELPlgSMPTETimeClockSet), 4),
    property("seconds", "Int16",         bound(ZELPlgSMPTETimeClockGet), bound(ZELPlgSMPTETimeClockSet), 5),
};

REALmethodDefinition kSMPTEMethods[] = {
    method(bound(ZELPlgSMPTETimeConstructor),    "Constructor()"),
    method(bound(copyConstructor<ZELSMPTETime>), "Constructor(other as ZELPlgSMPTETime)"),
    method(bound(ZELPlgSMPTETimeToggleValid),    "toggleValid()"),
};

// The SMPTE time types, each name padded to 20 characters.
REALconstant kSMPTEConstants[] = {
    constant("kSMPTEType24        = 0"),
    constant("kSMPTEType25        = 1"),
    constant("kSMPTEType30Drop    = 2"),
    constant("kSMPTEType30        = 3"),
    constant("kSMPTEType2997      = 4"),
    constant("kSMPTEType2997Drop  = 5"),
    constant("kSMPTEType60        = 6"),
    constant("kSMPTEType5994      = 7"),
    constant("kSMPTEType60Drop    = 8"),
    constant("kSMPTEType5994Drop  = 9"),
    constant("kSMPTEType50        = 10"),
    constant("kSMPTEType2398      = 11"),
};

// ================================================================================================
// ZELPlgCoreTimeSegment
// ================================================================================================

enum SegmentProperty : std::int32_t { kStart = 0, kDuration = 1, kEndOfTime = 2 };

// Start, duration and end in whole time-scale units; -1 without a native segment.
std::int64_t ZELPlgCoreTimeSegmentGet(Self self, RBInteger param) {
    // The default of -1 applies only when no native segment exists; an unknown param on a real
    // segment gives 0.
    return withNativeOr<ZELCoreTimeSegment>(self, std::int64_t{-1}, [param](ZELCoreTimeSegment& segment) {
        switch (param) {
            // The segment stores doubles, so the start is rounded back to a whole number by
            // truncation and saturation.
            case kStart: return saturatedInt64(segment.start());
            case kDuration: return saturatedInt64(segment.duration());
            // The sum is taken in double before saturating: a start of 9e18 plus a duration of
            // 1e18 gives 1e19, which is 2^63 or more and so reads as INT64_MAX.
            case kEndOfTime: return saturatedInt64(segment.start() + segment.duration());
            default: return std::int64_t{0};
        }
    });
}

// Only start and duration can be set; endOfTime always derives from the two. Values beyond 2^53
// lose precision when converted to double: 2^53 + 1 is stored as 2^53.
void ZELPlgCoreTimeSegmentSet(Self self, RBInteger param, std::int64_t value) {
    withNative<ZELCoreTimeSegment>(self, [param, value](ZELCoreTimeSegment& segment) {
        if (param == kStart)
            segment.start(static_cast<double>(value));
        else if (param == kDuration)
            segment.duration(static_cast<double>(value));
    });
}

// The scale is the only plain field of a segment, at param 0.
std::int32_t* segmentScale(ZELCoreTimeSegment& segment, RBInteger param) {
    return param == 0 ? &segment.timeScale() : nullptr;
}

// The host Integer reaches the 32-bit scale through fieldSet's saturation, never by wrapping.
constexpr auto ZELPlgCoreTimeSegmentScaleGet = fieldGet<ZELCoreTimeSegment, std::int32_t, RBInteger, segmentScale>;
constexpr auto ZELPlgCoreTimeSegmentScaleSet = fieldSet<ZELCoreTimeSegment, std::int32_t, RBInteger, segmentScale>;

// Each read builds a new range from the segment's start and end in seconds, so editing it does not
// change the segment.
REALobject ZELPlgCoreTimeSegmentRangeGet(Self self, RBInteger) {
    return withNative<ZELCoreTimeSegment>(self, [](ZELCoreTimeSegment& segment) {
        return wrapNew(new ZELRSNumericalRange(segment.startInSeconds(), segment.endInSeconds()));
    });
}

void ZELPlgCoreTimeSegmentConstructor(Self self) { attachNative(self, new ZELCoreTimeSegment()); }

void ZELPlgCoreTimeSegmentConstructorSpan(Self self, std::int64_t start, std::int64_t duration) {
    // Both Int64 arguments are converted to double, with the same precision loss above 2^53 as the
    // setter.
    attachNative(self, new ZELCoreTimeSegment(static_cast<double>(start), static_cast<double>(duration)));
}

// endOfTime and rangeInSeconds have no setter, so they are read-only for the host.
REALproperty kSegmentProperties[] = {
    property("start", "Int64",                 bound(ZELPlgCoreTimeSegmentGet), bound(ZELPlgCoreTimeSegmentSet), kStart),
    property("duration", "Int64",              bound(ZELPlgCoreTimeSegmentGet), bound(ZELPlgCoreTimeSegmentSet), kDuration),
    property("endOfTime", "Int64",             bound(ZELPlgCoreTimeSegmentGet), nullptr, kEndOfTime),
    property("scale", "integer",               bound(ZELPlgCoreTimeSegmentScaleGet), bound(ZELPlgCoreTimeSegmentScaleSet), 0),
    property("rangeInSeconds", "ZELPlgRange",  bound(ZELPlgCoreTimeSegmentRangeGet), nullptr, 0),
};

REALmethodDefinition kSegmentMethods[] = {
    method(bound(ZELPlgCoreTimeSegmentConstructor),     "Constructor()"),
    method(bound(ZELPlgCoreTimeSegmentConstructorSpan), "Constructor(start as Int64,duration as Int64)"),
    method(bound(copyConstructor<ZELCoreTimeSegment>),  "Constructor(other as ZELPlgCoreTimeSegment)"),
};

// ================================================================================================
// ZELPlgAudioVolume
// ================================================================================================

double ZELPlgAudioVolumeValueGet(Self self, RBInteger) {
    // The stored level is a float; it is widened to double for the host.
    return withNative<ZELAudioVolume>(self, [](ZELAudioVolume& volume) { return static_cast<double>(volume.volume()); });
}

// The level is held within its range: below the lowest end gives the lowest, then above the
// highest gives the highest (so a reversed range sends every value below its lowest end there).
void ZELPlgAudioVolumeValueSet(Self self, RBInteger, double value) {
    withNative<ZELAudioVolume>(self, [value](ZELAudioVolume& volume) {
        // The value is narrowed to float before the comparison, so the clamp works at float
        // precision.
        const auto level = static_cast<float>(value);
        const ZELRange<float>& range = volume.volumeRange();
        // With range 0 to 1, a value of 1.5 stores 1 and -0.2 stores 0. A NaN fails both
        // comparisons and is stored unchanged.
        volume.volume() = level < range.min() ? range.min() : level > range.max() ? range.max() : level;
    });
}

REALobject ZELPlgAudioVolumeRangeGet(Self self, RBInteger) {
    return withNative<ZELAudioVolume>(self, [](ZELAudioVolume& volume) {
        // Each read builds a new range object, so editing it does not move the volume's range.
        return wrapNew(new ZELRSNumericalRange(volume.volumeRange().min(), volume.volumeRange().max()));
    });
}

// A new range (in the order given) moves the level to its middle; the same range again keeps it.
void ZELPlgAudioVolumeRangeSet(Self self, RBInteger, REALobject range) {
    ZELAudioVolume* volume = nativeOf<ZELAudioVolume>(self);
    const ZELRSNumericalRange* bounds = nativeOf<ZELRSNumericalRange>(range);
    // Either object missing its native makes the assignment do nothing.
    if (volume == nullptr || bounds == nullptr) return;
    const auto lowest = static_cast<float>(bounds->min());
    const auto highest = static_cast<float>(bounds->max());
    ZELRange<float>& current = volume->volumeRange();
    // The comparison is made after narrowing to float, so doubles that round to the same floats
    // count as the same range.
    if (lowest == current.min() && highest == current.max()) return;
    current.min(lowest);
    current.max(highest);
    // The midpoint is assigned without clamping. Range 0 to 10 gives 5, and the reversed range 10
    // to 0 gives 10 + (0 - 10) / 2 = 5 as well.
    volume->volume() = lowest + (highest - lowest) / 2.0f;
}

void ZELPlgAudioVolumeConstructor(Self self) { attachNative(self, new ZELAudioVolume()); }

// The conversion operator reuses the value getter, so converting a volume and reading value always
// agree.
double ZELPlgAudioVolumeConvert(Self self) { return ZELPlgAudioVolumeValueGet(self, 0); }

REALproperty kVolumeProperties[] = {
    property("value", "double",            bound(ZELPlgAudioVolumeValueGet), bound(ZELPlgAudioVolumeValueSet), 0),
    property("valuesRange", "ZELPlgRange", bound(ZELPlgAudioVolumeRangeGet), bound(ZELPlgAudioVolumeRangeSet), 0),
};

REALmethodDefinition kVolumeMethods[] = {
    method(bound(ZELPlgAudioVolumeConstructor),    "Constructor()"),
    method(bound(copyConstructor<ZELAudioVolume>), "Constructor(other as ZELPlgAudioVolume)"),
    method(bound(ZELPlgAudioVolumeConvert),        "Operator_Convert() as double"),
};

// ================================================================================================
// ZELPlgCoreSampleDescription
// ================================================================================================

std::uint32_t ZELPlgCoreSampleDescriptionVersionGet(Self self, RBInteger) {
    return withNative<ZELCoreSampleDescription>(self, [](ZELCoreSampleDescription& d) { return d.version(); });
}

std::uint64_t ZELPlgCoreSampleDescriptionSizeGet(Self self, RBInteger) {
    return withNative<ZELCoreSampleDescription>(self, [](ZELCoreSampleDescription& d) { return d.sizeOfDescription(); });
}

REALobject ZELPlgCoreSampleDescriptionFormatGet(Self self, RBInteger) {
    // Every read wraps a new ZELOSType built from the format, so changing it does not touch the
    // description; assign format to change it.
    return withNative<ZELCoreSampleDescription>(
        self, [](ZELCoreSampleDescription& d) { return wrapNew(new ZELOSType(d.format())); });
}

void ZELPlgCoreSampleDescriptionFormatSet(Self self, RBInteger, REALobject code) {
    ZELCoreSampleDescription* description = nativeOf<ZELCoreSampleDescription>(self);
    const ZELOSType* native = nativeOf<ZELOSType>(code);
    // The format changes only when both the description and the code have natives.
    if (description != nullptr && native != nullptr) description->format(*native);
}

// A buffer over the description's own bytes (no copy: writes through it change the description).
// It keeps the description instance alive while it refers to them, so the bytes outlive any other
// reference to the description. A description without bytes gives a buffer without bytes.
REALobject ZELPlgCoreSampleDescriptionDataGet(Self self, RBInteger) {
    return withNative<ZELCoreSampleDescription>(self, [self](ZELCoreSampleDescription& description) {
        void* bytes = description.descriptionData();
        // A nil byte pointer forces length 0, so the buffer never claims bytes at a nil address.
        const std::int64_t length = bytes != nullptr ? static_cast<std::int64_t>(description.sizeOfDescription()) : 0;
        REALobject buffer = wrapNew(new ZELRawData(ZELExtent(reinterpret_cast<std::intptr_t>(bytes), length), false));
        // A buffer with no bytes refers to nothing, so it holds no reference to the description.
        if (length > 0) keepBytesOwner(buffer, self);
        return buffer;
    });
}

// descriptionData passes param 1, which its getter ignores; it, version and sizeOfDescription have
// no setter.
REALproperty kSampleDescriptionProperties[] = {
    property("version", "UInt32",               bound(ZELPlgCoreSampleDescriptionVersionGet), nullptr, 0),
    property("sizeOfDescription", "UInt64",     bound(ZELPlgCoreSampleDescriptionSizeGet), nullptr, 0),
    property("format", "ZELPlgOSType",          bound(ZELPlgCoreSampleDescriptionFormatGet), bound(ZELPlgCoreSampleDescriptionFormatSet), 0),
    property("descriptionData", "ZELPlgBuffer", bound(ZELPlgCoreSampleDescriptionDataGet), nullptr, 1),
};

// ================================================================================================
// ZELPlgAudioDescription
// ================================================================================================

// The five counts of an audio description, by param.
constexpr Accessor<ZELCoreAudioSampleDescription, std::uint32_t> kAudioCounts[] = {
    {&ZELCoreAudioSampleDescription::bytesPerPacket, &ZELCoreAudioSampleDescription::bytesPerPacket},
    {&ZELCoreAudioSampleDescription::framesPerPacket, &ZELCoreAudioSampleDescription::framesPerPacket},
    {&ZELCoreAudioSampleDescription::bytesPerFrame, &ZELCoreAudioSampleDescription::bytesPerFrame},
    {&ZELCoreAudioSampleDescription::channelsPerFrame, &ZELCoreAudioSampleDescription::channelsPerFrame},
    {&ZELCoreAudioSampleDescription::bitsPerChannel, &ZELCoreAudioSampleDescription::bitsPerChannel},
};
// Table entries 0 to 4 must stay in the same order as the params of the five count properties
// below.
constexpr auto ZELPlgAudioDescriptionCountGet =
    accessorGet<ZELCoreAudioSampleDescription, std::uint32_t, std::uint32_t, std::size(kAudioCounts), kAudioCounts>;
// HostT and T are both uint32 here, so the unsigned cast in accessorSet leaves the value as it is.
constexpr auto ZELPlgAudioDescriptionCountSet =
    accessorSet<ZELCoreAudioSampleDescription, std::uint32_t, std::uint32_t, std::size(kAudioCounts), kAudioCounts>;

double ZELPlgAudioDescriptionRateGet(Self self, RBInteger) {
    // The sample rate is a plain double and reaches the host unchanged, in both directions.
    return withNative<ZELCoreAudioSampleDescription>(self, [](ZELCoreAudioSampleDescription& a) { return a.sampleRate(); });
}

void ZELPlgAudioDescriptionRateSet(Self self, RBInteger, double rate) {
    withNative<ZELCoreAudioSampleDescription>(self, [rate](ZELCoreAudioSampleDescription& a) { a.sampleRate(rate); });
}

REALproperty kAudioDescriptionProperties[] = {
    property("sampleRate", "double",       bound(ZELPlgAudioDescriptionRateGet), bound(ZELPlgAudioDescriptionRateSet), 0),
    property("bytesPerPacket", "UInt32",   bound(ZELPlgAudioDescriptionCountGet), bound(ZELPlgAudioDescriptionCountSet), 0),
    property("framesPerPacket", "UInt32",  bound(ZELPlgAudioDescriptionCountGet), bound(ZELPlgAudioDescriptionCountSet), 1),
    property("bytesPerFrame", "UInt32",    bound(ZELPlgAudioDescriptionCountGet), bound(ZELPlgAudioDescriptionCountSet), 2),
    property("channelsPerFrame", "UInt32", bound(ZELPlgAudioDescriptionCountGet), bound(ZELPlgAudioDescriptionCountSet), 3),
    property("bitsPerChannel", "UInt32",   bound(ZELPlgAudioDescriptionCountGet), bound(ZELPlgAudioDescriptionCountSet), 4),
};

// ================================================================================================
// ZELPlgVideoDescription
// ================================================================================================

enum VideoShape : std::int32_t { kDimensions = 0, kActiveBounds = 1 };

// Each read builds a new shape object; a param other than the two shapes gives nil.
REALobject ZELPlgVideoDescriptionShapeGet(Self self, RBInteger param) {
    return withNative<ZELCoreVideoSampleDescription>(self, [param](ZELCoreVideoSampleDescription& video) -> REALobject {
        if (param == kDimensions) {
            // The pair's left and right become the width and height of the size, in that order.
            const ZELPair<double, double> dimensions = video.dimensions();
            return wrapNew(new ZELRSSize2D(dimensions.left(), dimensions.right()));
        }
        return param == kActiveBounds ? wrapNew(new ZELRSRect(video.activeBounds())) : nullptr;
    });
}

// A shape whose native is not the expected geometry type is ignored, as is a description without a
// native.
void ZELPlgVideoDescriptionShapeSet(Self self, RBInteger param, REALobject shape) {
    ZELCoreVideoSampleDescription* video = nativeOf<ZELCoreVideoSampleDescription>(self);
    if (video == nullptr) return;
    if (param == kDimensions) {
        // Dimensions must be a double size, while active bounds below must be a float rectangle,
        // matching the natives that ZELPlgSize and ZELPlgRect carry.
        if (const auto* size = nativeOf<ZELGeometry2D::ZEL2DSize<double>>(shape)) video->dimensions(*size);
    } else if (param == kActiveBounds) {
        if (const auto* bounds = nativeOf<ZELGeometry2D::ZELRect<float>>(shape)) video->activeBounds(*bounds);
    }
}

// Bit depth and the two resolutions, by param.
constexpr Accessor<ZELCoreVideoSampleDescription, std::int16_t> kVideoDepths[] = {
    {&ZELCoreVideoSampleDescription::bitsDepth, &ZELCoreVideoSampleDescription::bitsDepth},
    {&ZELCoreVideoSampleDescription::horizontalResolution, &ZELCoreVideoSampleDescription::horizontalResolution},
    {&ZELCoreVideoSampleDescription::verticalResolution, &ZELCoreVideoSampleDescription::verticalResolution},
};
// The getter sign-extends the 16-bit figure, so a value stored from 40000 reads back as -25536.
constexpr auto ZELPlgVideoDescriptionDepthGet =
    accessorGet<ZELCoreVideoSampleDescription, std::int16_t, RBInteger, std::size(kVideoDepths), kVideoDepths>;
constexpr auto ZELPlgVideoDescriptionDepthSet =
    accessorSet<ZELCoreVideoSampleDescription, std::int16_t, RBInteger, std::size(kVideoDepths), kVideoDepths>;

// The sample count and the data size, by param.
constexpr Accessor<ZELCoreVideoSampleDescription, std::int64_t> kVideoCounts[] = {
    {&ZELCoreVideoSampleDescription::samplesCount, &ZELCoreVideoSampleDescription::samplesCount},
    {&ZELCoreVideoSampleDescription::dataSize, &ZELCoreVideoSampleDescription::dataSize},
};
// Both the figures and the host type are 64-bit, so these counts pass through unchanged.
constexpr auto ZELPlgVideoDescriptionCountGet =
    accessorGet<ZELCoreVideoSampleDescription, std::int64_t, std::int64_t, std::size(kVideoCounts), kVideoCounts>;
constexpr auto ZELPlgVideoDescriptionCountSet =
    accessorSet<ZELCoreVideoSampleDescription, std::int64_t, std::int64_t, std::size(kVideoCounts), kVideoCounts>;

// The params of each property must match its index in kVideoDepths or kVideoCounts, or its
// VideoShape value.
REALproperty kVideoDescriptionProperties[] = {
    property("dimensions", "ZELPlgSize",           bound(ZELPlgVideoDescriptionShapeGet), bound(ZELPlgVideoDescriptionShapeSet), kDimensions),
    property("activeBounds", "ZELPlgRect",         bound(ZELPlgVideoDescriptionShapeGet), bound(ZELPlgVideoDescriptionShapeSet), kActiveBounds),
    property("bitsDepth", "integer",               bound(ZELPlgVideoDescriptionDepthGet), bound(ZELPlgVideoDescriptionDepthSet), 0),
    property("horizontalResolution", "integer",    bound(ZELPlgVideoDescriptionDepthGet), bound(ZELPlgVideoDescriptionDepthSet), 1),
    property("verticalResolution", "integer",      bound(ZELPlgVideoDescriptionDepthGet), bound(ZELPlgVideoDescriptionDepthSet), 2),
    property("samplesCount", "Int64",              bound(ZELPlgVideoDescriptionCountGet), bound(ZELPlgVideoDescriptionCountSet), 0),
    property("dataSize", "Int64",                  bound(ZELPlgVideoDescriptionCountGet), bound(ZELPlgVideoDescriptionCountSet), 1),
};

// ================================================================================================
// ZELPlgSamplesTable
// ================================================================================================

enum TableProperty : std::int32_t { kOffset = 0, kSize = 1, kCount = 2, kSampleSize = 3 };

std::int64_t ZELPlgSamplesTableGet(Self self, RBInteger param) {
    // An unknown param gives 0; a table without a native gives whatever withNative supplies, since
    // there is no -1 default here.
    return withNative<ZELCoreSamplesTable>(self, [param](ZELCoreSamplesTable& table) {
        switch (param) {
            case kOffset: return table.offset();
            case kSize: return table.size();
            case kCount: return table.count();
            case kSampleSize: return table.sampleSize();
            default: return std::int64_t{0};
        }
    });
}

void ZELPlgSamplesTableSet(Self self, RBInteger param, std::int64_t value) {
    withNative<ZELCoreSamplesTable>(self, [param, value](ZELCoreSamplesTable& table) {
        // Offset and size are assigned through their references, while count goes through the
        // count(value) method; sampleSize has no case and cannot be set.
        switch (param) {
            case kOffset: table.offset() = value; break;
            case kSize: table.size() = value; break;
            case kCount: table.count(value); break;
            default: break;
        }
    });
}

// flags is the table's only plain field, at param 0.
std::uint32_t* tableFlags(ZELCoreSamplesTable& table, RBInteger param) {
    return param == 0 ? &table.flags() : nullptr;
}

constexpr auto ZELPlgSamplesTableFlagsGet = fieldGet<ZELCoreSamplesTable, std::uint32_t, std::uint32_t, tableFlags>;
constexpr auto ZELPlgSamplesTableFlagsSet = fieldSet<ZELCoreSamplesTable, std::uint32_t, std::uint32_t, tableFlags>;

void ZELPlgSamplesTableConstructor(Self self) { attachNative(self, new ZELCoreSamplesTable()); }

// sampleSize has no setter; the other four properties are read and write.
REALproperty kTableProperties[] = {
    property("offset", "Int64",     bound(ZELPlgSamplesTableGet), bound(ZELPlgSamplesTableSet), kOffset),
    property("size", "Int64",       bound(ZELPlgSamplesTableGet), bound(ZELPlgSamplesTableSet), kSize),
    property("count", "Int64",      bound(ZELPlgSamplesTableGet), bound(ZELPlgSamplesTableSet), kCount),
    property("sampleSize", "Int64", bound(ZELPlgSamplesTableGet), nullptr, kSampleSize),
    property("flags", "UInt32",     bound(ZELPlgSamplesTableFlagsGet), bound(ZELPlgSamplesTableFlagsSet), 0),
};

REALmethodDefinition kTableMethods[] = {
    method(bound(ZELPlgSamplesTableConstructor),          "Constructor()"),
    method(bound(copyConstructor<ZELCoreSamplesTable>),   "Constructor(other as ZELPlgSamplesTable)"),
};

// ================================================================================================
// ZELPlgCoreMediaContainer
// ================================================================================================

enum ContainerFlag : std::int32_t { kVisual = 0, kAudio = 1, kThreadSafe = 2, kEnabled = 3, kEmpty = 4 };

// An unknown param reads as false.
bool ZELPlgCoreMediaContainerFlagGet(Self self, RBInteger param) {
    return withNative<ZELCoreMediaContainer>(self, [param](ZELCoreMediaContainer& container) {
        switch (param) {
            case kVisual: return container.hasVisualContents();
            case kAudio: return container.hasAudioContents();
            case kThreadSafe: return container.isThreadSafe();
            case kEnabled: return container.enabled();
            case kEmpty: return container.empty();
            default: return false;
        }
    });
}

// Only enabled can be written; writes to the other flags are ignored here, and their properties
// have no setter anyway.
void ZELPlgCoreMediaContainerFlagSet(Self self, RBInteger param, bool state) {
    withNative<ZELCoreMediaContainer>(self, [param, state](ZELCoreMediaContainer& container) {
        if (param == kEnabled) container.enabled(state);
    });
}

REALstring ZELPlgCoreMediaContainerNameGet(Self self, RBInteger) {
    return withNative<ZELCoreMediaContainer>(self, [](ZELCoreMediaContainer& container) {
        // The caller owns the name that name() returns and frees it after the copy; a nil name
        // reads as an empty string.
        const std::unique_ptr<ZELCString> name(container.name());
        return name != nullptr ? bytesString(name->data(), name->length()) : bytesString(nullptr, 0);
    });
}

void ZELPlgCoreMediaContainerNameSet(Self self, RBInteger, REALstring name) {
    // The converted name lives only until the end of this statement.
    withNative<ZELCoreMediaContainer>(self, [name](ZELCoreMediaContainer& container) { container.name(textOf(name).get()); });
}

REALobject ZELPlgCoreMediaContainerDateGet(Self self, RBInteger param) {
    return withNative<ZELCoreMediaContainer>(self, [param](ZELCoreMediaContainer& container) -> REALobject {
        // Only params 0 and 1 name dates; any other gives nil.
        if (param != 0 && param != 1) return nullptr;
        // Param 0 reads the creation date and param 1 the modification date, each turned into a
        // new host Date.
        return ZELRSPluginUtils::createDateWithCTime(param == 0 ? container.creationDate() : container.modificationDate());
    });
}

// Size and children count; -1 without a native container.
std::int64_t ZELPlgCoreMediaContainerCountGet(Self self, RBInteger param) {
    // The -1 default appears only without a native container; an unknown param gives 0.
    return withNativeOr<ZELCoreMediaContainer>(self, std::int64_t{-1}, [param](ZELCoreMediaContainer& container) {
        switch (param) {
            case 0: return container.size();
            // childrenCount is widened to Int64 to match the property's declared type.
            case 1: return static_cast<std::int64_t>(container.childrenCount());
            default: return std::int64_t{0};
        }
    });
}

// enabled is the only property with a setter; the rest are read-only.
REALproperty kContainerProperties[] = {
    property("hasVisualContents", "boolean", bound(ZELPlgCoreMediaContainerFlagGet), nullptr, kVisual),
    property("hasAudioContents", "boolean",  bound(ZELPlgCoreMediaContainerFlagGet), nullptr, kAudio),
    property("isThreadSafe", "boolean",      bound(ZELPlgCoreMediaContainerFlagGet), nullptr, kThreadSafe),
    property("enabled", "boolean",           bound(ZELPlgCoreMediaContainerFlagGet), bound(ZELPlgCoreMediaContainerFlagSet), kEnabled),
    property("empty", "boolean",             bound(ZELPlgCoreMediaContainerFlagGet), nullptr, kEmpty),
    property("name", "string",               bound(ZELPlgCoreMediaContainerNameGet), bound(ZELPlgCoreMediaContainerNameSet), 0),
    property("creationDate", "Date",         bound(ZELPlgCoreMediaContainerDateGet), nullptr, 0),
    property("modificationDate", "Date",     bound(ZELPlgCoreMediaContainerDateGet), nullptr, 1),
    property("size", "Int64",                bound(ZELPlgCoreMediaContainerCountGet), nullptr, 0),
    property("childrenCount", "Int64",       bound(ZELPlgCoreMediaContainerCountGet), nullptr, 1),
};

// ================================================================================================
// ZELPlgMediaPlayable
// ================================================================================================

REALmethodDefinition kPlayableMethods[] = {
    interfaceMethod("play(rate as double=1.0)"),
    interfaceMethod("stop()"),
    interfaceMethod("nextSample()"),
    interfaceMethod("previousSample()"),
    interfaceMethod("length() as double"),
    interfaceMethod("position() as double"),
    interfaceMethod("position(assigns val as double)"),
    interfaceMethod("isPlaying() as boolean"),
};

}  // namespace

// Interface methods carry declarations alone, with no bound functions, so each host class that
// implements ZELPlgMediaPlayable supplies the bodies. position appears twice, as a getter and as
// an assigns setter.
REALinterfaceDefinition ZELPlgMediaPlayable = interfaceRecord("ZELPlgMediaPlayable", kPlayableMethods);

// These class records are the definitions visible outside this file; each ties one class name and
// parent to the tables above.
REALclassDefinition ZELPlgMetaDataKeyValue = ZELRSClassRecord("ZELPlgMetaDataKeyValue", "ZELPlgObject")
    .properties(kKeyValueProperties)
    .methods(kKeyValueMethods)
    .sharedMethods(kKeyValueSharedMethods);

REALclassDefinition ZELPlgMetaDataItem = ZELRSClassRecord("ZELPlgMetaDataItem", "ZELPlgObject")
    .properties(kItemProperties)
    .methods(kItemMethods);

// The SMPTE class alone also carries class constants, the time types.
REALclassDefinition ZELPlgSMPTETime = ZELRSClassRecord("ZELPlgSMPTETime", "ZELPlgObject")
    .properties(kSMPTEProperties)
    .methods(kSMPTEMethods)
    .constants(kSMPTEConstants);

REALclassDefinition ZELPlgCoreTimeSegment = ZELRSClassRecord("ZELPlgCoreTimeSegment", "ZELPlgObject")
    .properties(kSegmentProperties)
    .methods(kSegmentMethods);

REALclassDefinition ZELPlgAudioVolume = ZELRSClassRecord("ZELPlgAudioVolume", "ZELPlgObject")
    .properties(kVolumeProperties)
    .methods(kVolumeMethods);

// The base sample description is registered with properties alone and lists no constructor.
REALclassDefinition ZELPlgCoreSampleDescription = ZELRSClassRecord("ZELPlgCoreSampleDescription", "ZELPlgObject")
    .properties(kSampleDescriptionProperties);

// The video and audio descriptions name ZELPlgCoreSampleDescription as parent, so they inherit its
// properties alongside their own.
REALclassDefinition ZELPlgVideoDescription = ZELRSClassRecord("ZELPlgVideoDescription", "ZELPlgCoreSampleDescription")
    .properties(kVideoDescriptionProperties);

REALclassDefinition ZELPlgAudioDescription = ZELRSClassRecord("ZELPlgAudioDescription", "ZELPlgCoreSampleDescription")
    .properties(kAudioDescriptionProperties);

REALclassDefinition ZELPlgSamplesTable = ZELRSClassRecord("ZELPlgSamplesTable", "ZELPlgObject")
    .properties(kTableProperties)
    .methods(kTableMethods);

// The container is registered with properties alone and no methods.
REALclassDefinition ZELPlgCoreMediaContainer = ZELRSClassRecord("ZELPlgCoreMediaContainer", "ZELPlgObject")
    .properties(kContainerProperties);

}  // namespace ZELRSTUDIO
}  // namespace ZEL
