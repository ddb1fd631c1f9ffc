#include "game/ai/PathManager.h"

#include "base/Archive.h"
#include "base/Hash.h"
#include "base/Pool.h"
#include "game/core/ScriptEvents.h"
#include "game/areas/DATManager.h"

void* Path::operator new(size_t) noexcept {
    return DATManager::ms_pPathPool != nullptr ? DATManager::ms_pPathPool->New() : nullptr;
}

void Path::operator delete(void* p) {
    if (DATManager::ms_pPathPool != nullptr) DATManager::ms_pPathPool->Delete(static_cast<Path*>(p));
}

Path::Path(int owner) : m_nOwner(owner), m_nKind(static_cast<int8_t>(DATManager::GetCurrentKind())) {}

void Path::SetName(const char* name) { m_nNameHash = name != nullptr ? HashUCstring(name) : 0u; }

void PathManager::LoadDAT(Archive& archive, int count) {
    for (int i = 0; i < count; ++i) {
        if (!archive.Read(static_cast<IArchivable*>(nullptr), "PATH")) break;
    }
}

void PathManager::UnloadDAT(int kind, bool all) {
    CPool<Path>* pool = DATManager::ms_pPathPool;
    if (pool == nullptr) return;
    const int owner = ScriptEvents().CurrentScriptId();
    for (int i = 1; i < pool->GetSize(); ++i) {
        Path* path = pool->GetSlot(i);
        if (path != nullptr && path->m_nKind == kind && (all || path->m_nOwner == owner)) delete path;
    }
}

Path* PathManager::NewPlaced(int slot, uint32_t nameHash, int kind) {
    Path* path = new Path(-2);
    if (path == nullptr) return nullptr;
    path->m_nPlacementSlot = static_cast<int8_t>(slot);
    path->m_nNameHash = nameHash;
    path->m_nKind = static_cast<int8_t>(kind);
    return path;
}

void PathManager::Remove(int slot) {
    CPool<Path>* pool = DATManager::ms_pPathPool;
    if (pool == nullptr) return;
    for (int i = 1; i < pool->GetSize(); ++i) {
        Path* path = pool->GetSlot(i);
        if (path != nullptr && path->m_nPlacementSlot == static_cast<int8_t>(slot)) delete path;
    }
}

int PathManager::GetNumPaths() {
    CPool<Path>* pool = DATManager::ms_pPathPool;
    return pool != nullptr ? pool->GetSize() : 0;
}

Path* PathManager::GetPathAt(int index) {
    CPool<Path>* pool = DATManager::ms_pPathPool;
    return pool != nullptr && index >= 0 && index < pool->GetSize() ? pool->GetSlot(index) : nullptr;
}

int PathManager::GetPathIndexFromHash(uint32_t hash) {
    CPool<Path>* pool = DATManager::ms_pPathPool;
    if (pool == nullptr) return -1;
    for (int i = 1; i < pool->GetSize(); ++i) {
        const Path* path = pool->GetSlot(i);
        if (path != nullptr && path->m_nNameHash == hash) return i;
    }
    return -1;
}

int PathManager::GetPathIndex(const char* name) {
    return name != nullptr ? GetPathIndexFromHash(HashUCstring(name)) : -1;
}

Path* PathManager::GetPath(const char* name) {
    const int index = GetPathIndex(name);
    return index >= 0 ? DATManager::ms_pPathPool->GetSlot(index) : nullptr;
}
