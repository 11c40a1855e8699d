// TestKit.h: what the test kit's two source files share.
#pragma once

#include <cstddef>
#include <string>

#include "REALplugin.h"

namespace testkit {

// A new TKCounter instance (one reference) holding a native object and the given count.
REALobject newCounter(RBInteger count);
// The count of a TKCounter instance, 0 for anything else.
RBInteger counterCount(REALobject counter);

// Host strings to and from UTF-8.
std::string utf8(REALstring string);
REALstring text(const std::string& utf8);

// A bound function as the records hold it.
template <typename Function>
REALproc fn(Function* function) {
    return reinterpret_cast<REALproc>(function);
}

template <typename T, std::size_t N>
constexpr std::size_t countOf(const T (&)[N]) {
    return N;
}

// The module of probes that exercise every host function (TestKitProbes.cpp).
REALmoduleDefinition* probesModule();

}  // namespace testkit
