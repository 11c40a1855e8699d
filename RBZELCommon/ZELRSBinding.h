// The shape of every bound function, written once: fetch the instance's native object, narrow it
// to the class the member works on, answer the neutral value when either step fails, otherwise
// run the member's body on it.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "RSZEL.h"
#include "ZELFiles.h"
#include "ZELRSRecords.h"

namespace ZEL {
namespace ZELRSTUDIO {

// The neutral result of a member: 0, false, nil, an empty host string, or nothing.
template <typename R>
R neutralValue() {
    if constexpr (std::is_same_v<R, REALstring>)
        return ZELRSPluginUtils::buildString(nullptr, 0, kREALTextEncodingUnknown);
    else if constexpr (!std::is_void_v<R>)
        return R{};
}

// A host Integer (64 bits) as a narrower native integer T: the value when T holds it, else nothing,
// so that a member can refuse it rather than take its low bits for another valid value.
template <typename T>
std::optional<T> narrowed(RBInteger value) {
    static_assert(std::is_integral_v<T> && sizeof(T) < sizeof(RBInteger));
    if (value < static_cast<RBInteger>(std::numeric_limits<T>::min()) ||
        value > static_cast<RBInteger>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(value);
}

// A host Integer as a narrower native integer T, values outside T's range brought to its nearer end.
template <typename T>
T saturated(RBInteger value) {
    static_assert(std::is_integral_v<T> && sizeof(T) < sizeof(RBInteger));
    if (value < static_cast<RBInteger>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (value > static_cast<RBInteger>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

template <typename Native>
Native* nativeOf(REALobject instance) {
    return dynamic_cast<Native*>(ZELRSPluginUtils::getZELObjInstance(instance));
}

template <typename Native, typename Body>
auto withNative(REALobject self, Body&& body) -> decltype(body(std::declval<Native&>())) {
    using Result = decltype(body(std::declval<Native&>()));
    Native* native = nativeOf<Native>(self);
    if (native == nullptr) {
        if constexpr (std::is_void_v<Result>)
            return;
        else
            return neutralValue<Result>();
    }
    return body(*native);
}

// As withNative, with a neutral value of the member's own.
template <typename Native, typename Result, typename Body>
Result withNativeOr(REALobject self, Result neutral, Body&& body) {
    Native* native = nativeOf<Native>(self);
    return native == nullptr ? neutral : body(*native);
}

// Bound constructors store their new native object in the instance (owned by it).
inline void attachNative(REALobject self, ZELObject* object) {
    if (ZELPlgObjectData* data = ZELRSPluginUtils::getPluginObjectData(self)) {
        data->object = object;
        data->isReference = false;
    } else {
        delete object;
    }
}

// The copy constructor of a class whose native objects are Native: the other instance's object is
// cloned only when it is one, since a caller that passes objects unchecked could hand any instance.
template <typename Native>
void copyConstructor(REALobject self, REALobject other) {
    if (nativeOf<Native>(other) != nullptr) ZELRSPluginUtils::clonePluginObject(self, other);
}

// A new host instance owning `object`; the object is deleted when no host class takes it.
inline REALobject wrapNew(ZELObject* object) {
    REALobject instance = ZELRSPluginUtils::createPluginObject(object, false);
    if (instance == nullptr) delete object;
    return instance;
}

// The input of a file member: read through its descriptor, and answered only when read whole as it
// was when opened.
using InputFile = ZELInputFile;

}  // namespace ZELRSTUDIO
}  // namespace ZEL
