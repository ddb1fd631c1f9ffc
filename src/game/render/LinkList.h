#pragma once
// A fixed-capacity list kept in ascending order of a float key: the used
// links between a head and a tail sentinel, the free links between a second
// pair. Insertion takes a free link (failing when none is left) and places
// the value before the first link whose key is not below the new key, so
// equal keys go before the existing ones.
#include <cstddef>

template <typename T>
class CLinkList {
public:
    struct Link {
        T item;
        Link* prev = nullptr;
        Link* next = nullptr;
        void Insert(Link* before) {
            // Links this one in front of before.
            next = before;
            prev = before->prev;
            before->prev->next = this;
            before->prev = this;
        }
        void Unlink() {
            prev->next = next;
            next->prev = prev;
        }
    };

    CLinkList() { Reset(); }
    CLinkList(const CLinkList&) = delete;
    CLinkList& operator=(const CLinkList&) = delete;
    ~CLinkList() { Shutdown(); }

    // n links, all free. A second call with the same capacity only clears.
    void Init(int n, float headKey = 0.0f, float tailKey = 100000000.0f) {
        if (m_links == nullptr || m_capacity != n) {
            Shutdown();
            m_links = n > 0 ? new Link[static_cast<size_t>(n)] : nullptr;
            m_capacity = n > 0 ? n : 0;
        }
        m_head.item.key = headKey;
        m_tail.item.key = tailKey;
        Reset();
        for (int i = 0; i < m_capacity; ++i) m_links[i].Insert(&m_freeTail);
    }
    void Shutdown() {
        delete[] m_links;
        m_links = nullptr;
        m_capacity = 0;
        Reset();
    }

    // The value in ascending order of its key; null when the list is full.
    Link* InsertSorted(const T& value) {
        Link* at = m_head.next;
        while (at != &m_tail && at->item.key < value.key) at = at->next;
        Link* link = m_freeHead.next;
        if (link == &m_freeTail) return nullptr;
        link->Unlink();
        link->item = value;
        link->Insert(at);
        ++m_count;
        return link;
    }
    // Back to the head of the free list.
    void Remove(Link* link) {
        link->Unlink();
        link->Insert(m_freeHead.next);
        --m_count;
    }
    void Clear() {
        while (m_head.next != &m_tail) Remove(m_head.next);
    }

    Link* First() { return m_head.next; }
    Link* Last() { return m_tail.prev; }
    const Link* End() const { return &m_tail; }
    const Link* Begin() const { return &m_head; }
    int Count() const { return m_count; }
    int Capacity() const { return m_capacity; }
    bool IsFull() const { return m_freeHead.next == &m_freeTail; }

    // Ascending order (near to far for distance keys).
    template <typename Fn>
    void ForEach(Fn&& fn) {
        for (Link* l = m_head.next; l != &m_tail;) {
            Link* next = l->next;
            fn(l->item);
            l = next;
        }
    }

private:
    void Reset() {
        m_head.prev = nullptr;
        m_head.next = &m_tail;
        m_tail.prev = &m_head;
        m_tail.next = nullptr;
        m_freeHead.prev = nullptr;
        m_freeHead.next = &m_freeTail;
        m_freeTail.prev = &m_freeHead;
        m_freeTail.next = nullptr;
        m_count = 0;
    }

    Link m_head, m_tail;
    Link m_freeHead, m_freeTail;
    Link* m_links = nullptr;
    int m_capacity = 0;
    int m_count = 0;
};
