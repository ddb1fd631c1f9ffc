/*
 * Keeps singly linked lists of node numbers in one array, where a node's entry holds the number of
 * the next node and kEnd closes a list. Callers hold the heads. The single m_nLast is the tail
 * that AddNode extends, so InitList or AppendToList must choose the list first.
 */
#include "game/core/IndexList.h"

void IndexList::AllocateMemory(int count) {
    if (count < 0) count = 0;
    // Node numbers at kEnd and above would read as marks.
    if (count > kEnd) count = kEnd;
    m_pLinks = std::make_unique<uint16_t[]>(static_cast<size_t>(count));
    m_nCount = count;
    for (int i = 0; i < count; ++i) m_pLinks[i] = kFree;
    m_nLast = kFree;
}

void IndexList::FreeMemory() {
    m_pLinks.reset();
    m_nCount = 0;
    m_nLast = kFree;
}

int IndexList::InitList(int node) {
    if (!InRange(node)) return kFree;
    m_pLinks[node] = kEnd;
    m_nLast = static_cast<uint16_t>(node);
    return node;
}

void IndexList::AddNode(int node) {
    if (!InRange(node)) return;
    if (InRange(m_nLast)) m_pLinks[m_nLast] = static_cast<uint16_t>(node);
    m_pLinks[node] = kEnd;
    m_nLast = static_cast<uint16_t>(node);
}

void IndexList::AppendToList(uint16_t head, int node) {
    if (!InRange(node) || !InRange(head)) return;
    // Asking for m_nCount steps runs past any list's length, so GetiNode stops at the tail.
    m_nLast = static_cast<uint16_t>(GetiNode(head, m_nCount));
    AddNode(node);
}

uint16_t IndexList::GetNodes(uint16_t node, int& out, bool clear) {
    out = node;
    if (!InRange(node)) return kEnd;
    const uint16_t next = m_pLinks[node];
    // The link is read before it is cleared, so a caller can free nodes while walking.
    if (clear) m_pLinks[node] = kFree;
    return next;
}

int IndexList::Size(uint16_t head) const {
    if (head == kFree) return 0;
    int n = 0;
    // A list never holds more nodes than the array; the bound stops a walk
    // that a broken link would send round for ever.
    for (int node = head; InRange(node) && n < m_nCount; node = m_pLinks[node]) ++n;
    return n;
}

int IndexList::GetiNode(uint16_t head, int n) const {
    int node = head;
    for (int i = 0; i < n && i < m_nCount && InRange(node); ++i) {
        const uint16_t next = m_pLinks[node];
        // Too large an index gives the last node, not a mark: with 3 linked to 5 as the tail,
        // index 9 from head 3 returns 5.
        if (!InRange(next)) break;
        node = next;
    }
    return node;
}

void IndexList::ClearNodes(int head) {
    int node = head;
    for (int i = 0; InRange(node) && i < m_nCount; ++i) {
        const uint16_t next = m_pLinks[node];
        m_pLinks[node] = kFree;
        node = next;
    }
    m_nLast = kFree;
}
