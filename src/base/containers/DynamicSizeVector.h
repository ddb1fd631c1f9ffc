#pragma once
// A growable array owned by its holder: items, capacity and count.
// Appending to a full array doubles the capacity (1 from 0); erasing frees
// the array when the last entry goes and halves the capacity when fewer than
// half of the entries are used.
#include <cstdint>
#include <utility>

template <typename T>
class DynamicSizeVector {
public:
    explicit DynamicSizeVector(uint32_t initialCount = 0) {
        if (initialCount > 0) ChangeMaxSize(initialCount, true);
    }
    ~DynamicSizeVector() { Clear(); }

    DynamicSizeVector(const DynamicSizeVector& other) { CopyFrom(other); }
    DynamicSizeVector& operator=(const DynamicSizeVector& other) {
        if (this != &other) { Clear(); CopyFrom(other); }
        return *this;
    }
    DynamicSizeVector(DynamicSizeVector&& other) noexcept { Steal(other); }
    DynamicSizeVector& operator=(DynamicSizeVector&& other) noexcept {
        if (this != &other) { Clear(); Steal(other); }
        return *this;
    }

    uint32_t GetSize() const { return m_Count; }
    uint32_t size() const { return m_Count; }
    uint32_t GetCapacity() const { return m_Capacity; }
    bool IsEmpty() const { return m_Count == 0; }
    T* Data() { return m_pItems; }
    const T* Data() const { return m_pItems; }

    T& operator[](uint32_t i) { return m_pItems[i]; }
    const T& operator[](uint32_t i) const { return m_pItems[i]; }
    T* begin() { return m_pItems; }
    T* end() { return m_pItems + m_Count; }
    const T* begin() const { return m_pItems; }
    const T* end() const { return m_pItems + m_Count; }

    // Grows the capacity to n when it is smaller.
    void Reserve(uint32_t n) {
        if (n > m_Capacity) ChangeMaxSize(n, false);
    }
    void PushBack(const T& item) {
        if (m_Count == m_Capacity) Grow();
        m_pItems[m_Count++] = item;
    }
    // Inserts before index (index == count appends).
    void InsertBefore(uint32_t index, const T& item) {
        if (index > m_Count) index = m_Count;
        if (m_Count == m_Capacity) Grow();
        for (uint32_t i = m_Count; i > index; --i) m_pItems[i] = std::move(m_pItems[i - 1]);
        m_pItems[index] = item;
        ++m_Count;
    }
    int Find(const T& item) const {
        for (uint32_t i = 0; i < m_Count; ++i)
            if (m_pItems[i] == item) return static_cast<int>(i);
        return -1;
    }
    // Removes entry i keeping the order of the rest, then shrinks.
    void Erase(uint32_t index) {
        if (index >= m_Count) return;
        EraseNoResize(index);
        if (m_Count == 0)
            Clear();
        else if (m_Count < m_Capacity / 2)
            ChangeMaxSize(m_Capacity / 2, false);
    }
    void EraseNoResize(uint32_t index) {
        if (index >= m_Count) return;
        for (uint32_t i = index + 1; i < m_Count; ++i) m_pItems[i - 1] = std::move(m_pItems[i]);
        --m_Count;
    }
    // Frees the array; capacity and count become 0.
    void Clear() {
        delete[] m_pItems;
        m_pItems = nullptr;
        m_Capacity = 0;
        m_Count = 0;
    }
    // Moves the items to a new array of that capacity (dropping those that
    // do not fit); with setCount the count becomes the capacity and the new
    // entries are value-initialised.
    void ChangeMaxSize(uint32_t capacity, bool setCount) {
        if (capacity == 0) { Clear(); return; }
        T* items = new T[capacity]();
        uint32_t keep = m_Count < capacity ? m_Count : capacity;
        for (uint32_t i = 0; i < keep; ++i) items[i] = std::move(m_pItems[i]);
        delete[] m_pItems;
        m_pItems = items;
        m_Capacity = capacity;
        m_Count = setCount ? capacity : keep;
    }
    // Sets the count, growing the capacity to it when needed.
    void Resize(uint32_t count) {
        if (count > m_Capacity) ChangeMaxSize(count, false);
        for (uint32_t i = m_Count; i < count; ++i) m_pItems[i] = T();
        m_Count = count;
    }

private:
    void Grow() { ChangeMaxSize(m_Capacity == 0 ? 1 : m_Capacity * 2, false); }
    void CopyFrom(const DynamicSizeVector& other) {
        if (other.m_Capacity == 0) return;
        m_pItems = new T[other.m_Capacity]();
        for (uint32_t i = 0; i < other.m_Count; ++i) m_pItems[i] = other.m_pItems[i];
        m_Capacity = other.m_Capacity;
        m_Count = other.m_Count;
    }
    void Steal(DynamicSizeVector& other) {
        m_pItems = other.m_pItems;
        m_Capacity = other.m_Capacity;
        m_Count = other.m_Count;
        other.m_pItems = nullptr;
        other.m_Capacity = other.m_Count = 0;
    }

    T* m_pItems = nullptr;
    uint32_t m_Capacity = 0;
    uint32_t m_Count = 0;
};
