// The one way every algorithm of the engine chooses how it computes: each has an enum of
// implementations, one of them `portable` (any processor), and one process-wide ImplementationChoice
// over it. The default is the first the processor has in the algorithm's order of preference, chosen
// once; with the environment variable ZEL_PORTABLE_PATHS set (to anything but "0") it is the
// portable one. Tests and benchmarks select each implementation in turn. All give the same bytes.
#pragma once

#include <atomic>
#include <initializer_list>

#include "internal/ZELCpuFeatures.h"

namespace ZEL {
namespace ZELEncryption {
namespace internal {

// Whether the x86 fast paths are compiled in (the build defines ZEL_X86_PATHS on x86-64).
#if defined(ZEL_X86_PATHS)
constexpr bool kX86PathsBuilt = true;
#else
constexpr bool kX86PathsBuilt = false;
#endif

// ZEL_PORTABLE_PATHS, read once.
bool portablePathsRequested();

template <typename Implementation>
class ImplementationChoice {
  public:
    using Availability = bool (*)(Implementation);

    // `preferredFirst` lists the candidates in order of preference: the default is the first one
    // that `preferred` accepts (portable when none does, or when ZEL_PORTABLE_PATHS asks for it).
    // `preferred` is narrower than `available` for paths that lose on some processors that have them.
    ImplementationChoice(Availability available, std::initializer_list<Implementation> preferredFirst)
        : ImplementationChoice(available, available, preferredFirst) {}
    ImplementationChoice(Availability available, Availability preferred,
                         std::initializer_list<Implementation> preferredFirst)
        : m_available(available), m_choice(best(preferred, preferredFirst)) {}

    // Refused (false) for an implementation the processor lacks.
    bool select(Implementation implementation) {
        if (!m_available(implementation)) return false;
        m_choice.store(implementation, std::memory_order_relaxed);
        return true;
    }

    Implementation selected() const { return m_choice.load(std::memory_order_relaxed); }

  private:
    static Implementation best(Availability preferred, std::initializer_list<Implementation> preferredFirst) {
        if (portablePathsRequested()) return Implementation::portable;
        for (Implementation candidate : preferredFirst)
            if (preferred(candidate)) return candidate;
        return Implementation::portable;
    }

    Availability m_available;
    std::atomic<Implementation> m_choice;
};

// For the register-width paths of an algorithm (the members portable, avx2 and avx512 of its
// Implementation): whether the processor has one. Other members are the algorithm's own to judge
// (false here).
template <typename Implementation>
bool isWidthAvailable(Implementation implementation) {
    if (implementation == Implementation::portable) return true;
    if (implementation == Implementation::avx2) return kX86PathsBuilt && x86Features().avx2;
    if (implementation == Implementation::avx512) return kX86PathsBuilt && x86Features().avx512bw;
    return false;
}

}  // namespace internal
}  // namespace ZELEncryption
}  // namespace ZEL
