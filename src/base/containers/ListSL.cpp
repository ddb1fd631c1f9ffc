/*
 * Links and unlinks nodes in place, keeping head, tail and count in step. Removal past the head
 * needs the node before, which Pop takes from the iterator or, if that is stale, gets by walking
 * the list with Find.
 */
#include "base/containers/ListSL.h"

void _ListSL::PushBack(NodeSL* link) {
    if (link == nullptr) return;
    link->m_pNext = nullptr;
    if (m_pTail)
        m_pTail->m_pNext = link;
    else
        m_pHead = link;
    m_pTail = link;
    ++m_Count;
}

void _ListSL::PushFront(NodeSL* link) {
    if (link == nullptr) return;
    link->m_pNext = m_pHead;
    m_pHead = link;
    if (m_pTail == nullptr) m_pTail = link;
    ++m_Count;
}

NodeSL* _ListSL::PopFront() {
    NodeSL* link = m_pHead;
    if (link == nullptr) return nullptr;
    m_pHead = link->m_pNext;
    // Otherwise the tail would keep pointing at the removed link, and the next PushBack would
    // append behind it and leave the head null.
    if (m_pHead == nullptr) m_pTail = nullptr;
    link->m_pNext = nullptr;
    --m_Count;
    return link;
}

NodeSL* _ListSL::Pop(const _IteratorSL& it) {
    NodeSL* link = it.m_pCurrent;
    if (link == nullptr) return nullptr;
    if (link == m_pHead) return PopFront();
    // Trust the iterator's previous link only when it really precedes the
    // current one; otherwise look it up.
    NodeSL* previous = it.m_pPrevious;
    if (previous == nullptr || previous->m_pNext != link) {
        _IteratorSL found = Find(link);
        if (found.m_pCurrent == nullptr) return nullptr;
        previous = found.m_pPrevious;
    }
    previous->m_pNext = link->m_pNext;
    // Popping C from A, B, C makes B the tail.
    if (m_pTail == link) m_pTail = previous;
    link->m_pNext = nullptr;
    --m_Count;
    return link;
}

_IteratorSL _ListSL::Find(NodeSL* link) const {
    for (_IteratorSL it = Begin(); it.m_pCurrent; ++it)
        if (it.m_pCurrent == link) return it;
    return _IteratorSL{};
}
