#pragma once
// A vector whose first N entries live inside the object and whose further
// entries live in a heap array. The heap array's capacity counts only the
// entries beyond N; when it is full the resize policy chooses the next one.
//
// A policy is a type with `static uint32_t NextCapacity(uint32_t current)`.
#include <array>
#include <cstdint>
#include <utility>

// 0 -> Start, otherwise doubling.
template <uint32_t Start>
struct CDoublingResizePolicy {
    static uint32_t NextCapacity(uint32_t current) { return current == 0 ? Start : current * 2; }
};

template <typename T, uint32_t N, typename Policy>
class CHybridVector {
public:
    CHybridVector() = default;
    ~CHybridVector() { Clear(); }
    CHybridVector(const CHybridVector&) = delete;
    CHybridVector& operator=(const CHybridVector&) = delete;

    uint32_t GetSize() const { return m_Count; }
    uint32_t size() const { return m_Count; }
    uint32_t GetHeapCapacity() const { return m_HeapCapacity; }
    bool IsEmpty() const { return m_Count == 0; }

    T& operator[](uint32_t i) { return i < N ? m_Inline[i] : m_pHeap[i - N]; }
    const T& operator[](uint32_t i) const { return i < N ? m_Inline[i] : m_pHeap[i - N]; }

    // Makes room for n entries in all.
    void Reserve(uint32_t n) {
        if (n > N && n - N > m_HeapCapacity) SetHeapCapacity(n - N);
    }
    void PushBack(const T& item) {
        if (m_Count < N) {
            m_Inline[m_Count++] = item;
            return;
        }
        uint32_t heapIndex = m_Count - N;
        if (heapIndex >= m_HeapCapacity) {
            uint32_t next = Policy::NextCapacity(m_HeapCapacity);
            if (next <= heapIndex) next = heapIndex + 1;
            SetHeapCapacity(next);
        }
        m_pHeap[heapIndex] = item;
        ++m_Count;
    }
    int Find(const T& item) const {
        for (uint32_t i = 0; i < m_Count; ++i)
            if ((*this)[i] == item) return static_cast<int>(i);
        return -1;
    }
    // Removes entry i; later entries move down, keeping their order.
    void Erase(uint32_t index) {
        if (index >= m_Count) return;
        for (uint32_t i = index + 1; i < m_Count; ++i) (*this)[i - 1] = std::move((*this)[i]);
        --m_Count;
    }
    // Empties the vector and frees the heap part.
    void Clear() {
        delete[] m_pHeap;
        m_pHeap = nullptr;
        m_HeapCapacity = 0;
        m_Count = 0;
    }

private:
    void SetHeapCapacity(uint32_t capacity) {
        T* heap = new T[capacity]();
        uint32_t used = m_Count > N ? m_Count - N : 0;
        for (uint32_t i = 0; i < used; ++i) heap[i] = std::move(m_pHeap[i]);
        delete[] m_pHeap;
        m_pHeap = heap;
        m_HeapCapacity = capacity;
    }

    std::array<T, N> m_Inline{};
    T* m_pHeap = nullptr;
    uint32_t m_HeapCapacity = 0;
    uint32_t m_Count = 0;
};

// The same vector with no inline entries.
template <typename T, typename Policy>
using CHybridNullVector = CHybridVector<T, 0, Policy>;
