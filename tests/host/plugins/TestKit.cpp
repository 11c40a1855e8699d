// TestKit.cpp: the test kit plugin. A root class with data (TKObject), a subclass with data of its
// own (TKCounter), an interface, overloads, defaults, assigns, arrays, operators, a shared method,
// constants, properties told apart by param, raised exceptions, and a module of typed functions
// and extension methods. The host tests drive every piece through the stand-in host.
#include "TestKit.h"

#include <cstring>
#include <string>

#include "TestKitShared.h"

namespace testkit {

namespace {

RBInteger gLiveNatives = 0;
std::int64_t gNextId = 0;
std::string gLifecycle;  // class constructors and destructors, in the order they ran

TKNative* newNative(double value) {
    ++gLiveNatives;
    return new TKNative{++gNextId, value};
}

void deleteNative(TKNative* native) {
    if (!native) return;
    --gLiveNatives;
    delete native;
}

struct TKCounterData {
    RBInteger count;
    RBInteger step;
    REALstring label;
    RBInteger items[4];
};

constexpr RBInteger kItems = 4;

extern REALclassDefinition TKObjectClass;
extern REALclassDefinition TKCounterClass;

TKObjectData* objectData(REALobject self) {
    return static_cast<TKObjectData*>(REALGetClassData(self, &TKObjectClass));
}

TKCounterData* counterData(REALobject self) {
    return static_cast<TKCounterData*>(REALGetClassData(self, &TKCounterClass));
}

TKNative* nativeOf(REALobject self) {
    const TKObjectData* data = objectData(self);
    return data ? data->native : nullptr;
}

void raise(const char* exceptionClass, const char* message) {
    REALobject exception = REALnewInstance(exceptionClass);
    if (!exception) return;
    REALstring text = testkit::text(message);
    REALSetPropValueString(exception, "Message", text);
    REALUnlockString(text);
    REALRaiseException(exception);
    REALUnlockObject(exception);
}

// ---- TKObject ------------------------------------------------------------------------------------

void objectConstructor(REALobject self) {
    gLifecycle += "TKObject.ctor ";
    TKObjectData* data = objectData(self);
    data->native = nullptr;
    data->isReference = false;
}

void objectDestructor(REALobject self) {
    gLifecycle += "TKObject.dtor ";
    TKObjectData* data = objectData(self);
    if (!data->isReference) deleteNative(data->native);
    data->native = nullptr;
}

void objectCreate(REALobject self) {
    objectData(self)->native = newNative(0.0);
}
void objectCreateWithValue(REALobject self, double value) {
    objectData(self)->native = newNative(value);
}

std::int64_t objectId(REALobject self, RBInteger) {
    const TKNative* native = nativeOf(self);
    return native ? native->id : 0;
}

double objectValue(REALobject self, RBInteger) {
    const TKNative* native = nativeOf(self);
    return native ? native->value : 0.0;
}

void objectSetValue(REALobject self, RBInteger, double value) {
    if (TKNative* native = nativeOf(self)) native->value = value;
}

REALstring objectDescribe(REALobject self) {
    return text("TKObject#" + std::to_string(objectId(self, 0)));
}
double objectWeight(REALobject self) {
    return objectValue(self, 0);
}

bool objectSame(REALobject self, REALobject other) {
    return other && objectData(self) == objectData(other);
}

// copyFrom(other as TKDescribable): only another TKObject can give its value.
void objectCopyFrom(REALobject self, REALobject other) {
    if (!REALObjectIsA(other, REALGetClassRef("TKObject"))) {
        raise("TypeMismatchException", "copyFrom needs a TKObject");
        return;
    }
    TKNative* mine = nativeOf(self);
    const TKNative* theirs = nativeOf(other);
    if (mine && theirs) mine->value = theirs->value;
}

REALobject objectClone(REALobject self) {
    const TKNative* native = nativeOf(self);
    if (!native) return nullptr;
    REALobject copy = REALnewInstanceOfClass(&TKObjectClass);
    objectData(copy)->native = newNative(native->value);
    return copy;
}

REALmethodDefinition kDescribableMethods[] = {
    {nullptr, nullptr, "describe() as String", REALconsoleSafe},
    {nullptr, nullptr, "weight() as Double", REALconsoleSafe},
};

REALinterfaceDefinition TKDescribableInterface = {kCurrentREALControlVersion, "TKDescribable", kDescribableMethods,
                                                  countOf(kDescribableMethods)};

REALproperty kObjectProperties[] = {
    {nullptr, "id", "Int64", REALconsoleSafe, fn(objectId), nullptr, 0},
    {nullptr, "value", "Double", REALconsoleSafe, fn(objectValue), fn(objectSetValue), 1},
};

REALmethodDefinition kObjectMethods[] = {
    {fn(objectCreate), nullptr, "Constructor()", REALconsoleSafe},
    {fn(objectCreateWithValue), nullptr, "Constructor(value as Double)", REALconsoleSafe},
    {fn(objectDescribe), nullptr, "describe() as String", REALconsoleSafe},
    {fn(objectWeight), nullptr, "weight() as Double", REALconsoleSafe},
    {fn(objectSame), nullptr, "same(other as TKObject) as Boolean", REALconsoleSafe},
    {fn(objectCopyFrom), nullptr, "copyFrom(other as TKDescribable)", REALconsoleSafe},
    {fn(objectClone), nullptr, "clone() as TKObject", REALconsoleSafe},
};

REALclassDefinition TKObjectClass = {
    kCurrentREALControlVersion, "TKObject", nullptr, sizeof(TKObjectData), 0,
    reinterpret_cast<REALproc>(objectConstructor), reinterpret_cast<REALproc>(objectDestructor),
    kObjectProperties, countOf(kObjectProperties), kObjectMethods, countOf(kObjectMethods),
    nullptr, 0, nullptr, 0,  // events, event instances
    "TKDescribable", nullptr, 0,  // interfaces, attributes
    nullptr, 0, REALconsoleSafe,
    nullptr, 0, nullptr, 0,  // shared properties, shared methods
};

// ---- TKCounter -----------------------------------------------------------------------------------

void counterClassConstructor(REALobject self) {
    gLifecycle += "TKCounter.ctor ";
    counterData(self)->step = 1;
}

void counterClassDestructor(REALobject self) {
    gLifecycle += "TKCounter.dtor ";
    TKCounterData* data = counterData(self);
    REALUnlockString(data->label);
    data->label = nullptr;
}

void counterCreate(REALobject self) {
    objectData(self)->native = newNative(0.0);
}

void counterCreateAt(REALobject self, RBInteger start) {
    if (start < 0) {
        raise("OutOfBoundsException", "a counter starts at 0 or above");
        return;
    }
    objectData(self)->native = newNative(0.0);
    counterData(self)->count = start;
}

void counterCreateCopy(REALobject self, REALobject other) {
    const TKCounterData* from = counterData(other);
    if (!from || !nativeOf(other)) return;
    objectData(self)->native = newNative(nativeOf(other)->value);
    TKCounterData* to = counterData(self);
    to->count = from->count;
    to->step = from->step;
    to->label = from->label;
    REALLockString(to->label);
}

// count (param 0) and step (param 1) share one getter and one setter.
RBInteger counterGet(REALobject self, RBInteger param) {
    const TKCounterData* data = counterData(self);
    return param == 0 ? data->count : param == 1 ? data->step : 0;
}

void counterSet(REALobject self, RBInteger param, RBInteger value) {
    TKCounterData* data = counterData(self);
    if (param == 0) data->count = value;
    if (param == 1) data->step = value;
}

std::int64_t counterTotal(REALobject self, RBInteger) {
    const TKCounterData* data = counterData(self);
    return static_cast<std::int64_t>(data->count) * data->step;
}

REALstring counterLabel(REALobject self, RBInteger) {
    REALstring label = counterData(self)->label;
    if (!label) return REALBuildString(nullptr, 0);
    REALLockString(label);
    return label;
}

void counterSetLabel(REALobject self, RBInteger, REALstring label) {
    TKCounterData* data = counterData(self);
    REALLockString(label);
    REALUnlockString(data->label);
    data->label = label;
}

RBInteger counterAddInteger(REALobject self, RBInteger n) {
    return counterData(self)->count += n;
}

double counterAddDouble(REALobject self, double x) {
    TKNative* native = nativeOf(self);
    return native ? native->value += x : 0.0;
}

REALstring counterAddString(REALobject self, REALstring s) {
    TKCounterData* data = counterData(self);
    REALstring joined = REALAddStrings(data->label, s);
    REALUnlockString(data->label);
    data->label = joined;
    REALLockString(joined);
    return joined;
}

REALobject counterAddCounter(REALobject self, REALobject other) {
    if (!other) return nullptr;
    return newCounter(counterCount(self) + counterCount(other));
}

RBInteger counterBump(REALobject self, RBInteger by, std::uint64_t times) {
    return counterData(self)->count += by * static_cast<RBInteger>(times);
}

bool itemInRange(RBInteger i) {
    if (i >= 0 && i < kItems) return true;
    raise("OutOfBoundsException", "item index out of range");
    return false;
}

RBInteger counterItem(REALobject self, RBInteger i) {
    return itemInRange(i) ? counterData(self)->items[i] : 0;
}

void counterSetItem(REALobject self, RBInteger i, RBInteger value) {
    if (itemInRange(i)) counterData(self)->items[i] = value;
}

RBInteger counterSum(REALobject, REALarray counters) {
    RBInteger total = 0;
    for (RBInteger i = 0; i <= REALGetArrayUBound(counters); ++i) {
        REALobject element = nullptr;
        REALGetArrayValueObject(counters, i, &element);
        if (!element) continue;
        total += counterCount(element);
        REALUnlockObject(element);
    }
    return total;
}

REALstring counterDescribe(REALobject self) {
    return text("TKCounter(" + std::to_string(counterCount(self)) + ")");
}

REALobject counterPlusCounter(REALobject self, REALobject rhs) {
    return counterAddCounter(self, rhs);
}
REALobject counterPlusInteger(REALobject self, RBInteger rhs) {
    return newCounter(counterCount(self) + rhs);
}

REALobject counterMinusCounter(REALobject self, REALobject rhs) {
    return rhs ? newCounter(counterCount(self) - counterCount(rhs)) : nullptr;
}

REALobject counterTimes(REALobject self, RBInteger rhs) {
    return newCounter(counterCount(self) * rhs);
}
double counterDivide(REALobject self, double rhs) {
    return counterCount(self) / rhs;
}

RBInteger counterCompare(REALobject self, REALobject rhs) {
    if (!rhs) return 1;
    const RBInteger a = counterCount(self);
    const RBInteger b = counterCount(rhs);
    return a < b ? -1 : a > b ? 1 : 0;
}

RBInteger counterToInteger(REALobject self) {
    return counterCount(self);
}
REALstring counterToString(REALobject self) {
    return text(std::to_string(counterCount(self)));
}
void counterFromInteger(REALobject self, RBInteger value) {
    counterData(self)->count = value;
}

REALobject counterMake(RBInteger start) {
    return newCounter(start);
}

REALobject counterMakeLabelled(REALstring label) {
    REALobject counter = newCounter(0);
    counterSetLabel(counter, 0, label);
    return counter;
}

REALproperty kCounterProperties[] = {
    {nullptr, "count", "Integer", REALconsoleSafe, fn(counterGet), fn(counterSet), 0},
    {nullptr, "step", "Integer", REALconsoleSafe, fn(counterGet), fn(counterSet), 1},
    {nullptr, "total", "Int64", REALconsoleSafe, fn(counterTotal), nullptr, 0},
    {nullptr, "label", "String", REALconsoleSafe, fn(counterLabel), fn(counterSetLabel), 0},
};

REALmethodDefinition kCounterMethods[] = {
    {fn(counterCreate), nullptr, "Constructor()", REALconsoleSafe},
    {fn(counterCreateAt), nullptr, "Constructor(start as Integer)", REALconsoleSafe},
    {fn(counterCreateCopy), nullptr, "Constructor(other as TKCounter)", REALconsoleSafe},
    {fn(counterAddInteger), nullptr, "add(n as Integer) as Integer", REALconsoleSafe},
    {fn(counterAddDouble), nullptr, "add(x as Double) as Double", REALconsoleSafe},
    {fn(counterAddString), nullptr, "add(s as String) as String", REALconsoleSafe},
    {fn(counterAddCounter), nullptr, "add(other as TKCounter) as TKCounter", REALconsoleSafe},
    {fn(counterBump), nullptr, "bump(by as Integer = 1, times as UInt64=2) as Integer", REALconsoleSafe},
    {fn(counterItem), nullptr, "item(i as Integer) as Integer", REALconsoleSafe},
    {fn(counterSetItem), nullptr, "item(i as Integer, assigns v as Integer)", REALconsoleSafe},
    {fn(counterSum), nullptr, "sum(counters() as TKCounter) as Integer", REALconsoleSafe},
    {fn(counterDescribe), nullptr, "describe() as String", REALconsoleSafe},
    {fn(counterPlusCounter), nullptr, "Operator_Add(rhs as TKCounter) as TKCounter", REALconsoleSafe},
    {fn(counterPlusInteger), nullptr, "Operator_Add(rhs as Integer) as TKCounter", REALconsoleSafe},
    {fn(counterMinusCounter), nullptr, "Operator_Subtract(rhs as TKCounter) as TKCounter", REALconsoleSafe},
    {fn(counterTimes), nullptr, "Operator_Multiply(rhs as Integer) as TKCounter", REALconsoleSafe},
    {fn(counterDivide), nullptr, "Operator_Divide(rhs as Double) as Double", REALconsoleSafe},
    {fn(counterCompare), nullptr, "Operator_Compare(rhs as TKCounter) as Integer", REALconsoleSafe},
    {fn(counterToInteger), nullptr, "Operator_Convert() as Integer", REALconsoleSafe},
    {fn(counterToString), nullptr, "Operator_Convert() as String", REALconsoleSafe},
    {fn(counterFromInteger), nullptr, "Operator_Convert(v as Integer)", REALconsoleSafe},
};

REALmethodDefinition kCounterShared[] = {
    {fn(counterMake), nullptr, "make(start as Integer) as TKCounter", REALconsoleSafe},
    {fn(counterMakeLabelled), nullptr, "make(label as String) as TKCounter", REALconsoleSafe},
};

REALconstant kCounterConstants[] = {
    {"kItems = 4"},   {"kPadded            = 7"}, {"kName = \"counter\""},
    {"kRatio = 0.5"}, {"kNegative = -3"},         {"kTyped as UInt8 = 200"},
};

REALclassDefinition TKCounterClass = {
    kCurrentREALControlVersion, "TKCounter", "TKObject", sizeof(TKCounterData), 0,
    reinterpret_cast<REALproc>(counterClassConstructor), reinterpret_cast<REALproc>(counterClassDestructor),
    kCounterProperties, countOf(kCounterProperties), kCounterMethods, countOf(kCounterMethods),
    nullptr, 0, nullptr, 0,  // events, event instances
    nullptr, nullptr, 0,  // interfaces, attributes
    kCounterConstants, countOf(kCounterConstants), REALconsoleSafe,
    nullptr, 0, kCounterShared, countOf(kCounterShared),  // shared properties, shared methods
};

// ---- module TKModule: one function per declared type, stack-passed arguments, extensions -------

std::int8_t echoInt8(std::int8_t v) {
    return v;
}
std::int16_t echoInt16(std::int16_t v) {
    return v;
}
std::int32_t echoInt32(std::int32_t v) {
    return v;
}
RBInteger echoInteger(RBInteger v) {
    return v;
}
std::int64_t echoInt64(std::int64_t v) {
    return v;
}
std::uint8_t echoUInt8(std::uint8_t v) {
    return v;
}
std::uint16_t echoUInt16(std::uint16_t v) {
    return v;
}
std::uint32_t echoUInt32(std::uint32_t v) {
    return v;
}
std::uint64_t echoUInt64(std::uint64_t v) {
    return v;
}
float echoSingle(float v) {
    return v;
}
double echoDouble(double v) {
    return v;
}
bool echoBoolean(bool v) {
    return !!v;
}
void* echoPtr(void* v) {
    return v;
}
bool negate(bool v) {
    return !v;
}

REALstring echoString(REALstring v) {
    REALLockString(v);
    return v;
}

// Sixteen arguments: more than the registers hold, of every width, so some travel on the stack.
double mix(std::int8_t a, double b, float c, std::int64_t d, bool e, std::uint16_t f, REALstring g, double h,
           std::int32_t i, float j, double k, double l, double m, double n, double o, std::uint64_t p) {
    return a + b + c + static_cast<double>(d) + (e ? 1000.0 : 0.0) + f + static_cast<double>(utf8(g).size()) +
           h + i + j + k + l + m + n + o + static_cast<double>(p);
}

REALstring describeBlock(REALobject block, REALstring prefix) {
    RBInteger size = 0;
    REALGetPropValueInteger(block, "Size", &size);
    return text(utf8(prefix) + ":" + std::to_string(size));
}

// Two overloads that an Int32 argument fits equally well.
RBInteger pickInt16(std::int16_t) {
    return 16;
}
RBInteger pickUInt16(std::uint16_t) {
    return 17;
}

RBInteger doubled(REALobject counter) {
    return counterCount(counter) * 2;
}
RBInteger liveNatives() {
    return gLiveNatives;
}

REALstring lifecycleLog() {
    REALstring log = text(gLifecycle);
    gLifecycle.clear();
    return log;
}

std::int64_t sumInts(REALarray values) {
    std::int64_t total = 0;
    for (RBInteger i = 0; i <= REALGetArrayUBound(values); ++i) {
        RBInteger value = 0;
        REALGetArrayValueInteger(values, i, &value);
        total += value;
    }
    return total;
}

REALmethodDefinition kModuleMethods[] = {
    {fn(echoInt8), nullptr, "echoInt8(v as Int8) as Int8", REALconsoleSafe},
    {fn(echoInt16), nullptr, "echoInt16(v as Int16) as Int16", REALconsoleSafe},
    {fn(echoInt32), nullptr, "echoInt32(v as Int32) as Int32", REALconsoleSafe},
    {fn(echoInteger), nullptr, "echoInteger(v as Integer) as Integer", REALconsoleSafe},
    {fn(echoInt64), nullptr, "echoInt64(v as Int64) as Int64", REALconsoleSafe},
    {fn(echoUInt8), nullptr, "echoUInt8(v as UInt8) as UInt8", REALconsoleSafe},
    {fn(echoUInt16), nullptr, "echoUInt16(v as UInt16) as UInt16", REALconsoleSafe},
    {fn(echoUInt32), nullptr, "echoUInt32(v as UInt32) as UInt32", REALconsoleSafe},
    {fn(echoUInt64), nullptr, "echoUInt64(v as UInt64) as UInt64", REALconsoleSafe},
    {fn(echoSingle), nullptr, "echoSingle(v as Single) as Single", REALconsoleSafe},
    {fn(echoDouble), nullptr, "echoDouble(v as Double) as Double", REALconsoleSafe},
    {fn(echoBoolean), nullptr, "echoBoolean(v as Boolean) as Boolean", REALconsoleSafe},
    {fn(negate), nullptr, "negate(v as Boolean) as Boolean", REALconsoleSafe},
    {fn(echoString), nullptr, "echoString(v as String) as String", REALconsoleSafe},
    {fn(echoPtr), nullptr, "echoPtr(v as Ptr) as Ptr", REALconsoleSafe},
    {fn(mix), nullptr,
     "mix(a as Int8, b as Double, c as Single, d as Int64, e as Boolean, f as UInt16, g as String, h as "
     "Double, "
     "i as Int32, j as Single, k as Double, l as Double, m as Double, n as Double, o as Double, p as UInt64) "
     "as Double",
     REALconsoleSafe},
    {fn(describeBlock), nullptr, "describeBlock(extends mb as MemoryBlock, prefix as String = \"mb\") as String", 20},
    {fn(doubled), nullptr, "doubled(extends c as TKCounter) as Integer", 20},
    {fn(pickInt16), nullptr, "pick(v as Int16) as Integer", REALconsoleSafe},
    {fn(pickUInt16), nullptr, "pick(v as UInt16) as Integer", REALconsoleSafe},
    {fn(liveNatives), nullptr, "liveNatives() as Integer", REALconsoleSafe},
    {fn(lifecycleLog), nullptr, "lifecycleLog() as String", REALconsoleSafe},
    {fn(sumInts), nullptr, "sumInts(values() as Integer) as Int64", REALconsoleSafe},
};

REALconstant kModuleConstants[] = {
    {"kVersion = 3"},
    {"kVersionText = \"1.0.0\""},
    {"kBig = 5000000000"},
    {"kFlag = true"},
};

REALmoduleDefinition TKModule = {
    kCurrentREALControlVersion,          "TKModule",       kModuleMethods,
    countOf(kModuleMethods), kModuleConstants, countOf(kModuleConstants),
};

}  // namespace

REALobject newCounter(RBInteger count) {
    REALobject counter = REALnewInstanceOfClass(&TKCounterClass);
    if (!counter) return nullptr;
    objectData(counter)->native = newNative(0.0);
    counterData(counter)->count = count;
    return counter;
}

RBInteger counterCount(REALobject counter) {
    if (!REALObjectIsA(counter, REALGetClassRef("TKCounter"))) return 0;
    return counterData(counter)->count;
}

std::string utf8(REALstring string) {
    REALstringData data;
    if (!REALGetStringData(string, kREALTextEncodingUTF8, &data)) return "";
    std::string result(static_cast<const char*>(data.data), data.length);
    REALDisposeStringData(&data);
    return result;
}

REALstring text(const std::string& utf8) {
    return REALBuildString(utf8.data(), static_cast<int>(utf8.size()), kREALTextEncodingUTF8);
}

}  // namespace testkit

void PluginEntry() {
    REALRegisterInterface(&testkit::TKDescribableInterface);
    REALRegisterClass(&testkit::TKObjectClass);
    REALRegisterClass(&testkit::TKCounterClass);
    REALRegisterModule(&testkit::TKModule);
    REALRegisterModule(testkit::probesModule());
}
