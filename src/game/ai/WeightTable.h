#pragma once
// A fixed table of weighted entries; one is drawn with a chance in
// proportion to its weight. No allocation: the entries live in place.
#include <cstdint>

#include "base/Random.h"

template <typename T, int N>
class WeightTable {
public:
    struct Entry {
        float weight = 0.0f;
        T value{};
    };

    int GetCount() const { return m_nCount; }
    float GetTotalWeight() const { return m_fTotalWeight; }
    bool IsEmpty() const { return m_nCount == 0; }
    const Entry& operator[](int i) const { return m_aEntries[i]; }

    // Weights of 0 or less, and entries past a full table, are refused.
    bool Add(float weight, const T& value) {
        if (!(weight > 0.0f) || m_nCount >= N) return false;
        m_aEntries[m_nCount].weight = weight;
        m_aEntries[m_nCount].value = value;
        ++m_nCount;
        m_fTotalWeight += weight;
        return true;
    }
    // The last entry moves into slot i.
    void RemoveByIndex(int i) {
        if (i < 0 || i >= m_nCount) return;
        m_fTotalWeight -= m_aEntries[i].weight;
        m_aEntries[i] = m_aEntries[--m_nCount];
        if (m_nCount == 0) m_fTotalWeight = 0.0f;  // no rounding left behind
    }
    // The index of a drawn entry, -1 when empty.
    int PickIndex() const {
        if (m_nCount == 0) return -1;
        float left = base::RandomReal() * m_fTotalWeight;
        for (int i = 0; i < m_nCount; ++i) {
            left -= m_aEntries[i].weight;
            if (left <= 0.0f) return i;
        }
        return m_nCount - 1;  // rounding left a sliver over
    }
    // Draws one entry and takes it out; false when empty.
    bool PickAndRemove(T& out) {
        const int i = PickIndex();
        if (i < 0) return false;
        out = m_aEntries[i].value;
        RemoveByIndex(i);
        return true;
    }

private:
    int m_nCount = 0;
    float m_fTotalWeight = 0.0f;
    Entry m_aEntries[N];
};
