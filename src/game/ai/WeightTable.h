#pragma once
// A fixed table of weighted entries from which one is drawn with a chance
// proportional to its weight (target and cover choice).
#include <cstdint>

#include "base/Random.h"

template <typename T, int N>
class WeightTable {
public:
    struct Entry {
        float weight = 0.0f;
        T value{};
    };

    // Weights of 0 or less and a full table are ignored.
    void Add(float weight, T value) {
        if (!(weight > 0.0f) || m_nCount >= N) return;
        m_aEntries[m_nCount].weight = weight;
        m_aEntries[m_nCount].value = value;
        ++m_nCount;
        m_fTotalWeight += weight;
    }
    // The last entry takes the removed one's slot.
    void RemoveByIndex(int i) {
        if (i < 0 || i >= m_nCount) return;
        m_fTotalWeight -= m_aEntries[i].weight;
        m_aEntries[i] = m_aEntries[m_nCount - 1];
        --m_nCount;
    }
    // Draws an entry by weight and removes it; r is in (0, 1]. When rounding
    // leaves r above every running total, the first entry is drawn.
    T PickAndRemove(float r) {
        if (m_nCount == 0) return T{};
        float left = r * m_fTotalWeight;
        int drawn = 0;
        for (int i = 0; i < m_nCount; ++i) {
            left -= m_aEntries[i].weight;
            if (left <= 0.0f) {
                drawn = i;
                break;
            }
        }
        const T value = m_aEntries[drawn].value;
        RemoveByIndex(drawn);
        return value;
    }
    T PickAndRemove() { return PickAndRemove(base::RandomReal()); }
    // The same draw, false when the table is empty.
    bool PickAndRemove(T& out) {
        if (m_nCount == 0) return false;
        out = PickAndRemove();
        return true;
    }

    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    float GetTotalWeight() const { return m_fTotalWeight; }
    const Entry& GetEntry(int i) const { return m_aEntries[i]; }
    static constexpr int GetCapacity() { return N; }

private:
    int32_t m_nCount = 0;
    float m_fTotalWeight = 0.0f;
    Entry m_aEntries[N];
};
