// Instances.cpp: instance memory, reference counts and the live set.
#include "internal/Instances.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "internal/Runtime.h"

namespace ZEL::ZELHost::detail {

namespace {

// create stamps this value into each new header and release zeroes it before the memory goes back,
// so a freed header no longer carries it.
constexpr std::uint32_t kInstanceMagic = 0x4F424A43;  // "OBJC"
// The same alignment must be passed to the matching operator delete in release, or the aligned
// allocation is not returned correctly.
constexpr std::align_val_t kInstanceAlignment{16};

}  // namespace

// The whole instance is zeroed, so every class's data block starts out all zero before any
// constructor runs. The count of 1 is the caller's reference. Serials only grow, which lets
// destroyAll order instances by age.
REALobject Instances::create(const ClassInfo& cls) {
    void* memory = ::operator new(cls.instanceSize, kInstanceAlignment);
    std::memset(memory, 0, cls.instanceSize);
    auto* header = static_cast<InstanceHeader*>(memory);
    header->magic = kInstanceMagic;
    header->refCount = 1;
    header->cls = &cls;
    header->serial = ++m_serial;
    header->dying = false;
    m_live.insert(header);
    ++cls.live;

    // Constructors run from the root class down. For C derived from B derived from A, the chain is
    // [C, B, A] and the reverse walk calls A, then B, then C, so each constructor sees its
    // superclasses' data already set up.
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = &cls; c; c = c->super) chain.push_back(c);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->constructor) (*it)->constructor(objectOf(header));
    }
    return objectOf(header);
}

// A null object gives nullptr with no report. A pointer whose header is not in the live set is
// reported as a violation, prefixed with the API name in operation.
InstanceHeader* Instances::check(REALobject object, const char* operation) const {
    if (!object) return nullptr;
    InstanceHeader* header = headerOf(object);
    if (m_live.count(header) == 0) {
        m_runtime.violation(std::string(operation) + ": not a live host object");
        return nullptr;
    }
    return header;
}

// Answers the same question as check, but without reporting a violation.
bool Instances::isLive(REALobject object) const {
    return object && m_live.count(headerOf(object)) != 0;
}

// A null or unknown object changes no count.
void Instances::lock(REALobject object) {
    if (InstanceHeader* header = check(object, "REALLockObject")) ++header->refCount;
}

void Instances::unlock(REALobject object) {
    InstanceHeader* header = check(object, "REALUnlockObject");
    if (!header || header->dying) return;  // a destructor letting go of its own instance
    // A live header with a count of zero or less is reported and left alone.
    if (header->refCount <= 0) {
        m_runtime.violation("REALUnlockObject: more unlocks than references on " + header->cls->name);
        return;
    }
    // The destructors run only when the last reference goes. During destroyAll the memory stays
    // allocated, because the final sweep there frees every header in one pass.
    if (--header->refCount > 0) return;
    runDestructors(header);
    if (!m_tearingDown) release(header);
}

// dying is set before any destructor runs, so an unlock a destructor makes on this same object
// returns early instead of starting destruction again. Destructors run from the leaf class to the
// root, the reverse of construction order.
void Instances::runDestructors(InstanceHeader* header) {
    header->dying = true;
    for (const ClassInfo* c = header->cls; c; c = c->super) {
        if (c->destructor) c->destructor(objectOf(header));
    }
}

// Event handlers are forgotten and the header leaves the live set before the memory is freed, so
// later checks on this pointer fail instead of touching freed memory.
void Instances::release(InstanceHeader* header) {
    m_runtime.forgetEventHandlers(objectOf(header));
    m_live.erase(header);
    --header->cls->live;
    header->magic = 0;
    ::operator delete(header, kInstanceAlignment);
}

// m_tearingDown makes unlock run destructors without freeing, so headers stay in m_live until the
// final sweep. Rounds repeat because a destructor may create new instances; those are not dying
// and are picked up in the next round.
void Instances::destroyAll() {
    m_tearingDown = true;
    for (;;) {
        std::vector<InstanceHeader*> pending;
        // Collecting into a separate vector keeps this loop valid even when destructors insert
        // into m_live.
        for (InstanceHeader* header : m_live) {
            if (!header->dying) pending.push_back(header);
        }
        // The loop ends once every live header is dying.
        if (pending.empty()) break;
        // Newest first, so that objects made from others go before them.
        std::sort(pending.begin(), pending.end(),
                  [](const InstanceHeader* a, const InstanceHeader* b) { return a->serial > b->serial; });
        for (InstanceHeader* header : pending) {
            // Checked again because a destructor in this round may already have unlocked a later
            // entry down to zero, which ran its destructors.
            if (!header->dying) runDestructors(header);
        }
    }
    while (!m_live.empty()) release(*m_live.begin());
    // The flag is cleared so that later unlocks free memory again.
    m_tearingDown = false;
}

}  // namespace ZEL::ZELHost::detail
