// The bits of one value as another type of the same size (a vector register as GCC's vector type
// and back, for instance); compiles to nothing.
#pragma once

#include <cstring>

namespace ZEL {
namespace ZELEncryption {
namespace internal {

template <typename To, typename From>
inline To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From), "same size");
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
