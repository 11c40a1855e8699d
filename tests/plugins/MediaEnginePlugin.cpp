// A media engine in miniature, as a plugin beside the base plugin: its classes implement the media
// interfaces and it hands their objects to host code wrapped in the base plugin's multimedia
// classes, which it resolves by name as the encryption plugin resolves the base plugin's classes.
#include "TestMediaClasses.h"
#include "ZELRSBinding.h"

namespace ZEL {
namespace ZELRSTUDIO {

namespace {

using namespace ZELMultimedia;
using zeltest::TestAudioDescription;
using zeltest::TestContainer;
using zeltest::TestSampleDescription;
using zeltest::TestVideoDescription;

// Reaches the ZELPlgObject data of the base plugin's instances (every root block starts alike).
REALclassDefinition kStub = ZELRSClassRecord("__TestMediaEngineStubObject", nullptr)
    .data(sizeof(ZELPlgObjectData));

const ZELRSClassEntry kClasses[] = {
    {ZELOSType::objectName(),                     "ZELPlgOSType"},
    {ZELCoreSampleDescription::objectName(),      "ZELPlgCoreSampleDescription"},
    {ZELCoreVideoSampleDescription::objectName(), "ZELPlgVideoDescription"},
    {ZELCoreAudioSampleDescription::objectName(), "ZELPlgAudioDescription"},
    {ZELCoreSamplesTable::objectName(),           "ZELPlgSamplesTable"},
    {ZELCoreMediaContainer::objectName(),         "ZELPlgCoreMediaContainer"},
    {nullptr, nullptr},
};

ZELRSDependencyEntry kDependencies[] = {
    {"ZELPlgObject", nullptr},
    {"ZELPlgOSType", nullptr},
    {nullptr, nullptr},
};

REALobject TestMediaEngineSampleDescription() { return wrapNew(new TestSampleDescription()); }

REALobject TestMediaEngineVideoDescription() { return wrapNew(new TestVideoDescription()); }

REALobject TestMediaEngineAudioDescription() { return wrapNew(new TestAudioDescription()); }

// An engine that has not read its track yet: a description without bytes.
REALobject TestMediaEngineUnreadAudioDescription() {
    auto* description = new TestAudioDescription();
    description->withoutBytes();
    return wrapNew(description);
}

// A file of `size` bytes with pictures, two tracks and no name.
REALobject TestMediaEngineContainer(std::int64_t size) {
    auto* container = new TestContainer();
    container->visual = true;
    container->threadSafe = true;
    container->on = true;
    container->children = 2;
    container->created = 1;
    container->modified = 1700000000;
    container->bytes = size;
    return wrapNew(container);
}

REALobject TestMediaEngineSamplesTable(std::int64_t offset, std::int64_t size, std::int64_t count) {
    auto* table = new ZELCoreSamplesTable();
    table->offset() = offset;
    table->size() = size;
    table->count(count);
    return wrapNew(table);
}

RBInteger TestMediaEngineLiveObjects() { return zeltest::liveEngineObjects(); }

// The two ways this plugin reaches the record of a plugin object meet on its native object: the
// host's data of ZELPlgObject, and the data of this plugin's own stub root class.
bool TestMediaEngineRootDataAgrees(REALobject object) {
    const ZELObject* native = ZELRSPluginUtils::getZELObjInstance(object);
    if (native == nullptr) return false;
    const auto* viaRoot = static_cast<ZELPlgObjectData*>(
        REALGetPluginData(object, ZELRSPluginUtils::classReferenceForName("ZELPlgObject")));
    const auto* viaStub = static_cast<ZELPlgObjectData*>(REALGetClassData(object, &kStub));
    return viaRoot == viaStub && viaRoot->object == native;
}


REALmethodDefinition kMethods[] = {
    method(bound(TestMediaEngineSampleDescription),      "sampleDescription() as ZELPlgCoreSampleDescription"),
    method(bound(TestMediaEngineVideoDescription),       "videoDescription() as ZELPlgVideoDescription"),
    method(bound(TestMediaEngineAudioDescription),       "audioDescription() as ZELPlgAudioDescription"),
    method(bound(TestMediaEngineUnreadAudioDescription), "unreadAudioDescription() as ZELPlgAudioDescription"),
    method(bound(TestMediaEngineContainer),              "container(size as Int64) as ZELPlgCoreMediaContainer"),
    method(bound(TestMediaEngineSamplesTable),
     "samplesTable(offset as Int64,size as Int64,count as Int64) as ZELPlgSamplesTable"),
    method(bound(TestMediaEngineLiveObjects),            "liveObjects() as integer"),
    method(bound(TestMediaEngineRootDataAgrees),         "rootDataAgrees(o as ZELPlgObject) as boolean"),
};

REALmoduleDefinition kModule = moduleRecord("TestMediaEngine", kMethods);

}  // namespace

const ZELRSClassEntry* ZELRSPluginUtils::pluginClassesTable() { return kClasses; }
ZELRSDependencyEntry* ZELRSPluginUtils::pluginDependenciesTable() { return kDependencies; }
REALclassDefinition* ZELRSPluginUtils::pluginBaseClassDefinition() { return &kStub; }

}  // namespace ZELRSTUDIO
}  // namespace ZEL

void PluginEntry() {
    using namespace ZEL::ZELRSTUDIO;
    ZELRSPluginUtils::registerPluginDependencies();
    REALRegisterClass(&kStub);
    REALRegisterModule(&kModule);
}
