/*
 * Keeps a user count per named resource in a fixed-size pool, where a resource is known by the
 * hash of its name. Init must come first; until then creation and lookup give -1 and reference
 * changes do nothing.
 */
#include "game/streaming/RefCounter.h"

#include "base/Hash.h"

RefCounter g_PropActionTreeRefCount;

RefCounter::~RefCounter() { delete m_pPool; }

void RefCounter::Init(int size, const char* name) {
    if (m_pPool != nullptr || size <= 0) return;
    m_pPool = new CPool<RefData, RefData>(size, name, true, false);
    m_nSize = size;
}

RefCounter::RefData* RefCounter::Slot(int i) const {
    return m_pPool != nullptr ? m_pPool->GetSlot(i) : nullptr;
}

int RefCounter::Create(const char* name) {
    if (m_pPool == nullptr) return -1;
    // Does not look for an existing entry, so call GetSlotIndex first to avoid duplicates. The
    // count starts at 0; the creator adds its own reference.
    RefData* data = m_pPool->New();
    if (data == nullptr) return -1;
    data->m_hash = HashUCstring(name);
    data->m_count = 0;
    return m_pPool->GetIndexFromPool(data);
}

int RefCounter::GetSlotIndex(const char* name) const {
    if (m_pPool == nullptr) return -1;
    const uint32_t hash = HashUCstring(name);
    for (int i = 0; i < m_nSize; ++i) {
        const RefData* data = Slot(i);
        if (data != nullptr && data->m_hash == hash) return i;
    }
    return -1;
}

void RefCounter::AddRef(int i) {
    if (RefData* data = Slot(i)) ++data->m_count;
}

bool RefCounter::RemoveRef(int i) {
    RefData* data = Slot(i);
    if (data == nullptr) return false;
    // Going from 1 to 0 gives true, from 2 to 1 false. The slot stays taken at 0.
    return --data->m_count == 0;
}

int RefCounter::GetNumRefs(int i) const {
    const RefData* data = Slot(i);
    return data != nullptr ? data->m_count : -1;
}
