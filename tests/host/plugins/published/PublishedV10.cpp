// PublishedV10.cpp: a plugin of interface version 10, whose records end before the fields later
// versions added (a 200-byte class record without delegates and enums, a 112-byte module record
// without delegates). The host must read each record only as far as its version reaches.
#include <cstddef>

#include "rb_plugin.h"

static_assert(kCurrentREALControlVersion == 10, "built for interface version 10");
static_assert(sizeof(REALclassDefinition) == 200, "the version 10 class record");
static_assert(sizeof(REALmoduleDefinition) == 112, "the version 10 module record");

namespace {

struct OldData {
    RBInteger value;
};

REALclassDefinition OldClass{};

RBInteger oldDouble(REALobject self) {
    return static_cast<OldData*>(REALGetClassData(self, &OldClass))->value * 2;
}

RBInteger oldOffset() {
    return OldClass.forSystemUse;  // written by the host at registration
}

REALproperty kOldProperties[] = {
    {"", "Value", "Integer", REALconsoleSafe, REALstandardGetter, REALstandardSetter, FieldOffset(OldData, value)},
};

REALmethodDefinition kOldMethods[] = {
    {reinterpret_cast<REALproc>(oldDouble), nullptr, "Doubled() as Integer", REALconsoleSafe},
};

REALmethodDefinition kOldModuleMethods[] = {
    {reinterpret_cast<REALproc>(oldOffset), nullptr, "DataOffset() as Integer", REALconsoleSafe},
};

REALmoduleDefinition OldModule{};

}  // namespace

extern "C" void PluginEntry(void) {
    OldClass.version = kCurrentREALControlVersion;
    OldClass.name = "PBOld";
    OldClass.dataSize = sizeof(OldData);
    OldClass.properties = kOldProperties;
    OldClass.propertyCount = 1;
    OldClass.methods = kOldMethods;
    OldClass.methodCount = 1;
    OldClass.mFlags = REALconsoleSafe;
    REALRegisterClass(&OldClass);
    OldModule.version = kCurrentREALControlVersion;
    OldModule.name = "PBOldModule";
    OldModule.methods = kOldModuleMethods;
    OldModule.methodCount = 1;
    REALRegisterModule(&OldModule);
}
