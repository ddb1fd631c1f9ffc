#pragma once
// The effect system's intrusive list: a node is one link word at the start
// of a pooled object; a list is its head. Lists never own memory, and an
// object is in one list at a time (its pool's free list or its owner's).
class FXNode {
public:
    FXNode* m_pNext = nullptr;
};

class FXLinkedList {
public:
    FXNode* Head() const { return m_pHead; }
    bool Empty() const { return m_pHead == nullptr; }
    void Clear() { m_pHead = nullptr; }
    void PushFront(FXNode* node) {
        node->m_pNext = m_pHead;
        m_pHead = node;
    }
    // Walks to the end.
    void PushBack_Cost(FXNode* node) {
        node->m_pNext = nullptr;
        FXNode** at = &m_pHead;
        while (*at != nullptr) at = &(*at)->m_pNext;
        *at = node;
    }
    // The first node, unlinked (its link cleared); null on an empty list.
    FXNode* PopFront() {
        FXNode* node = m_pHead;
        if (node != nullptr) {
            m_pHead = node->m_pNext;
            node->m_pNext = nullptr;
        }
        return node;
    }
    // Unlinks node when it is in the list; false when it is not.
    bool Remove(FXNode* node) {
        for (FXNode** at = &m_pHead; *at != nullptr; at = &(*at)->m_pNext) {
            if (*at == node) {
                *at = node->m_pNext;
                node->m_pNext = nullptr;
                return true;
            }
        }
        return false;
    }
    int Size_Cost() const {
        int n = 0;
        for (FXNode* node = m_pHead; node != nullptr; node = node->m_pNext) ++n;
        return n;
    }

private:
    FXNode* m_pHead = nullptr;
};
