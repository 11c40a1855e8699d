// Published.cpp: a plugin written the way plugin authors write against the host's published
// interface (interface version 15): standard and custom accessors, Constructor overloads, events,
// a superclass event handled by a subclass, shared members, an interface, a module with
// constants, an enum, a structure and module properties, Assigns / Extends / ByRef / Optional
// parameters, the assignment form of a method, arrays of several element types, variants, and
// Integers beyond 32 bits. It compiles against HostSDK/ or the vendor's headers alike.
#include <cstddef>
#include <cstring>
#include <string>

#include "rb_plugin.h"

namespace {

template <typename T, std::size_t N>
constexpr std::size_t countOf(const T (&)[N]) {
    return N;
}

template <typename F>
REALproc fn(F* function) {
    return reinterpret_cast<REALproc>(function);
}

std::string utf8(REALstring text) {
    REALstringData data;
    if (!REALGetStringData(text, kREALTextEncodingUTF8, &data)) return "";
    std::string result(static_cast<const char*>(data.data), data.length);
    REALDisposeStringData(&data);
    return result;
}

REALstring text(const std::string& utf8) {
    return REALBuildString(utf8.data(), static_cast<int>(utf8.size()), kREALTextEncodingUTF8);
}

// ---- PBShape --------------------------------------------------------------------------------------

struct ShapeData {
    RBInteger count;  // standard accessors from here to `tag`
    double ratio;
    RBBoolean flag;
    REALstring name;
    REALobject tag;
    RBInteger size[2];  // Width, Height: custom accessors told apart by param
    RBInteger items[4];
    bool closingHandled;
};

extern REALclassDefinition ShapeClass;
REALevent kShapeEvents[] = {
    {"Changed(newCount as Integer) as Boolean"},
    {"Closing()"},
};
RBInteger gShapesMade = 0;

ShapeData* shapeOf(REALobject self) {
    return static_cast<ShapeData*>(REALGetClassData(self, &ShapeClass));
}

void shapeInitialize(REALobject self) {
    shapeOf(self)->items[0] = -1;  // data blocks start zeroed; the initializer sets what differs
}

void shapeFinalize(REALobject self) {
    ShapeData* data = shapeOf(self);
    REALUnlockString(data->name);  // references the standard setters stored are ours to release
    REALUnlockObject(data->tag);
}

void shapeConstruct(REALobject self) {
    shapeOf(self)->ratio = 0.5;
}

void shapeConstructWith(REALobject self, RBInteger count, REALstring name) {
    ShapeData* data = shapeOf(self);
    data->count = count;
    REALLockString(name);
    data->name = name;
}

RBInteger shapeSize(REALobject self, RBInteger param) {
    return param >= 0 && param < 2 ? shapeOf(self)->size[param] : -1;
}

void shapeSetSize(REALobject self, RBInteger param, RBInteger value) {
    if (param >= 0 && param < 2) shapeOf(self)->size[param] = value;
}

// Raises Changed (a handler answers whether to keep the change) and Closing (nobody handles it).
RBBoolean shapeBump(REALobject self, RBInteger by) {
    ShapeData* data = shapeOf(self);
    data->count += by;
    auto changed = reinterpret_cast<RBBoolean (*)(REALobject, RBInteger)>(REALGetEventInstance(self, &kShapeEvents[0]));
    const bool kept = changed ? changed(self, data->count) != 0 : true;
    if (!kept) data->count -= by;
    auto closing = reinterpret_cast<void (*)(REALobject)>(REALGetEventInstance(self, &kShapeEvents[1]));
    data->closingHandled = closing != nullptr;
    if (closing) closing(self);
    return kept;
}

RBBoolean shapeClosingHandled(REALobject self) {
    return shapeOf(self)->closingHandled;
}

bool itemInRange(RBInteger i) {
    if (i >= 0 && i < 4) return true;
    REALobject exception = REALnewInstanceWithClass(REALGetClassRef("OutOfBoundsException"));
    REALRaiseException(exception);
    REALUnlockObject(exception);
    return false;
}

RBInteger shapeItem(REALobject self, RBInteger i) {
    return itemInRange(i) ? shapeOf(self)->items[i] : 0;
}

// The assignment form: shape.Item(i) = value.
void shapeSetItem(REALobject self, RBInteger i, RBInteger value) {
    if (itemInRange(i)) shapeOf(self)->items[i] = value;
}

void shapeRename(REALobject self, REALstring name) {
    ShapeData* data = shapeOf(self);
    REALLockString(name);
    REALUnlockString(data->name);
    data->name = name;
}

REALstring shapeDescribe(REALobject self) {
    const ShapeData* data = shapeOf(self);
    return text(utf8(data->name) + "/" + std::to_string(data->count));
}

REALobject shapeMake(RBInteger count) {
    REALobject shape = REALnewInstanceOfClass(&ShapeClass);
    shapeOf(shape)->count = count;
    ++gShapesMade;
    return shape;
}

RBInteger shapesMade() {
    return gShapesMade;
}

void setShapesMade(RBInteger value) {
    gShapesMade = value;
}

REALproperty kShapeProperties[] = {
    {"", "Count", "Integer", REALconsoleSafe, REALstandardGetter, REALstandardSetter, FieldOffset(ShapeData, count)},
    {"", "Ratio", "Double", REALconsoleSafe, REALstandardGetter, REALstandardSetter, FieldOffset(ShapeData, ratio)},
    {"", "Flag", "Boolean", REALconsoleSafe, REALstandardGetter, REALstandardSetter, FieldOffset(ShapeData, flag)},
    {"", "Name", "String", REALconsoleSafe, REALstandardGetter, REALstandardSetter, FieldOffset(ShapeData, name)},
    {"", "Tag", "Object", REALconsoleSafe, REALstandardGetter, REALstandardSetter, FieldOffset(ShapeData, tag)},
    {"", "Width", "Integer", REALconsoleSafe, fn(shapeSize), fn(shapeSetSize), 0},
    {"", "Height", "Integer", REALconsoleSafe, fn(shapeSize), nullptr, 1},
};

REALmethodDefinition kShapeMethods[] = {
    {fn(shapeConstruct), nullptr, "Constructor()", REALconsoleSafe},
    {fn(shapeConstructWith), nullptr, "Constructor(count as Integer, name as String)", REALconsoleSafe},
    {fn(shapeBump), nullptr, "Bump(by as Integer) as Boolean", REALconsoleSafe},
    {fn(shapeClosingHandled), nullptr, "ClosingHandled() as Boolean", REALconsoleSafe},
    {fn(shapeItem), fn(shapeSetItem), "Item(i as Integer) as Integer", REALconsoleSafe},
    {fn(shapeRename), nullptr, "Label(assigns name as String)", REALconsoleSafe},
    {fn(shapeDescribe), nullptr, "Describe() as String", REALconsoleSafe},
};

REALmethodDefinition kShapeShared[] = {
    {fn(shapeMake), nullptr, "Make(count as Integer) as PBShape", REALconsoleSafe},
};

REALproperty kShapeSharedProperties[] = {
    {"", "Made", "Integer", REALconsoleSafe, fn(shapesMade), fn(setShapesMade), 0},
};

REALconstant kShapeConstants[] = {
    {"kSides As Integer = 4", nullptr, REALScopePublic},
};

REALmethodDefinition kNamedMethods[] = {
    {nullptr, nullptr, "Describe() as String", REALconsoleSafe},
};

REALinterfaceDefinition NamedInterface = {kCurrentREALControlVersion, "PBNamed", kNamedMethods,
                                          countOf(kNamedMethods)};

REALclassDefinition ShapeClass = {
    kCurrentREALControlVersion,
    "PBShape",
    nullptr,
    sizeof(ShapeData),
    0,
    fn(shapeInitialize),
    fn(shapeFinalize),
    kShapeProperties,
    countOf(kShapeProperties),
    kShapeMethods,
    countOf(kShapeMethods),
    kShapeEvents,
    countOf(kShapeEvents),
    nullptr,
    0,
    "PBNamed",
    nullptr,
    0,
    kShapeConstants,
    countOf(kShapeConstants),
    REALconsoleSafe,
    kShapeSharedProperties,
    countOf(kShapeSharedProperties),
    kShapeShared,
    countOf(kShapeShared),
};

// ---- PBSquare: handles its superclass's Changed event ---------------------------------------------

struct SquareData {
    RBInteger changes;
};

extern REALclassDefinition SquareClass;

RBBoolean squareChanged(REALobject self, RBInteger newCount) {
    ++static_cast<SquareData*>(REALGetClassData(self, &SquareClass))->changes;
    return newCount <= 100;  // a square refuses counts above 100
}

RBInteger squareChanges(REALobject self, RBInteger) {
    return static_cast<SquareData*>(REALGetClassData(self, &SquareClass))->changes;
}

REALeventInstance kSquareHandlers[] = {
    {"Changed", fn(squareChanged)},
};

REALproperty kSquareProperties[] = {
    {"", "Changes", "Integer", REALconsoleSafe, fn(squareChanges), nullptr, 0},
};

REALclassDefinition SquareClass = {
    kCurrentREALControlVersion,
    "PBSquare",
    "PBShape",
    sizeof(SquareData),
    0,
    nullptr,
    nullptr,
    kSquareProperties,
    countOf(kSquareProperties),
    nullptr,
    0,
    nullptr,
    0,
    kSquareHandlers,
    countOf(kSquareHandlers),
};

// ---- module PBModule --------------------------------------------------------------------------------

struct Pair {
    RBInteger a;
    double b;
};

RBInteger gModuleCounter = 0;

RBInteger twice(RBInteger v) {
    return v * 2;
}
RBInteger big() {
    return RBInteger{5} * 1000 * 1000 * 1000;  // beyond 32 bits
}
// ByRef: the caller's variable is passed by address.
RBInteger swapIn(RBInteger* a, RBInteger b) {
    const RBInteger old = *a;
    *a = b;
    return old;
}
double sumPair(const Pair* pair) {
    return pair ? static_cast<double>(pair->a) + pair->b : -1.0;
}
RBInteger fruitCode(int8_t fruit) {
    return fruit;
}
uint32_t paint(RBColor color) {
    return color & 0x00FFFFFF;
}
RBInteger cents(REALcurrency amount) {
    return amount / 100;  // a currency is a count of ten-thousandths
}
RBInteger cLength(const char* text) {
    return text ? static_cast<RBInteger>(std::strlen(text)) : -1;
}
double scale(double x, double by) {
    return x * by;
}
RBInteger moduleCounter() {
    return gModuleCounter;
}
void setModuleCounter(RBInteger value) {
    gModuleCounter = value;
}

// Arrays: made with REALCreateArray, filled and read with the typed accessors.
REALarray makeIntegers(RBInteger count, RBInteger first) {
    REALarray values = REALCreateArray(kTypeInteger, count - 1);
    for (RBInteger i = 0; i < count; ++i) REALSetArrayValueInteger(values, i, first + i);
    return values;
}
REALarray makeDoubles(RBInteger count) {
    REALarray values = REALCreateArray(kTypeFloat64, -1);
    for (RBInteger i = 0; i < count; ++i) REALInsertArrayValueDouble(values, 0, 0.5 * static_cast<double>(i));
    return values;
}
REALarray reversed(REALarray words) {
    REALarray result = REALCreateArray(kTypeString, -1);
    for (RBInteger i = 0; i <= REALGetArrayUBound(words); ++i) {
        REALstring word = nullptr;
        REALGetArrayValueString(words, i, &word);
        REALInsertArrayValueString(result, 0, word);
        REALUnlockString(word);
    }
    return result;
}
RBInteger sumBytes(REALarray bytes) {
    RBInteger total = 0;
    for (RBInteger i = 0; i <= REALGetArrayUBound(bytes); ++i) {
        unsigned char byte = 0;
        REALGetArrayValueUInt8(bytes, i, &byte);
        total += byte;
    }
    return total;
}
RBInteger countTrue(REALarray flags) {
    RBInteger total = 0;
    for (RBInteger i = 0; i <= REALGetArrayUBound(flags); ++i) {
        bool flag = false;
        REALGetArrayValueBoolean(flags, i, &flag);
        total += flag ? 1 : 0;
    }
    return total;
}
REALarray makeShapes(RBInteger count) {
    REALarray shapes = REALCreateArray(kTypeObject, count - 1);
    for (RBInteger i = 0; i < count; ++i) {
        REALobject shape = shapeMake(i);
        REALSetArrayValueObject(shapes, i, shape);
        REALUnlockObject(shape);
    }
    return shapes;
}

// Variants: boxed by the host, read back through their properties.
REALobject box(RBInteger kind) {
    switch (kind) {
        case 0:
            return REALNewVariantInteger(big());
        case 1:
            return REALNewVariantDouble(2.5);
        case 2:
            return REALNewVariantBoolean(true);
        case 3: {
            REALstring s = text("boxed");
            REALobject v = REALNewVariantString(s);
            REALUnlockString(s);
            return v;
        }
        case 4:
            return REALNewVariantCString("c-text");
        case 5:
            return REALNewVariantUInt64(~RBUInt64{0});
        default:
            return nullptr;
    }
}
REALstring unboxText(REALobject variant) {
    REALstring value = nullptr;
    return REALGetPropValueString(variant, "StringValue", &value) ? value : text("?");
}
RBInteger unboxInteger(REALobject variant) {
    RBInteger value = -1;
    return REALGetPropValueInteger(variant, "IntegerValue", &value) ? value : -1;
}

// Host functions that reach other classes: shared methods by declaration, interface routines.
RBInteger madeThroughLoadedMethod(RBInteger count) {
    auto make = reinterpret_cast<REALobject (*)(RBInteger)>(
        REALLoadSharedMethod(REALGetClassRef("PBShape"), "Make(count as Integer) as PBShape"));
    if (!make) return -1;
    REALobject shape = make(count);
    RBInteger seen = -1;
    REALGetPropValueInteger(shape, "Count", &seen);
    REALUnlockObject(shape);
    return seen;
}
REALstring describeThroughInterface(REALobject named) {
    auto describe =
        reinterpret_cast<REALstring (*)(REALobject)>(REALInterfaceRoutine(named, "PBNamed", "Describe"));
    return describe ? describe(named) : text("-");
}

// String helpers: the stripped copy of a menu caption, a Pascal string's length byte.
REALstring stripped(REALstring caption) {
    REALLockString(caption);  // our own reference, which the host replaces
    REALStripAmpersands(&caption);
    return caption;
}
RBInteger pascalLength(REALstring s) {
    return REALPString(s)[0];
}
RBInteger backgroundTask() {
    return REALRegisterBackgroundTask(nullptr, 100, nullptr);
}

REALmethodDefinition kModuleMethods[] = {
    {fn(stripped), nullptr, "Stripped(caption as String) as String", REALconsoleSafe},
    {fn(pascalLength), nullptr, "PascalLength(s as String) as Integer", REALconsoleSafe},
    {fn(backgroundTask), nullptr, "BackgroundTask() as Integer", REALconsoleSafe},
    {fn(twice), nullptr, "Twice(extends v as Integer) as Integer", REALconsoleSafe},
    {fn(big), nullptr, "Big() as Integer", REALconsoleSafe},
    {fn(swapIn), nullptr, "SwapIn(ByRef a as Integer, b as Integer) as Integer", REALconsoleSafe},
    {fn(sumPair), nullptr, "SumPair(p as Pair) as Double", REALconsoleSafe},
    {fn(fruitCode), nullptr, "FruitCode(f as PBModule.Fruit) as Integer", REALconsoleSafe},
    {fn(paint), nullptr, "Paint(c as Color) as UInt32", REALconsoleSafe},
    {fn(cents), nullptr, "Cents(amount as Currency) as Integer", REALconsoleSafe},
    {fn(cLength), nullptr, "CLength(s as CString) as Integer", REALconsoleSafe},
    {fn(scale), nullptr, "Scale(x as Double, Optional by as Double) as Double", REALconsoleSafe},
    {fn(makeIntegers), nullptr, "MakeIntegers(count as Integer, first as Integer) as Integer()", REALconsoleSafe},
    {fn(makeDoubles), nullptr, "MakeDoubles(count as Integer) as Double()", REALconsoleSafe},
    {fn(reversed), nullptr, "Reversed(words() as String) as String()", REALconsoleSafe},
    {fn(sumBytes), nullptr, "SumBytes(bytes() as UInt8) as Integer", REALconsoleSafe},
    {fn(countTrue), nullptr, "CountTrue(flags() as Boolean) as Integer", REALconsoleSafe},
    {fn(makeShapes), nullptr, "MakeShapes(count as Integer) as PBShape()", REALconsoleSafe},
    {fn(box), nullptr, "Box(kind as Integer) as Variant", REALconsoleSafe},
    {fn(unboxText), nullptr, "UnboxText(v as Variant) as String", REALconsoleSafe},
    {fn(unboxInteger), nullptr, "UnboxInteger(v as Variant) as Integer", REALconsoleSafe},
    {fn(madeThroughLoadedMethod), nullptr, "MadeThroughLoadedMethod(count as Integer) as Integer", REALconsoleSafe},
    {fn(describeThroughInterface), nullptr, "DescribeThroughInterface(o as PBNamed) as String", REALconsoleSafe},
};

REALconstant kModuleConstants[] = {
    {"kAnswer As Integer = 42", nullptr, REALScopePublic},
    {"kGreeting = \"hello\"", nullptr, REALScopeGlobal},
    {"kHuge = 6000000000", nullptr, REALScopePublic},
};

const char* kFruitFields[] = {"Apple", "Pear = 12"};
const char* kPairFields[] = {"a As Integer", "b As Double"};

REALenum kModuleEnums[] = {
    {"Fruit", "Int8", REALScopePublic, kFruitFields, countOf(kFruitFields)},
};

REALstructure kModuleStructures[] = {
    {"Pair", REALScopePublic, kPairFields, countOf(kPairFields)},
};

REALproperty kModuleProperties[] = {
    {"", "Counter", "Integer", REALconsoleSafe, fn(moduleCounter), fn(setModuleCounter), 0},
};

REALmoduleDefinition Module = [] {
    REALmoduleDefinition definition{};
    definition.version = kCurrentREALControlVersion;
    definition.name = "PBModule";
    definition.methods = kModuleMethods;
    definition.methodCount = countOf(kModuleMethods);
    definition.constants = kModuleConstants;
    definition.constantCount = countOf(kModuleConstants);
    definition.properties = kModuleProperties;
    definition.propertyCount = countOf(kModuleProperties);
    definition.structures = kModuleStructures;
    definition.structureCount = countOf(kModuleStructures);
    definition.enums = kModuleEnums;
    definition.enumCount = countOf(kModuleEnums);
    return definition;
}();

// ---- a global method -------------------------------------------------------------------------------

RBInteger globalAnswer() {
    return 7;
}

REALmethodDefinition GlobalMethod = {fn(globalAnswer), nullptr, "PBGlobalAnswer() as Integer", REALconsoleSafe};

}  // namespace

extern "C" void PluginEntry(void) {
    REALRegisterInterface(&NamedInterface);
    REALRegisterClass(&ShapeClass);
    REALRegisterClass(&SquareClass);
    REALRegisterModule(&Module);  // after the classes its methods name
    REALRegisterMethod(&GlobalMethod);
}
