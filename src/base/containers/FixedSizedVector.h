#pragma once
// A fixed array of N elements with a count, held in place.
//
// Appending or inserting into a full vector is refused (the call answers
// false and nothing is written) instead of running past the array.
#include <cstdint>
#include <utility>

template <typename T, uint32_t N>
class FixedSizedVector {
public:
    FixedSizedVector() = default;

    uint32_t GetSize() const { return m_Count; }
    uint32_t size() const { return m_Count; }
    static constexpr uint32_t GetCapacity() { return N; }
    bool IsEmpty() const { return m_Count == 0; }
    bool IsFull() const { return m_Count >= N; }

    T& operator[](uint32_t i) { return m_Items[i]; }
    const T& operator[](uint32_t i) const { return m_Items[i]; }
    T* begin() { return m_Items; }
    T* end() { return m_Items + m_Count; }
    const T* begin() const { return m_Items; }
    const T* end() const { return m_Items + m_Count; }

    bool PushBack(const T& item) {
        if (m_Count >= N) return false;
        m_Items[m_Count++] = item;
        return true;
    }
    // Inserts before index (index == count appends); later entries move up.
    bool Insert(uint32_t index, const T& item) {
        if (m_Count >= N || index > m_Count) return false;
        for (uint32_t i = m_Count; i > index; --i) m_Items[i] = std::move(m_Items[i - 1]);
        m_Items[index] = item;
        ++m_Count;
        return true;
    }
    // Removes entry i; later entries move down, keeping their order.
    void Erase(uint32_t index) {
        if (index >= m_Count) return;
        // m_Count never exceeds N; saying so lets the optimizer see the loop stays in the array.
        for (uint32_t i = index + 1; i < m_Count && i < N; ++i) m_Items[i - 1] = std::move(m_Items[i]);
        --m_Count;
    }
    // Removes entry i by moving the last entry into its place.
    void QuickErase(uint32_t index) {
        if (index >= m_Count) return;
        if (index != m_Count - 1) m_Items[index] = std::move(m_Items[m_Count - 1]);
        --m_Count;
    }
    int Find(const T& item) const {
        for (uint32_t i = 0; i < m_Count; ++i)
            if (m_Items[i] == item) return static_cast<int>(i);
        return -1;
    }
    void Clear() { m_Count = 0; }

private:
    T m_Items[N] = {};
    uint32_t m_Count = 0;
};
