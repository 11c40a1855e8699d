// TestStub.cpp: a second plugin that, like the encryption plugin, registers a data-only root class
// and reaches through it the root data block of instances of another plugin's classes; it also
// subclasses one of them.
#include "REALplugin.h"

#include <cstddef>
#include "TestKitShared.h"

namespace {

template <typename T, std::size_t N>
constexpr std::size_t countOf(const T (&)[N]) {
    return N;
}

REALclassDefinition StubClass = {
    kCurrentREALControlVersion, "__TKStubObject", nullptr, sizeof(TKObjectData), 0,
    nullptr, nullptr,
    nullptr, 0, nullptr, 0,
    nullptr, 0, nullptr, 0,  // events, event instances
    nullptr, nullptr, 0,  // interfaces, attributes
    nullptr, 0, REALconsoleSafe,
    nullptr, 0, nullptr, 0,  // shared properties, shared methods
};

REALclassRef gObjectClass = nullptr;

const TKNative* nativeOf(REALobject object) {
    if (!REALObjectIsA(object, gObjectClass)) return nullptr;
    const auto* data = static_cast<const TKObjectData*>(REALGetClassData(object, &StubClass));
    return data ? data->native : nullptr;
}

std::int64_t nativeIdOf(REALobject object) {
    const TKNative* native = nativeOf(object);
    return native ? native->id : -1;
}

double nativeValueOf(REALobject object) {
    const TKNative* native = nativeOf(object);
    return native ? native->value : -1.0;
}

std::int64_t foreignId(REALobject self) {
    return nativeIdOf(self);
}

REALmethodDefinition kForeignMethods[] = {
    {reinterpret_cast<REALproc>(foreignId), nullptr, "foreignId() as Int64", REALconsoleSafe},
};

REALclassDefinition ForeignClass = {
    kCurrentREALControlVersion, "TKForeign", "TKCounter", 0, 0,
    nullptr, nullptr,
    nullptr, 0, kForeignMethods, countOf(kForeignMethods),
    nullptr, 0, nullptr, 0,  // events, event instances
    nullptr, nullptr, 0,  // interfaces, attributes
    nullptr, 0, REALconsoleSafe,
    nullptr, 0, nullptr, 0,  // shared properties, shared methods
};

REALmethodDefinition kStubMethods[] = {
    {reinterpret_cast<REALproc>(nativeIdOf), nullptr, "nativeIdOf(o as Object) as Int64", REALconsoleSafe},
    {reinterpret_cast<REALproc>(nativeValueOf), nullptr, "nativeValueOf(o as Object) as Double", REALconsoleSafe},
};

REALmoduleDefinition StubModule = {kCurrentREALControlVersion,        "TKStubModule", kStubMethods,
                                   countOf(kStubMethods), nullptr,        0};

}  // namespace

void PluginEntry() {
    gObjectClass = REALGetClassRef("TKObject");
    REALRegisterClass(&StubClass);
    REALRegisterClass(&ForeignClass);
    REALRegisterModule(&StubModule);
}
