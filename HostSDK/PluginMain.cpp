// PluginMain.cpp: the glue compiled into every plugin. Exports REALPluginMain, keeps the host's
// resolver, and forwards each host function of REALplugin.h to the host, found by name on first use.
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "REALplugin.h"

namespace {

REALresolver gResolver = nullptr;

// The glue's assertions hold in every build type, release builds included: loading a plugin twice
// must always stop the process.
[[noreturn]] void assertionFailed(const char* expression, const char* file, int line, const char* function) {
    std::fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", file, line, function, expression);
    std::fflush(stderr);
    std::abort();
}

// One host function, resolved by name when first called. When the host has no function of that
// name the call does nothing and answers the neutral value of its result type.
template <typename Signature>
struct HostCall;

template <typename R, typename... A>
struct HostCall<R(A...)> {
    const char* name;
    R (*function)(A...);

    R operator()(A... args) {
        if (!function && gResolver) function = reinterpret_cast<R (*)(A...)>(gResolver(name));
        if (!function) {
            if constexpr (std::is_void_v<R>) {
                return;
            } else {
                return R{};
            }
        }
        return function(args...);
    }
};

}  // namespace

// The one exported symbol: a dllexport on Windows, the default visibility elsewhere.
#ifdef _WIN32
#define ZEL_PLUGIN_EXPORT __declspec(dllexport)
#else
#define ZEL_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" ZEL_PLUGIN_EXPORT void REALPluginMain(REALresolver resolver) {
    if (!(!gResolver && "Plugin loaded twice?")) {
        assertionFailed("!gResolver && \"Plugin loaded twice?\"", __FILE__, __LINE__, __func__);
    }
    gResolver = resolver;
    RegisterPluginVersion(kREALPluginVersion);
    PluginEntry();
}

// ---- registration ------------------------------------------------------------------------------

void RegisterPluginVersion(std::int32_t version) {
    static HostCall<decltype(RegisterPluginVersion)> call{"RegisterPluginVersion", nullptr};
    call(version);
}

void REALRegisterClass(REALclassDefinition* definition) {
    static HostCall<decltype(REALRegisterClass)> call{"REALRegisterClass", nullptr};
    call(definition);
}

void REALRegisterInterface(REALinterfaceDefinition* definition) {
    static HostCall<decltype(REALRegisterInterface)> call{"REALRegisterInterface", nullptr};
    call(definition);
}

void REALRegisterModule(REALmoduleDefinition* definition) {
    static HostCall<decltype(REALRegisterModule)> call{"REALRegisterModule", nullptr};
    call(definition);
}

// ---- classes and instances ---------------------------------------------------------------------

REALclassRef REALGetClassRef(const char* className) {
    static HostCall<decltype(REALGetClassRef)> call{"REALGetClassRef", nullptr};
    return call(className);
}

REALobject REALnewInstance(REALclassRef classRef) {
    static HostCall<REALobject(REALclassRef)> call{"REALnewInstanceWithClass", nullptr};
    return call(classRef);
}

REALobject REALnewInstance(const char* className) {
    static HostCall<REALobject(const char*)> call{"REALnewInstanceWithName", nullptr};
    return call(className);
}

void* REALGetClassData(REALobject instance, REALclassDefinition* definition) {
    static HostCall<decltype(REALGetClassData)> call{"REALGetClassData", nullptr};
    return call(instance, definition);
}

void* REALGetPluginData(REALobject instance, REALclassRef classRef) {
    static HostCall<decltype(REALGetPluginData)> call{"REALGetPluginData", nullptr};
    return call(instance, classRef);
}

bool REALObjectIsA(REALobject instance, REALclassRef classRef) {
    static HostCall<decltype(REALObjectIsA)> call{"REALObjectIsA", nullptr};
    return call(instance, classRef);
}

void REALLockObject(REALobject instance) {
    static HostCall<decltype(REALLockObject)> call{"REALLockObject", nullptr};
    call(instance);
}

void REALUnlockObject(REALobject instance) {
    static HostCall<decltype(REALUnlockObject)> call{"REALUnlockObject", nullptr};
    call(instance);
}

// ---- exceptions --------------------------------------------------------------------------------

void REALRaiseException(REALobject exception) {
    static HostCall<decltype(REALRaiseException)> call{"REALRaiseException", nullptr};
    call(exception);
}

// ---- strings -----------------------------------------------------------------------------------

REALstring REALBuildString(const char* data, std::int32_t length, std::uint32_t encoding) {
    static HostCall<decltype(REALBuildString)> call{"REALBuildString", nullptr};
    return call(data, length, encoding);
}

bool REALGetStringData(REALstring string, std::uint32_t encoding, REALstringData* out) {
    static HostCall<decltype(REALGetStringData)> call{"REALGetStringData", nullptr};
    return call(string, encoding, out);
}

void REALDisposeStringData(REALstringData* data) {
    static HostCall<decltype(REALDisposeStringData)> call{"REALDisposeStringData", nullptr};
    call(data);
}

std::uint32_t REALGetStringEncoding(REALstring string) {
    static HostCall<decltype(REALGetStringEncoding)> call{"REALGetStringEncoding", nullptr};
    return call(string);
}

REALstring REALAddStrings(REALstring a, REALstring b) {
    static HostCall<decltype(REALAddStrings)> call{"REALAddStrings", nullptr};
    return call(a, b);
}

void REALLockString(REALstring string) {
    static HostCall<decltype(REALLockString)> call{"REALLockString", nullptr};
    call(string);
}

void REALUnlockString(REALstring string) {
    static HostCall<decltype(REALUnlockString)> call{"REALUnlockString", nullptr};
    call(string);
}

// ---- variants ----------------------------------------------------------------------------------

REALobject REALNewVariantInteger(std::int32_t value) {
    static HostCall<decltype(REALNewVariantInteger)> call{"REALNewVariantInteger", nullptr};
    return call(value);
}

REALobject REALNewVariantInt64(std::int64_t value) {
    static HostCall<decltype(REALNewVariantInt64)> call{"REALNewVariantInt64", nullptr};
    return call(value);
}

REALobject REALNewVariantSingle(float value) {
    static HostCall<decltype(REALNewVariantSingle)> call{"REALNewVariantSingle", nullptr};
    return call(value);
}

REALobject REALNewVariantDouble(double value) {
    static HostCall<decltype(REALNewVariantDouble)> call{"REALNewVariantDouble", nullptr};
    return call(value);
}

REALobject REALNewVariantString(REALstring value) {
    static HostCall<decltype(REALNewVariantString)> call{"REALNewVariantString", nullptr};
    return call(value);
}

REALobject REALNewVariantOSType(std::uint32_t code) {
    static HostCall<decltype(REALNewVariantOSType)> call{"REALNewVariantOSType", nullptr};
    return call(code);
}

// ---- arrays ------------------------------------------------------------------------------------

REALarray REALCreateArray(REALvalueKind elementKind, std::int32_t upperBound) {
    static HostCall<decltype(REALCreateArray)> call{"REALCreateArray", nullptr};
    return call(elementKind, upperBound);
}

std::int32_t REALGetArrayUBound(REALarray array) {
    static HostCall<decltype(REALGetArrayUBound)> call{"REALGetArrayUBound", nullptr};
    return call(array);
}

bool REALGetArrayValue(REALarray array, std::int32_t index, REALvalueKind kind, void* value) {
    static HostCall<bool(REALarray, std::int32_t, REALvalueKind, void*)> call{"REALGetArrayValue", nullptr};
    return call(array, index, kind, value);
}

bool REALSetArrayValue(REALarray array, std::int32_t index, REALvalueKind kind, const void* value) {
    static HostCall<bool(REALarray, std::int32_t, REALvalueKind, const void*)> call{"REALSetArrayValue",
                                                                                    nullptr};
    return call(array, index, kind, value);
}

// ---- properties by name ------------------------------------------------------------------------

bool REALGetPropValue(REALobject object, const char* name, REALvalueKind kind, void* value) {
    static HostCall<bool(REALobject, const char*, REALvalueKind, void*)> call{"REALGetPropValue", nullptr};
    return call(object, name, kind, value);
}

bool REALSetPropValue(REALobject object, const char* name, REALvalueKind kind, const void* value) {
    static HostCall<bool(REALobject, const char*, REALvalueKind, const void*)> call{"REALSetPropValue",
                                                                                    nullptr};
    return call(object, name, kind, value);
}

// ---- methods by declaration --------------------------------------------------------------------

void* REALLoadObjectMethod(REALobject object, const char* declaration) {
    static HostCall<decltype(REALLoadObjectMethod)> call{"REALLoadObjectMethod", nullptr};
    return call(object, declaration);
}

void* REALLoadFrameworkMethod(const char* declaration) {
    static HostCall<decltype(REALLoadFrameworkMethod)> call{"REALLoadFrameworkMethod", nullptr};
    return call(declaration);
}

// ---- environment -------------------------------------------------------------------------------

bool REALInDebugMode() {
    static HostCall<decltype(REALInDebugMode)> call{"REALInDebugMode", nullptr};
    return call();
}

REALfolderItem REALGetProjectFolder() {
    static HostCall<decltype(REALGetProjectFolder)> call{"REALGetProjectFolder", nullptr};
    return call();
}

// ---- pictures ----------------------------------------------------------------------------------

bool REALLockPictureDescription(REALpicture picture, REALpictureDescription* description) {
    static HostCall<decltype(REALLockPictureDescription)> call{"REALLockPictureDescription", nullptr};
    return call(picture, description);
}

void REALUnlockPictureDescription(REALpicture picture) {
    static HostCall<decltype(REALUnlockPictureDescription)> call{"REALUnlockPictureDescription", nullptr};
    call(picture);
}
