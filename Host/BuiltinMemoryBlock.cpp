// BuiltinMemoryBlock.cpp: the host's MemoryBlock: bytes it owns, or bytes at an address it was
// given (size then unknown, -1).
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "internal/BuiltinSupport.h"

namespace ZEL::ZELHost::detail {

namespace {

extern REALclassDefinition kMemoryBlockClass;

MemoryBlockData* blockOf(REALobject self) {
    return builtinData<MemoryBlockData>(self, kMemoryBlockClass);
}

void releaseBytes(MemoryBlockData& block) {
    if (block.owned) std::free(block.bytes);
    block = MemoryBlockData{nullptr, 0, false};
}

// `count` zero bytes, or nil when memory runs out. Large blocks come from calloc as fresh pages the
// kernel has zeroed, so nothing here passes over them; they are then faulted in by one call, which
// costs much less than a page fault on each first touch. Plain pages are steadier than huge ones
// here: a huge page may first need memory compacted, which can stall for longer than it saves.
std::uint8_t* zeroedBytes(std::size_t count) {
    auto* bytes = static_cast<std::uint8_t*>(std::calloc(count, 1));
    constexpr std::size_t kPrefaultFrom = 8 * 1024 * 1024;
    if (bytes != nullptr && count >= kPrefaultFrom) {
        const auto start = reinterpret_cast<std::uintptr_t>(bytes);
        const std::uintptr_t page = start & ~static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE) - 1);
        ::madvise(reinterpret_cast<void*>(page), start + count - page, MADV_POPULATE_WRITE);
    }
    return bytes;
}

void memoryBlockDestructor(REALobject self) {
    if (MemoryBlockData* block = blockOf(self)) releaseBytes(*block);
}

// Constructor(bytes as integer): that many zeroed bytes (a negative count gives none, and so does
// a count memory cannot hold: the block is then empty).
void memoryBlockConstructor(REALobject self, RBInteger size) {
    MemoryBlockData* block = blockOf(self);
    if (!block) return;
    releaseBytes(*block);
    const RBInteger count = std::max<RBInteger>(size, 0);
    block->bytes = count > 0 ? zeroedBytes(static_cast<std::size_t>(count)) : nullptr;
    block->size = block->bytes != nullptr ? count : 0;
    block->owned = true;
}

void* memoryBlockAddress(REALobject self) {
    const MemoryBlockData* block = blockOf(self);
    return block ? block->bytes : nullptr;
}

// Operator_Convert(p as Ptr): refer to the bytes at p without copying; the size becomes unknown.
void memoryBlockReferTo(REALobject self, void* address) {
    MemoryBlockData* block = blockOf(self);
    if (!block) return;
    releaseBytes(*block);
    block->bytes = static_cast<std::uint8_t*>(address);
    block->size = -1;
}

RBInteger memoryBlockSize(REALobject self, RBInteger) {
    const MemoryBlockData* block = blockOf(self);
    return block ? block->size : 0;
}

REALproperty kMemoryBlockProperties[] = {
    builtinProperty("Size", "Integer", bound(memoryBlockSize), nullptr),
};

REALmethodDefinition kMemoryBlockMethods[] = {
    builtinMethod(bound(memoryBlockConstructor), "Constructor(bytes as integer)"),
    builtinMethod(bound(memoryBlockAddress), "Operator_Convert() as Ptr"),
    builtinMethod(bound(memoryBlockReferTo), "Operator_Convert(p as Ptr)"),
};

REALclassDefinition kMemoryBlockClass = builtinClass("MemoryBlock", nullptr, sizeof(MemoryBlockData), nullptr, memoryBlockDestructor, kMemoryBlockProperties, countOf(kMemoryBlockProperties), kMemoryBlockMethods, countOf(kMemoryBlockMethods));

}  // namespace

std::vector<REALclassDefinition*> memoryBlockClasses() {
    return {&kMemoryBlockClass};
}

MemoryBlockData* memoryBlockData(REALobject object) {
    return blockOf(object);
}

REALobject newMemoryBlock(const void* bytes, std::size_t size) {
    REALobject block = newBuiltin(kMemoryBlockClass);
    memoryBlockConstructor(block, static_cast<RBInteger>(size));
    if (size > 0 && bytes && blockOf(block)->bytes) std::memcpy(blockOf(block)->bytes, bytes, size);
    return block;
}

REALobject newMemoryBlockAt(void* address) {
    REALobject block = newBuiltin(kMemoryBlockClass);
    memoryBlockReferTo(block, address);
    return block;
}

}  // namespace ZEL::ZELHost::detail
