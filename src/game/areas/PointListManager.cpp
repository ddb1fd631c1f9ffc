/*
 * Looks up, loads and deletes point lists held in the shared pool of DATManager; the manager
 * itself keeps no state. A name becomes a hash, the hash a slot index and the index a pointer, and
 * a failed search travels as -1 until the index check turns it into null. Loading and owner-bound
 * unloading both use the owner that DATManager reports at the time of the call.
 */
#include "game/areas/PointListManager.h"

#include "base/Archive.h"
#include "base/Hash.h"
#include "base/Pool.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointList.h"
#include "formats/WorldData.h"

PointList* PointListManager::GetPointList(int index) const {
    CPool<PointList>* pool = DATManager::ms_pPointListPool;
    if (pool == nullptr || index < 0 || index >= pool->GetSize()) return nullptr;
    return pool->GetSlot(index);
}

int PointListManager::GetPointListIndexFromHash(uint32_t hash) const {
    CPool<PointList>* pool = DATManager::ms_pPointListPool;
    if (pool == nullptr) return -1;
    // The search starts at slot 1, so a list in slot 0 is reached only by its index. With
    // duplicate hashes the lowest slot wins.
    for (int i = 1; i < pool->GetSize(); ++i) {
        const PointList* list = pool->GetSlot(i);
        if (list != nullptr && list->m_nNameHash == hash) return i;
    }
    return -1;
}

int PointListManager::GetPointListIndex(const char* name) const {
    return name != nullptr ? GetPointListIndexFromHash(HashUCstring(name)) : -1;
}

PointList* PointListManager::GetPointList(const char* name) const { return GetPointList(GetPointListIndex(name)); }

PointList* PointListManager::GetPointListFromHash(uint32_t hash) const {
    return GetPointList(GetPointListIndexFromHash(hash));
}

int PointListManager::GetNPointLists() const {
    // Counts the pool's slots, empty ones included, so a loop up to this number must expect null
    // lists.
    return DATManager::ms_pPointListPool != nullptr ? DATManager::ms_pPointListPool->GetSize() : 0;
}

bool PointListManager::LoadDAT(Archive& archive, int count, const char*) {
    const int owner = DATManager::CurrentOwner();
    for (int i = 0; i < count; ++i) {
        PointList* list = new PointList(owner);
        if (!archive.ReadT(list, formats::dat::kPointBlock)) {
            // Only the list in hand is dropped; those read before it stay loaded.
            delete list;
            return false;
        }
        if (list != nullptr && list->Size() == 0) delete list;
    }
    return true;
}

void PointListManager::UnloadDAT(int kind, bool all) {
    CPool<PointList>* pool = DATManager::ms_pPointListPool;
    if (pool == nullptr) return;
    const int owner = DATManager::CurrentOwner();
    for (int i = 1; i < pool->GetSize(); ++i) {
        PointList* list = pool->GetSlot(i);
        // The flag lifts only the owner test; the kind has to match either way.
        if (list != nullptr && list->m_nKind == kind && (all || list->m_nOwner == owner)) delete list;
    }
}

void PointListManager::Remove(int8_t slot) {
    CPool<PointList>* pool = DATManager::ms_pPointListPool;
    if (pool == nullptr) return;
    for (int i = 1; i < pool->GetSize(); ++i) {
        PointList* list = pool->GetSlot(i);
        if (list != nullptr && list->m_nPlacementSlot == slot) delete list;
    }
}
