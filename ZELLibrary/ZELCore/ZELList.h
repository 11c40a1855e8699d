// ZELList<T>: a doubly linked list of ZELListItem<T> nodes under the container rules of
// ZELContainer<T>. It grows by one when an append meets a full list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

#include "ZELContainer.h"

namespace ZEL {

template <typename T>
class ZELListItem {
  public:
    explicit ZELListItem(const T& value) : m_value(value) {}
    // The value built in place from its constructor's arguments.
    template <typename... Args>
    explicit ZELListItem(std::in_place_t, Args&&... args) : m_value(std::forward<Args>(args)...) {}
    virtual ~ZELListItem() = default;
    ZELListItem(const ZELListItem&) = delete;
    ZELListItem& operator=(const ZELListItem&) = delete;

    T& value() { return m_value; }
    const T& value() const { return m_value; }
    ZELListItem* previous() const { return m_previous; }
    ZELListItem* next() const { return m_next; }
    void previous(ZELListItem* node) { m_previous = node; }
    void next(ZELListItem* node) { m_next = node; }

  private:
    T m_value;
    ZELListItem* m_previous = nullptr;
    ZELListItem* m_next = nullptr;
};

namespace detail {

// The storage of a list's nodes: blocks owned by the list, growing in size as the list does, and a
// chain of the slots that nodes have left, taken first. A list of many items (a contour of a
// hundred thousand points) then costs a few dozen allocations instead of one per item, and its
// nodes lie side by side in the order they were appended.
template <typename Node>
class ZELNodePool {
  public:
    ZELNodePool() = default;
    ZELNodePool(const ZELNodePool&) = delete;
    ZELNodePool& operator=(const ZELNodePool&) = delete;
    ~ZELNodePool() { releaseAll(); }

    // Room for one node, or nil when no block can be had.
    void* take() {
        if (m_free != nullptr) {
            Slot* slot = m_free;
            m_free = slot->next;
            return slot;
        }
        if (m_block == nullptr || m_block->used == m_block->size) {
            if (!grow()) return nullptr;
        }
        return &m_block->slots()[m_block->used++];
    }

    // A slot whose node was destroyed; it serves the next node.
    void give(void* room) {
        Slot* slot = static_cast<Slot*>(room);
        slot->next = m_free;
        m_free = slot;
    }

    // Whether every slot handed out holds a node (none lies on the chain of free slots).
    bool allTaken() const { return m_free == nullptr; }

    // Visits the slots handed out, block by block in memory order: the nodes, while allTaken().
    template <typename Visit>
    void forEachTaken(Visit visit) {
        for (Block* block = m_block; block != nullptr; block = block->previous)
            for (std::size_t i = 0; i < block->used; ++i) visit(static_cast<void*>(&block->slots()[i]));
    }

    // Frees every block; the nodes in them must have been destroyed.
    void releaseAll() {
        while (m_block != nullptr) {
            Block* previous = m_block->previous;
            ::operator delete(m_block);
            m_block = previous;
        }
        m_free = nullptr;
        m_nextSize = kFirstBlock;
    }

  private:
    union Slot {
        Slot* next;
        alignas(Node) unsigned char storage[sizeof(Node)];
    };
    struct Block {
        Block* previous;
        std::size_t size;
        std::size_t used;
        Slot* slots() { return reinterpret_cast<Slot*>(reinterpret_cast<unsigned char*>(this) + kHeader); }
    };
    static constexpr std::size_t kHeader = (sizeof(Block) + alignof(Slot) - 1) / alignof(Slot) * alignof(Slot);
    static constexpr std::size_t kFirstBlock = 8;
    static constexpr std::size_t kLargestBlock = 4096;

    bool grow() {
        void* memory = ::operator new(kHeader + m_nextSize * sizeof(Slot), std::nothrow);
        if (memory == nullptr) return false;
        m_block = new (memory) Block{m_block, m_nextSize, 0};
        m_nextSize = std::min(m_nextSize * 2, kLargestBlock);
        return true;
    }

    Block* m_block = nullptr;  // the newest block; each links to the one before
    Slot* m_free = nullptr;
    std::size_t m_nextSize = kFirstBlock;
};

}  // namespace detail

template <typename T>
class ZELList : public ZELContainer<T> {
    using Base = ZELContainer<T>;
    using Items = typename Base::Items;
    using Node = ZELListItem<T>;

  public:
    explicit ZELList(std::int64_t capacity = 0, bool resizable = true) {
        this->resize(capacity);
        this->m_resizable = resizable;
    }
    ZELList(const ZELList& other) : Base() {
        ZELList::_copy(static_cast<const ZELObject&>(other));
        this->m_resizable = other.m_resizable;
    }
    ZELList& operator=(const ZELList& other) {
        ZELObject::operator=(other);
        return *this;
    }
    ~ZELList() override { ZELList::_removeAll(); }

    static const char* objectName() { return "ZELList"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override { return isAChain(Base::isA(name), name, "ZELList"); }

    // The nodes, for walking the list in order without indexing.
    const Node* head() const { return m_head; }
    const Node* tail() const { return m_tail; }

  protected:
    ZELObject* _clone() const override { return new ZELList(*this); }

    // Drops nodes from the tail until at most n remain; the capacity is set by resize().
    bool _resize(std::int64_t n, bool) override {
        while (this->m_count > n) unlinkAndRelease(m_tail);
        return true;
    }

    void _removeAll() override {
        if (!Items::owning && m_pool.allTaken()) {
            // Values leave in any order: through the blocks, without chasing the links.
            m_pool.forEachTaken([](void* room) { static_cast<Node*>(room)->~Node(); });
        } else {
            Node* node = m_head;
            while (node != nullptr) {
                Node* next = node->next();
                Items::release(node->value());
                node->~Node();
                node = next;
            }
        }
        m_head = m_tail = nullptr;
        this->m_count = 0;
        forgetCursor();
        m_pool.releaseAll();
        this->m_capacity = 0;
    }

    std::int64_t _indexOfItem(const T& item) const override {
        std::int64_t index = 0;
        for (const Node* node = m_head; node != nullptr; node = node->next(), ++index)
            if (node->value() == item) return index;
        return -1;
    }

    bool _remove(const ZELSegment& segment) override {
        if (!this->_isSuitableSegment(segment)) return false;
        Node* node = _findItemByIndex(segment.min());
        for (std::int64_t i = segment.min(); i <= segment.max(); ++i) {
            Node* next = node->next();
            unlinkAndRelease(node);
            node = next;
        }
        this->setError(noErr);
        return true;
    }

    ZELContainer<T>* _copy(const ZELSegment& segment) const override {
        if (!this->_isSuitableSegment(segment)) return nullptr;
        auto* part = new ZELList(0, true);
        const Node* node = _findItemByIndex(segment.min());
        for (std::int64_t i = segment.min(); i <= segment.max(); ++i, node = node->next())
            part->appendDuplicate(node->value());
        return part;
    }
    using Base::_copy;

    T& _indexedItem(std::int64_t index) override {
        Node* node = _findItemByIndex(index);
        if (node == nullptr) this->throwRangeError();
        return node->value();
    }
    const T& _indexedItem(std::int64_t index) const override {
        const Node* node = _findItemByIndex(index);
        if (node == nullptr) this->throwRangeError();
        return node->value();
    }

    // The new node goes before the node at `index`; an index naming no node gives
    // invalidPointerErr. A full list grows by one first.
    bool _insert(std::int64_t index, const T& item) override {
        Node* at = _findItemByIndex(index);
        if (at == nullptr) {
            this->setError(invalidPointerErr);
            return false;
        }
        if (!makeRoom()) return false;
        Node* node = newNode(item);
        if (node == nullptr) return false;
        node->next(at);
        node->previous(at->previous());
        if (at->previous() != nullptr)
            at->previous()->next(node);
        else
            m_head = node;
        at->previous(node);
        ++this->m_count;
        forgetCursor();
        return true;
    }

    T _remove(std::int64_t index) override {
        Node* node = _findItemByIndex(index);
        if (node == nullptr) this->throwRangeError();
        T value = node->value();
        unlink(node);
        destroyNode(node);
        return value;
    }

    bool _append(const T& item) override {
        if (!makeRoom()) return false;
        Node* node = newNode(item);
        if (node == nullptr) return false;
        linkAtTail(node);
        return true;
    }

    // Room for n more items under the rules of append, made in one step: a list that may grow takes
    // the capacity they need at once (where appending them one by one grows it by one each time, to
    // the same end); one that may not keeps its capacity. Answers how many of the n fit.
    std::int64_t makeRoomFor(std::int64_t n) {
        const std::int64_t wanted = this->m_count + n;
        if (wanted > this->m_capacity && this->m_resizable) this->resize(wanted);
        return std::max<std::int64_t>(0, std::min(n, this->m_capacity - this->m_count));
    }

    // Appends an item built in place from the arguments, in room made by makeRoomFor.
    template <typename... Args>
    bool appendBuilt(Args&&... args) {
        void* room = m_pool.take();
        if (room == nullptr) {
            this->setError(memAllocErr);
            return false;
        }
        linkAtTail(new (room) Node(std::in_place, std::forward<Args>(args)...));
        return true;
    }

    // The node at `index`, or nil outside [0, count). The walk starts from the nearer end, or from
    // the last node reached when that is nearer, so that visiting the items in order stays linear.
    Node* _findItemByIndex(std::int64_t index) const {
        const std::int64_t count = this->m_count;
        if (index < 0 || index >= count) return nullptr;
        if (index == 0) return m_head;
        if (index == count - 1) return m_tail;
        Node* node;
        std::int64_t at;
        if (index >= count / 2) {
            node = m_tail;
            at = count - 1;
        } else {
            node = m_head;
            at = 0;
        }
        if (m_cursor != nullptr && distance(m_cursorIndex, index) < distance(at, index)) {
            node = m_cursor;
            at = m_cursorIndex;
        }
        for (; at < index; ++at) node = node->next();
        for (; at > index; --at) node = node->previous();
        m_cursor = node;
        m_cursorIndex = index;
        return node;
    }

  private:
    static std::int64_t distance(std::int64_t a, std::int64_t b) { return a < b ? b - a : a - b; }

    bool makeRoom() { return this->m_count < this->m_capacity || this->resize(this->m_capacity + 1); }

    Node* newNode(const T& item) {
        void* room = m_pool.take();
        if (room == nullptr) {
            this->setError(memAllocErr);
            return nullptr;
        }
        try {
            return new (room) Node(item);
        } catch (...) {
            m_pool.give(room);
            throw;
        }
    }

    void linkAtTail(Node* node) {
        node->previous(m_tail);
        if (m_tail != nullptr)
            m_tail->next(node);
        else
            m_head = node;
        m_tail = node;
        ++this->m_count;
    }

    void destroyNode(Node* node) {
        node->~Node();
        m_pool.give(node);
    }

    void unlink(Node* node) {
        if (node->previous() != nullptr)
            node->previous()->next(node->next());
        else
            m_head = node->next();
        if (node->next() != nullptr)
            node->next()->previous(node->previous());
        else
            m_tail = node->previous();
        --this->m_count;
        forgetCursor();
    }

    void unlinkAndRelease(Node* node) {
        unlink(node);
        Items::release(node->value());
        destroyNode(node);
    }

    void forgetCursor() { m_cursor = nullptr; }

    detail::ZELNodePool<Node> m_pool;
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    // Last node reached by index; dropped whenever positions shift.
    mutable Node* m_cursor = nullptr;
    mutable std::int64_t m_cursorIndex = 0;
};

}  // namespace ZEL
