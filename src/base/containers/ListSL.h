#pragma once
// An intrusive singly linked list. Objects carry a NodeSL link; the list
// holds head, tail and count and owns nothing.
#include <cstdint>

struct NodeSL {
    NodeSL* m_pNext = nullptr;
};

// A position in a list: the current link and the one before it (null at the
// head); a null current link is the end.
struct _IteratorSL {
    NodeSL* m_pCurrent = nullptr;
    NodeSL* m_pPrevious = nullptr;

    _IteratorSL& operator++() {
        m_pPrevious = m_pCurrent;
        m_pCurrent = m_pCurrent ? m_pCurrent->m_pNext : nullptr;
        return *this;
    }
    _IteratorSL operator++(int) {
        _IteratorSL old = *this;
        ++*this;
        return old;
    }
    _IteratorSL Advance(int n) const {
        _IteratorSL it = *this;
        for (int i = 0; i < n && it.m_pCurrent; ++i) ++it;
        return it;
    }
    bool AtEnd() const { return m_pCurrent == nullptr; }
};

class _ListSL {
public:
    NodeSL* GetHead() const { return m_pHead; }
    NodeSL* GetTail() const { return m_pTail; }
    int32_t GetCount() const { return m_Count; }
    bool IsEmpty() const { return m_pHead == nullptr; }
    _IteratorSL Begin() const { return _IteratorSL{m_pHead, nullptr}; }

    void PushBack(NodeSL* link);
    void PushFront(NodeSL* link);
    // Removes and returns the head; null when the list is empty.
    NodeSL* PopFront();
    // Removes the iterator's current link; null when it is not in the list.
    NodeSL* Pop(const _IteratorSL& it);
    _IteratorSL Find(NodeSL* link) const;

private:
    NodeSL* m_pHead = nullptr;
    NodeSL* m_pTail = nullptr;
    int32_t m_Count = 0;
};

// Typed view for objects that derive from NodeSL.
template <typename T>
class ListSL : public _ListSL {
public:
    static T* ToItem(NodeSL* link) { return link ? static_cast<T*>(link) : nullptr; }
    T* Front() const { return ToItem(GetHead()); }
    T* Back() const { return ToItem(GetTail()); }
    void PushBack(T* item) { _ListSL::PushBack(static_cast<NodeSL*>(item)); }
    void PushFront(T* item) { _ListSL::PushFront(static_cast<NodeSL*>(item)); }
    T* PopFront() { return ToItem(_ListSL::PopFront()); }
    T* Pop(const _IteratorSL& it) { return ToItem(_ListSL::Pop(it)); }
    _IteratorSL Find(T* item) const { return _ListSL::Find(static_cast<NodeSL*>(item)); }
    static T* Get(const _IteratorSL& it) { return ToItem(it.m_pCurrent); }
};
