// TestBroken.cpp: a plugin whose records a careful host must refuse, one fault each, between
// records that are sound. The tests check that each refusal names the record and the fault.
#include "REALplugin.h"

#include <cstddef>

namespace {

RBInteger answer(REALobject) {
    return 42;
}
double area(REALobject) {
    return 1.0;
}

REALproc fn(RBInteger (*function)(REALobject)) {
    return reinterpret_cast<REALproc>(function);
}

REALmethodDefinition kGoodMethods[] = {{fn(answer), nullptr, "answer() as Integer", REALconsoleSafe}};
REALmethodDefinition kBadDeclaration[] = {{fn(answer), nullptr, "frob(x as ) as Integer", REALconsoleSafe}};
REALmethodDefinition kUnknownType[] = {{fn(answer), nullptr, "take(x as TKBNoSuchType) as Integer", REALconsoleSafe}};
REALmethodDefinition kUnbound[] = {{nullptr, nullptr, "unbound() as Integer", REALconsoleSafe}};
REALmethodDefinition kTwice[] = {
    {fn(answer), nullptr, "twice(a as Integer) as Integer", REALconsoleSafe},
    {fn(answer), nullptr, "TWICE(b as integer) as Double", REALconsoleSafe},
};
REALmethodDefinition kShapeMethods[] = {{nullptr, nullptr, "area() as Double", REALconsoleSafe}};
REALmethodDefinition kWrongArea[] = {{reinterpret_cast<REALproc>(area), nullptr, "area() as Single", REALconsoleSafe}};
REALproperty kBadProperty[] = {{nullptr, "size", "", REALconsoleSafe, fn(answer), nullptr, 0}};
// A standard accessor whose field lies past the end of the class's 8-byte data block.
REALproperty kBadField[] = {{nullptr, "far", "Int64", REALconsoleSafe, REALstandardGetter, REALstandardSetter, 4}};
REALconstant kBadConstant[] = {{"kBroken = "}};

REALclassDefinition classNamed(const char* name, const char* super = nullptr,
                               REALmethodDefinition* methods = nullptr, std::size_t methodCount = 0,
                               const char* interfaces = nullptr) {
    REALclassDefinition definition{};
    definition.version = kCurrentREALControlVersion;
    definition.name = name;
    definition.superName = super;
    definition.methods = methods;
    definition.methodCount = methodCount;
    definition.interfaces = interfaces;
    definition.mFlags = REALconsoleSafe;
    return definition;
}

REALclassDefinition Good = classNamed("TKBGood", nullptr, kGoodMethods, 1);
REALclassDefinition BadDeclaration = classNamed("TKBBadDecl", nullptr, kBadDeclaration, 1);
REALclassDefinition Orphan = classNamed("TKBOrphan", "TKBMissingBase");
REALclassDefinition Duplicate = classNamed("tkbgood");
REALclassDefinition NoInterface = classNamed("TKBNoIface", nullptr, nullptr, 0, "TKBNoSuchInterface");
REALinterfaceDefinition Shape = {kCurrentREALControlVersion, "TKBShape", kShapeMethods, 1};
REALclassDefinition Square = classNamed("TKBSquare", "TKBGood", kWrongArea, 1, "TKBShape");
REALclassDefinition UnknownType = classNamed("TKBUnknownType", nullptr, kUnknownType, 1);
REALmoduleDefinition BadModule = {kCurrentREALControlVersion, "TKBModule", nullptr, 0, kBadConstant, 1};
REALclassDefinition OldVersion = [] {
    REALclassDefinition definition = classNamed("TKBOldVersion");
    definition.version = 9;
    return definition;
}();
REALclassDefinition Unbound = classNamed("TKBUnbound", nullptr, kUnbound, 1);
REALclassDefinition Twice = classNamed("TKBTwice", nullptr, kTwice, 2);
REALclassDefinition BadProperty = [] {
    REALclassDefinition definition = classNamed("TKBBadProperty");
    definition.properties = kBadProperty;
    definition.propertyCount = 1;
    return definition;
}();
REALclassDefinition BadField = [] {
    REALclassDefinition definition = classNamed("TKBBadField");
    definition.dataSize = 8;
    definition.properties = kBadField;
    definition.propertyCount = 1;
    return definition;
}();

}  // namespace

void PluginEntry() {
    REALRegisterClass(&Good);
    REALRegisterClass(&BadDeclaration);
    REALRegisterClass(&Orphan);
    REALRegisterClass(&Duplicate);
    REALRegisterClass(&NoInterface);
    REALRegisterInterface(&Shape);
    REALRegisterClass(&Square);
    REALRegisterClass(&UnknownType);
    REALRegisterModule(&BadModule);
    REALRegisterClass(&OldVersion);
    REALRegisterClass(&Unbound);
    REALRegisterClass(&Twice);
    REALRegisterClass(&BadProperty);
    REALRegisterClass(&BadField);
}
