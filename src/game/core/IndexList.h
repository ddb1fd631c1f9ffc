#pragma once
// Lists of pool slot numbers threaded through one array of 16-bit links, one
// array per element pool, so that a list costs nothing beyond its head.
#include <cstdint>
#include <memory>

class IndexList {
public:
    static constexpr uint16_t kFree = 0xFFFF;  // the slot is on no list; also "no list"
    static constexpr uint16_t kEnd = 0xFFFE;   // ends a list

    // count links, all free. Counts above the 16-bit range are cut to it.
    void AllocateMemory(int count);
    void FreeMemory();
    // Starts a list with node; returns node (the head). Lists are built one
    // at a time: a list is completed before the next one is started.
    int InitList(int node);
    // Appends node after the node most recently put on a list.
    void AddNode(int node);
    // Appends node at the end of the list that starts at head, whichever
    // list was built last; it then counts as the node most recently put on.
    void AppendToList(uint16_t head, int node);
    // out = node; the next node (kEnd at the end). With clear, node's link
    // becomes free. A node outside the array ends the walk.
    uint16_t GetNodes(uint16_t node, int& out, bool clear);
    // The number of nodes from head to the end mark; 0 for kFree.
    int Size(uint16_t head) const;
    // The node n places after head (head itself for 0); the last node when
    // the list is shorter.
    int GetiNode(uint16_t head, int n) const;
    // Frees every link of the list; the last-node mark becomes free.
    void ClearNodes(int head);

    int GetCount() const { return m_nCount; }
    uint16_t GetLink(int node) const { return InRange(node) ? m_pLinks[node] : kFree; }
    // Stores one link as given, unchecked against the chains (a node
    // outside the array is ignored): how a damaged chain is made in tests.
    void SetLink(int node, uint16_t next) {
        if (InRange(node)) m_pLinks[node] = next;
    }
    uint16_t GetLast() const { return m_nLast; }

private:
    bool InRange(int node) const { return node >= 0 && node < m_nCount; }

    int32_t m_nCount = 0;
    std::unique_ptr<uint16_t[]> m_pLinks;
    uint16_t m_nLast = kFree;
};
