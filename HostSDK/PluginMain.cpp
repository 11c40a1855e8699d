// PluginMain.cpp: the glue compiled into every plugin. Exports REALPluginMain, keeps the host's
// resolver, reports the interface version, runs the plugin's PluginEntry, and forwards each C
// function of REALplugin.h to the host function HostFunctions.def names for it, looked up on first
// use and kept for the life of the plugin.
#include <type_traits>

#include "REALplugin.h"

namespace {

REALresolver gResolver = nullptr;

// One host function, found by name on first call. A host without it leaves the call without
// effect: the answer is the neutral value of the result type.
template <typename Signature>
struct HostCall;

template <typename R, typename... A>
struct HostCall<R(A...)> {
    const char* name;
    R (*function)(A...) = nullptr;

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

// The host functions the glue calls from C functions written out below (HOST_ENTRY rows).
namespace entry {
#define HOST_FUNCTION(CResult, CName, resolverName, HostResult, params, args)
#define HOST_ENTRY(Name, HostResult, params)                 \
    HostCall<HostResult params>& Name() {                    \
        static HostCall<HostResult params> call{#Name};      \
        return call;                                         \
    }
#include "HostFunctions.def"
#undef HOST_ENTRY
#undef HOST_FUNCTION
}  // namespace entry

}  // namespace

// The one exported symbol: a dllexport on Windows, the default visibility elsewhere.
#ifdef _WIN32
#define ZEL_PLUGIN_EXPORT __declspec(dllexport)
#else
#define ZEL_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" ZEL_PLUGIN_EXPORT void REALPluginMain(REALresolver resolver) {
    gResolver = resolver;
    entry::RegisterPluginVersion()(kCurrentREALControlVersion);
    PluginEntry();
}

// ---- the C functions that forward unchanged --------------------------------------------------------
#define HOST_ENTRY(Name, HostResult, params)
#define HOST_FUNCTION(CResult, CName, resolverName, HostResult, params, args) \
    CResult CName params {                                                     \
        static HostCall<HostResult params> call{resolverName};                 \
        return static_cast<CResult>(call args);                                \
    }
#include "HostFunctions.def"
#undef HOST_FUNCTION
#undef HOST_ENTRY

// ---- the C functions written out ---------------------------------------------------------------------

REALobject REALnewInstanceWithClass(REALclassRef classRef) {
    return classRef ? entry::CreateInstance()(classRef) : nullptr;
}

REALobject REALnewInstance(REALclassRef classRef) {
    return REALnewInstanceWithClass(classRef);
}

REALobject REALnewInstance(const char* className) {
    return entry::PluginNewInstance()(className);
}

void* REALGetClassData(REALobject instance, REALclassDefinition* defn) {
    return reinterpret_cast<char*>(instance) + defn->forSystemUse;
}

void* REALGetEventInstance(REALcontrolInstance instance, REALevent* event) {
    return entry::GetEventInstance()(instance, event->forSystemUse);
}

void* REALLoadFrameworkMethod(const char* prototype) {
    return REALLoadGlobalMethod(nullptr, prototype);
}

REALstring REALBuildString(const char* contents, int byteCount, uint32_t encoding) {
    return REALBuildStringWithEncoding(contents, byteCount, encoding);
}

size_t REALStringLength(REALstring str) {
    static auto* lenB = reinterpret_cast<RBInteger (*)(REALstring)>(
        REALLoadFrameworkMethod("LenB( s as string ) as integer"));
    return lenB ? static_cast<size_t>(lenB(str)) : 0;
}

void* REALGetStringContents(REALstring str, size_t* numBytes) {
    if (!str) return nullptr;
    if (numBytes) *numBytes = REALStringLength(str);
    return const_cast<char*>(REALCString(str));
}

uint32_t REALWin32CodePageToEncoding(uint32_t codePage) {
    return 0xFFFF0000u | codePage;
}

REALobject REALNewVariantBoolean(bool value) {
    return entry::BooleanToVariant()(static_cast<RBBoolean>(value));
}

bool REALGetPropValueBoolean(REALobject object, const char* propName, bool* outValue) {
    RBBoolean value = 0;
    const bool found = entry::REALGetPropValueBool()(object, propName, &value) != 0;
    if (found && outValue) *outValue = value != 0;
    return found;
}

bool REALSetPropValueBoolean(REALobject object, const char* propName, bool value) {
    return entry::REALSetPropValueBoolean()(object, propName, static_cast<RBBoolean>(value)) != 0;
}

// The host sets UInt8 properties through its Boolean entry.
bool REALSetPropValueUInt8(REALobject object, const char* propName, unsigned char value) {
    return entry::REALSetPropValueBoolean()(object, propName, static_cast<RBBoolean>(value)) != 0;
}

REALpicture REALBuildPictureFromPictureDescription(REALpictureDescription* description, bool bPassOwnership) {
    return entry::REALBuildPictureFromPictureDescription()(description, static_cast<RBBoolean>(bPassOwnership));
}

void REALLockPictureDescription(REALobject pic, REALpictureDescription* description) {
    REALLockPictureDescriptionWithNativeType(pic, description);
}

RBInteger REALGetPictureType(REALpicture pic) {
    static HostCall<RBInteger(REALpicture)>& call = entry::PluginPictureGetType();
    constexpr RBInteger kMutableBitmap = 2;  // what a host without the entry has
    if (!call.function && gResolver) call.function = reinterpret_cast<RBInteger (*)(REALpicture)>(gResolver(call.name));
    return call.function ? call.function(pic) : kMutableBitmap;
}

// ---- arrays: the host answers, per array, the accessor of one element ----------------------------

namespace {

template <typename Accessor>
Accessor arrayProc(HostCall<void*(REALarray)>& procFor, REALarray arr) {
    return reinterpret_cast<Accessor>(procFor(arr));
}

}  // namespace

#define HOST_ARRAY_TYPE(Suffix, CType)                                                            \
    void REALGetArrayValue##Suffix(REALarray arr, RBInteger index, CType* value) {                \
        static HostCall<void*(REALarray)> procFor{"Plugin" #Suffix "ArrayGetProc"};               \
        if (auto get = arrayProc<CType (*)(REALarray, RBInteger)>(procFor, arr); get && value) {  \
            *value = get(arr, index);                                                             \
        }                                                                                         \
    }                                                                                             \
    void REALSetArrayValue##Suffix(REALarray arr, RBInteger index, CType value) {                 \
        static HostCall<void*(REALarray)> procFor{"Plugin" #Suffix "ArraySetProc"};               \
        if (auto set = arrayProc<void (*)(REALarray, CType, RBInteger)>(procFor, arr)) {          \
            set(arr, value, index);                                                               \
        }                                                                                         \
    }                                                                                             \
    void REALInsertArrayValue##Suffix(REALarray arr, RBInteger index, CType value) {              \
        static HostCall<void*(REALarray)> procFor{"Plugin" #Suffix "ArrayInsertProc"};            \
        if (auto insert = arrayProc<void (*)(REALarray, RBInteger, CType)>(procFor, arr)) {       \
            insert(arr, index, value);                                                            \
        }                                                                                         \
    }
#include "HostFunctions.def"
#undef HOST_ARRAY_TYPE

// Ptr elements travel through the Object accessors (and the Integer insert), as pointer-sized
// values.
void REALGetArrayValuePtr(REALarray arr, RBInteger index, void** value) {
    REALGetArrayValueObject(arr, index, reinterpret_cast<REALobject*>(value));
}

void REALSetArrayValuePtr(REALarray arr, RBInteger index, void* value) {
    REALSetArrayValueObject(arr, index, static_cast<REALobject>(value));
}

void REALInsertArrayValuePtr(REALarray arr, RBInteger index, void* value) {
    REALInsertArrayValueInteger(arr, index, static_cast<RBInteger>(reinterpret_cast<intptr_t>(value)));
}
