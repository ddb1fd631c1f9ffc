#pragma once
// Doubly linked lists whose links come from a fixed pool made once, so that
// adding and removing entries never allocates. Several lists may draw from
// one pool: the owner creates it, the others share it.
#include <cstdint>

namespace RV {

class BaseList {
public:
    struct ContainerLink {
        void* m_pItem = nullptr;
        ContainerLink* m_pPrev = nullptr;
        ContainerLink* m_pNext = nullptr;
    };

    // Null means the end.
    struct _Iterator {
        ContainerLink* m_pLink = nullptr;
        // Two ends are equal; two links are equal when they hold the same
        // item.
        bool operator!=(const _Iterator& other) const;
        bool operator==(const _Iterator& other) const { return !(*this != other); }
        _Iterator& operator++() {
            m_pLink = m_pLink != nullptr ? m_pLink->m_pNext : nullptr;
            return *this;
        }
        void* Item() const { return m_pLink != nullptr ? m_pLink->m_pItem : nullptr; }
    };

    explicit BaseList(int capacity = 0);
    virtual ~BaseList();
    BaseList(const BaseList&) = delete;
    BaseList& operator=(const BaseList&) = delete;

    // False when the links cannot be allocated.
    bool CreateMemoryPool(int capacity);
    void ShareMemoryPool(BaseList* other);
    void ReleaseSharedMemory();
    void Clear();

    // Null when the owner's pool is exhausted (or the list has no pool);
    // nothing is counted then.
    ContainerLink* _GetFreeContainer();
    void _PutFreeContainer(ContainerLink* link);
    // False (nothing added) when no link is free.
    bool _PushBack(void* item);
    void _Attach(ContainerLink* position, ContainerLink* first, ContainerLink* last);
    void _Detach(ContainerLink* first, ContainerLink* last);
    // Moves one link of other (its tail when it is the end) before position.
    void _Splice(ContainerLink* position, BaseList* other, _Iterator it);
    // The link holding item, null when none.
    ContainerLink* _Find(const void* item) const;
    // Unlinks the link holding item and returns it to the pool; false when
    // the list does not hold it.
    bool _Remove(const void* item);

    _Iterator begin() const { return _Iterator{m_pHead}; }
    _Iterator end() const { return _Iterator{}; }
    ContainerLink* Head() const { return m_pHead; }
    ContainerLink* Tail() const { return m_pTail; }
    int Count() const { return m_nCount; }
    int Capacity() const { return m_nCapacity; }
    bool OwnsPool() const { return m_bOwnPool; }
    int ShareCount() const { return m_nShares; }
    BaseList* PoolOwner() const { return m_pOwner; }
    // Free links left in the pool this list draws from.
    int FreeCount() const;

private:
    void BuildFreePool();
    void DestroyPool();

    ContainerLink* m_pHead = nullptr;
    ContainerLink* m_pTail = nullptr;
    ContainerLink* m_pLinks = nullptr;
    ContainerLink* m_pFreeHead = nullptr;
    int m_nCapacity = 0;
    int m_nCount = 0;
    bool m_bOwnPool = false;
    uint32_t m_nUnused = 0;
    BaseList* m_pOwner = nullptr;
    int m_nShares = 0;
};

template <typename T>
class List : public BaseList {
public:
    explicit List(int capacity = 0) : BaseList(capacity) {}
    ~List() override = default;

    struct Iterator {
        ContainerLink* m_pLink = nullptr;
        T operator*() const { return static_cast<T>(m_pLink->m_pItem); }
        Iterator& operator++() {
            m_pLink = m_pLink->m_pNext;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_pLink != other.m_pLink; }
    };
    Iterator begin() const { return Iterator{Head()}; }
    Iterator end() const { return Iterator{}; }

    bool PushBack(T item) { return _PushBack(static_cast<void*>(item)); }
    bool Remove(T item) { return _Remove(static_cast<const void*>(item)); }
    bool Contains(T item) const { return _Find(static_cast<const void*>(item)) != nullptr; }
    T Front() const { return Head() != nullptr ? static_cast<T>(Head()->m_pItem) : T{}; }
    T Back() const { return Tail() != nullptr ? static_cast<T>(Tail()->m_pItem) : T{}; }
};

// Pool records moving between a free list and a list of records in use
// that share its links: the first free record moved to the end of used
// (null when none is free), and a used record moved back (false when used
// does not hold it).
template <typename T>
T* TakeFirst(List<T*>& freeList, List<T*>& used) {
    if (freeList.Head() == nullptr) return nullptr;
    T* record = freeList.Front();
    used._Splice(nullptr, &freeList, BaseList::_Iterator{freeList.Head()});
    return record;
}

template <typename T>
bool GiveBack(T* record, List<T*>& freeList, List<T*>& used) {
    BaseList::ContainerLink* link = used._Find(record);
    if (link == nullptr) return false;
    freeList._Splice(nullptr, &used, BaseList::_Iterator{link});
    return true;
}

}  // namespace RV
