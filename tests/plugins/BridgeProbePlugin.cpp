// A small plugin built on the host bridge alone, for the bridge's edge cases that the two real
// plugins cannot show from outside: wrapping a native class its class table does not map, and a
// dependency table whose first entry never resolves.
#include "ZELRSBinding.h"

namespace ZEL {
namespace ZELRSTUDIO {

namespace {

REALclassDefinition kProbeObject = ZELRSClassRecord("BridgeProbeObject", nullptr)
    .data(sizeof(ZELPlgObjectData), bound(ZELPlgObjectCtr), bound(ZELPlgObjectDtr));

// Only four-character codes come back wrapped; a byte buffer has no host class here.
const ZELRSClassEntry kClasses[] = {
    {ZELOSType::objectName(), "BridgeProbeObject"},
    {nullptr, nullptr},
};

ZELRSDependencyEntry kDependencies[] = {
    {"NoSuchHostClass", nullptr},
    {"BridgeProbeObject", nullptr},
    {nullptr, nullptr},
};

REALobject BridgeProbeWrapMapped() { return wrapNew(new ZELOSType("TEXT")); }

REALobject BridgeProbeWrapUnmapped() { return wrapNew(new ZELRawData(std::uint64_t{4})); }

// The reference found by name, against the host's own answer.
bool BridgeProbeFindsLikeTheHost(REALstring name) {
    REALstringData text{};
    if (!REALGetStringData(name, kREALTextEncodingUTF8, &text)) return false;
    const std::string className(static_cast<const char*>(text.data), static_cast<std::size_t>(text.length));
    REALDisposeStringData(&text);
    const REALclassRef found = ZELRSPluginUtils::classReferenceForName(className.c_str());
    return found != nullptr && found == REALGetClassRef(className.c_str());
}

bool BridgeProbeFirstDependencyUnresolved() { return kDependencies[0].reference == nullptr; }


REALmethodDefinition kMethods[] = {
    method(bound(BridgeProbeWrapMapped),              "wrapMapped() as BridgeProbeObject"),
    method(bound(BridgeProbeWrapUnmapped),            "wrapUnmapped() as BridgeProbeObject"),
    method(bound(BridgeProbeFindsLikeTheHost),        "findsLikeTheHost(name as string) as boolean"),
    method(bound(BridgeProbeFirstDependencyUnresolved), "firstDependencyUnresolved() as boolean"),
};

REALmoduleDefinition kModule = moduleRecord("BridgeProbe", kMethods);

}  // namespace

const ZELRSClassEntry* ZELRSPluginUtils::pluginClassesTable() { return kClasses; }
ZELRSDependencyEntry* ZELRSPluginUtils::pluginDependenciesTable() { return kDependencies; }
REALclassDefinition* ZELRSPluginUtils::pluginBaseClassDefinition() { return &kProbeObject; }

}  // namespace ZELRSTUDIO
}  // namespace ZEL

void PluginEntry() {
    using namespace ZEL::ZELRSTUDIO;
    REALRegisterClass(&kProbeObject);
    REALRegisterModule(&kModule);
    ZELRSPluginUtils::registerPluginDependencies();
}
