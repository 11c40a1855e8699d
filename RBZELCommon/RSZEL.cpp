/*
 * Resolves host classes by name through null-terminated dependency tables: a shared one here and
 * one the plugin supplies. Lookups go through a table's cached references after
 * registerPluginDependencies has filled it, or else ask the host directly. Plugin instances are
 * created by mapping a native class name to a host name through pluginClassesTable, and a
 * ZELObject is then attached to the instance's plugin data. Its isReference flag decides whether
 * the destructor hook deletes that object.
 */
#include "RSZEL.h"

#include <cstring>

namespace ZEL {
namespace ZELRSTUDIO {

namespace {

// The host's built-in classes both plugins use; names compared exactly.
ZELRSDependencyEntry prebuiltDependenciesTable[] = {
    {"NilObjectException", nullptr},
    {"OutOfboundsException", nullptr},
    {"TypeMismatchException", nullptr},
    {"Date", nullptr},
    {"MemoryBlock", nullptr},
    {"Folderitem", nullptr},
    {nullptr, nullptr},
};

// Stops at the null hostName sentinel, so every table must end with one; names the host cannot
// resolve leave a null reference.
void fillReferences(ZELRSDependencyEntry* table) {
    for (ZELRSDependencyEntry* entry = table; entry->hostName != nullptr; ++entry)
        entry->reference = REALGetClassRef(entry->hostName);
}

// The reference of `name` in a table; the walk ends at the first unresolved entry.
REALclassRef findResolved(const ZELRSDependencyEntry* table, const char* name, bool& walkEnded) {
    walkEnded = false;
    for (const ZELRSDependencyEntry* entry = table;; ++entry) {
        // A null reference ends the walk, so one unresolved entry hides all later ones: if "Date"
        // stayed null, a lookup of "MemoryBlock" returns null here. Before registration every
        // lookup ends at the first entry.
        if (entry->hostName == nullptr || entry->reference == nullptr) {
            walkEnded = true;
            return nullptr;
        }
        if (std::strcmp(entry->hostName, name) == 0) return entry->reference;
    }
}

REALclassRef __rsClassReferenceForName(const char* name) {
    bool walkEnded = false;
    REALclassRef reference = findResolved(prebuiltDependenciesTable, name, walkEnded);
    // Names missing from the shared table are looked up on the host each time, without caching.
    return reference != nullptr ? reference : REALGetClassRef(name);
}

}  // namespace

bool ZELRSPluginUtils::_mDependenciesRegistered = false;

void ZELRSPluginUtils::registerPluginDependencies() {
    // Repeated calls do nothing, because the flag is set only after both tables are filled.
    if (_mDependenciesRegistered) return;
    fillReferences(prebuiltDependenciesTable);
    pluginRegisterDependencies();
    _mDependenciesRegistered = true;
}

void ZELRSPluginUtils::pluginRegisterDependencies() { fillReferences(pluginDependenciesTable()); }

REALclassRef ZELRSPluginUtils::classReferenceForName(const char* hostName) {
    if (hostName == nullptr || hostName[0] == '\0') return nullptr;
    bool walkEnded = false;
    // The plugin's table is searched first, so a plugin entry shadows a shared entry of the same
    // name.
    if (REALclassRef reference = findResolved(pluginDependenciesTable(), hostName, walkEnded)) return reference;
    return __rsClassReferenceForName(hostName);
}

REALobject ZELRSPluginUtils::newInstanceOf(const char* hostName) {
    REALclassRef reference = classReferenceForName(hostName);
    return reference == nullptr ? nullptr : REALnewInstanceWithClass(reference);
}

REALobject ZELRSPluginUtils::createPluginClassInstance(const char* nativeClassName) {
    if (nativeClassName == nullptr || nativeClassName[0] == '\0') return nullptr;
    // The walk ends at the first entry missing either name, and the first nativeName match wins.
    for (const ZELRSClassEntry* entry = pluginClassesTable(); entry->nativeName && entry->hostName; ++entry) {
        if (std::strcmp(entry->nativeName, nativeClassName) != 0) continue;
        return newInstanceOf(entry->hostName);
    }
    return nullptr;
}

ZELPlgObjectData* ZELRSPluginUtils::getPluginObjectData(REALobject instance, REALclassRef classRef) {
    if (instance == nullptr) return nullptr;
    // An explicit class reference reads the data block that class added to the instance.
    if (classRef != nullptr) return static_cast<ZELPlgObjectData*>(REALGetPluginData(instance, classRef));
    REALclassDefinition* own = pluginBaseClassDefinition();
    // When the plugin's base class is not the root class, the record sits in the root class's
    // data, reached through its resolved reference. If that reference is null, or the base class
    // is the root, the own definition's class data is used.
    if (std::strcmp(own->name, kRootClassName) != 0) {
        if (REALclassRef root = classReferenceForName(kRootClassName))
            return static_cast<ZELPlgObjectData*>(REALGetPluginData(instance, root));
    }
    return static_cast<ZELPlgObjectData*>(REALGetClassData(instance, own));
}

// Only instances of ZELPlgObject carry the record; any other host instance (a MemoryBlock passed
// where a plugin object was declared) holds other data at that place.
ZELObject* ZELRSPluginUtils::getZELObjInstance(REALobject instance) {
    // The class check runs before any data is read.
    if (instance == nullptr || !REALObjectIsA(instance, classReferenceForName(kRootClassName))) return nullptr;
    ZELPlgObjectData* data = getPluginObjectData(instance);
    return data == nullptr ? nullptr : data->object;
}

bool ZELRSPluginUtils::isPluginObjectValid(REALobject instance) {
    ZELObject* object = getZELObjInstance(instance);
    return object != nullptr && object->isValid();
}

REALobject ZELRSPluginUtils::createPluginObject(ZELObject* object, bool isReference) {
    if (object == nullptr) return nullptr;
    REALobject instance = createPluginClassInstance(object->className());
    if (instance == nullptr) return nullptr;
    ZELPlgObjectData* data = getPluginObjectData(instance);
    if (data == nullptr) {
        // Releases the new instance when it carries no data record.
        REALUnlockObject(instance);
        return nullptr;
    }
    // A host that runs the class's Constructor() for a new instance has given it an object already.
    if (data->object != nullptr && !data->isReference) delete data->object;
    // With isReference true, the destructor hook leaves the object alone.
    data->object = object;
    data->isReference = isReference;
    return instance;
}

void ZELRSPluginUtils::clonePluginObject(REALobject self, REALobject other) {
    ZELObject* source = getZELObjInstance(other);
    ZELPlgObjectData* data = getPluginObjectData(self);
    if (source == nullptr || data == nullptr) return;
    // The clone is self's own copy, so self is marked as its owner.
    data->object = source->clone();
    data->isReference = false;
}

void ZELRSPluginUtils::_raiseRSException(const char* exceptionClassName) {
    if (exceptionClassName == nullptr) return;
    // Searches only the shared table and then the host, not the plugin's table.
    REALclassRef reference = __rsClassReferenceForName(exceptionClassName);
    if (reference == nullptr) return;
    REALobject exception = REALnewInstanceWithClass(reference);
    if (exception == nullptr) return;
    REALRaiseException(exception);
    REALUnlockObject(exception);  // the host keeps its own reference to what it raises
}

void ZELPlgObjectCtr(REALobject instance) {
    if (ZELPlgObjectData* data = ZELRSPluginUtils::getPluginObjectData(instance)) {
        data->object = nullptr;
        data->isReference = false;
    }
}

void ZELPlgObjectDtr(REALobject instance) {
    ZELPlgObjectData* data = ZELRSPluginUtils::getPluginObjectData(instance);
    if (data == nullptr || data->object == nullptr) return;
    // Only owned objects are deleted; the pointer is cleared either way, so a second call returns
    // early.
    if (!data->isReference) delete data->object;
    data->object = nullptr;
}

}  // namespace ZELRSTUDIO
}  // namespace ZEL
