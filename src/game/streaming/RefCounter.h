#pragma once
// Counts the users of named resources, one pool slot per resource: the
// streamed prop action trees.
#include <cstdint>

#include "base/Pool.h"

class RefCounter {
public:
    struct RefData {
        uint32_t m_hash;
        int32_t m_count;
    };

    RefCounter() = default;
    RefCounter(const RefCounter&) = delete;
    RefCounter& operator=(const RefCounter&) = delete;
    ~RefCounter();  // frees the pool

    void Init(int size, const char* name);
    int Create(const char* name);
    int GetSlotIndex(const char* name) const;
    void AddRef(int i);
    // True when the count has just become 0.
    bool RemoveRef(int i);
    int GetNumRefs(int i) const;

private:
    RefData* Slot(int i) const;

    CPool<RefData, RefData>* m_pPool = nullptr;
    int m_nSize = 0;
};

extern RefCounter g_PropActionTreeRefCount;
