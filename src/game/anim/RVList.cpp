/*
 * Moves links between a pool's free chain and the lists that draw on it, so list changes after the
 * pool is made allocate nothing. Every take and return goes through m_pOwner, which is the list
 * itself or the one whose pool it shares. Items are bare pointers that the list does not own. An
 * owner must outlive its sharers, because their links lie inside its array.
 */
#include "game/anim/RVList.h"

#include <cstddef>
#include <new>

namespace RV {

bool BaseList::_Iterator::operator!=(const _Iterator& other) const {
    // With an end on either side the links themselves are compared. Otherwise the items decide, so
    // two different links holding the same item count as equal.
    if (m_pLink == nullptr || other.m_pLink == nullptr) return m_pLink != other.m_pLink;
    return m_pLink->m_pItem != other.m_pLink->m_pItem;
}

BaseList::BaseList(int capacity) : m_nCapacity(capacity) {
    if (capacity > 0) CreateMemoryPool(capacity);
}

BaseList::~BaseList() {
    // A sharer hands its links back while the owner is still alive; its own m_pLinks is null, so
    // DestroyPool then frees nothing.
    if (m_pOwner != nullptr && m_pOwner != this) ReleaseSharedMemory();
    DestroyPool();
}

void BaseList::DestroyPool() {
    delete[] m_pLinks;
    m_pLinks = nullptr;
    m_pFreeHead = nullptr;
    m_bOwnPool = false;
}

bool BaseList::CreateMemoryPool(int capacity) {
    DestroyPool();
    m_pHead = m_pTail = nullptr;
    m_nCapacity = 0;
    if (capacity <= 0) return false;
    m_pLinks = new (std::nothrow) ContainerLink[static_cast<size_t>(capacity)];
    if (m_pLinks == nullptr) return false;
    m_nCapacity = capacity;
    m_pOwner = this;
    m_bOwnPool = true;
    BuildFreePool();
    return true;
}

// Each link is pushed on the front, so the chain runs backwards through the array: a capacity of 3
// hands out links 2, 1, 0.
void BaseList::BuildFreePool() {
    m_pFreeHead = nullptr;
    for (int i = 0; i < m_nCapacity; ++i) {
        ContainerLink* link = &m_pLinks[i];
        link->m_pItem = nullptr;
        link->m_pPrev = nullptr;
        link->m_pNext = m_pFreeHead;
        m_pFreeHead = link;
    }
    m_nCount = 0;
}

void BaseList::ShareMemoryPool(BaseList* other) {
    if (other == nullptr || other == this) return;
    // Runs while m_pOwner still names the old pool, so the links return to the chain they came
    // from.
    Clear();
    DestroyPool();
    ++other->m_nShares;
    // This is the size of the whole shared pool, not a reserved part; other lists may use it up
    // first.
    m_nCapacity = other->m_nCapacity;
    m_pOwner = other;
}

void BaseList::ReleaseSharedMemory() {
    Clear();
    if (m_pOwner != nullptr && m_pOwner != this && m_pOwner->m_nShares > 0) --m_pOwner->m_nShares;
    m_nCapacity = 0;
    m_pLinks = nullptr;
    m_pFreeHead = nullptr;
    m_pOwner = nullptr;
    m_nCount = 0;
}

// The returned links keep their old item pointers until _GetFreeContainer wipes them on reuse.
void BaseList::Clear() {
    if (m_pHead != nullptr && m_pOwner != nullptr) {
        // The whole chain goes back to the free chain in one step.
        m_pTail->m_pNext = m_pOwner->m_pFreeHead;
        m_pOwner->m_pFreeHead = m_pHead;
    }
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
}

int BaseList::FreeCount() const {
    int n = 0;
    for (const ContainerLink* l = m_pOwner != nullptr ? m_pOwner->m_pFreeHead : nullptr; l != nullptr;
         l = l->m_pNext) {
        ++n;
    }
    return n;
}

BaseList::ContainerLink* BaseList::_GetFreeContainer() {
    if (m_pOwner == nullptr || m_pOwner->m_pFreeHead == nullptr) return nullptr;
    ContainerLink* link = m_pOwner->m_pFreeHead;
    m_pOwner->m_pFreeHead = link->m_pNext;
    link->m_pPrev = link->m_pNext = nullptr;
    link->m_pItem = nullptr;
    // Counted on hand-out, before the link is in the chain, so a caller that goes on to _Attach
    // must take one off again.
    ++m_nCount;
    return link;
}

void BaseList::_PutFreeContainer(ContainerLink* link) {
    if (link == nullptr || m_pOwner == nullptr) return;
    link->m_pItem = nullptr;
    link->m_pPrev = nullptr;
    link->m_pNext = m_pOwner->m_pFreeHead;
    m_pOwner->m_pFreeHead = link;
    --m_nCount;
}

bool BaseList::_PushBack(void* item) {
    ContainerLink* link = _GetFreeContainer();
    if (link == nullptr) return false;
    link->m_pItem = item;
    --m_nCount;  // _Attach counts it
    _Attach(nullptr, link, link);
    return true;
}

// Inserts the chain first..last before position, or at the tail when position is null. An empty
// list ignores position.
void BaseList::_Attach(ContainerLink* position, ContainerLink* first, ContainerLink* last) {
    int n = 0;
    // Stops at last without following its m_pNext, which may still point to a link outside the
    // chain.
    for (ContainerLink* l = first; l != nullptr; l = l == last ? nullptr : l->m_pNext) ++n;
    if (m_nCount == 0 || m_pHead == nullptr) {
        first->m_pPrev = nullptr;
        last->m_pNext = nullptr;
        m_pHead = first;
        m_pTail = last;
    } else if (position == nullptr) {
        m_pTail->m_pNext = first;
        first->m_pPrev = m_pTail;
        last->m_pNext = nullptr;
        m_pTail = last;
    } else {
        first->m_pPrev = position->m_pPrev;
        last->m_pNext = position;
        if (position->m_pPrev != nullptr) {
            position->m_pPrev->m_pNext = first;
        } else {
            m_pHead = first;
        }
        position->m_pPrev = last;
    }
    m_nCount += n;
}

// Joins the neighbours on both sides and leaves the links inside the chain tied together, ready
// for _Attach. Taking B..C out of A B C D leaves A D and a count of 2.
void BaseList::_Detach(ContainerLink* first, ContainerLink* last) {
    int n = 0;
    for (ContainerLink* l = first; l != nullptr; l = l == last ? nullptr : l->m_pNext) ++n;
    if (first->m_pPrev != nullptr) {
        first->m_pPrev->m_pNext = last->m_pNext;
    } else {
        m_pHead = last->m_pNext;
    }
    if (last->m_pNext != nullptr) {
        last->m_pNext->m_pPrev = first->m_pPrev;
    } else {
        m_pTail = first->m_pPrev;
    }
    first->m_pPrev = nullptr;
    last->m_pNext = nullptr;
    m_nCount -= n;
}

// Both lists must draw on the same pool, since the link later returns to this list's owner. The
// counts follow by themselves, as _Detach subtracts and _Attach adds. position must not be the
// link being moved.
void BaseList::_Splice(ContainerLink* position, BaseList* other, _Iterator it) {
    if (other == nullptr) return;
    ContainerLink* link = it.m_pLink != nullptr ? it.m_pLink : other->m_pTail;
    if (link == nullptr) return;
    other->_Detach(link, link);
    _Attach(position, link, link);
}

BaseList::ContainerLink* BaseList::_Find(const void* item) const {
    for (ContainerLink* l = m_pHead; l != nullptr; l = l->m_pNext) {
        if (l->m_pItem == item) return l;
    }
    return nullptr;
}

// An item pushed twice loses only the link nearest the head per call.
bool BaseList::_Remove(const void* item) {
    ContainerLink* link = _Find(item);
    if (link == nullptr) return false;
    _Detach(link, link);
    ++m_nCount;  // _PutFreeContainer counts it
    _PutFreeContainer(link);
    return true;
}

}  // namespace RV
