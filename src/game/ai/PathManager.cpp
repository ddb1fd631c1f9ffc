/*
 * Finds, loads and unloads the paths in DATManager's pool and tracks the PathReference holders
 * that point at them. A path's destructor calls DetachReferences, so each way of deleting a path
 * here also frees its holders. Loops over the paths start at slot 1, because slot 0 holds a
 * placeholder.
 */
#include "game/ai/PathManager.h"

#include "base/Archive.h"
#include "base/Hash.h"
#include "base/Pool.h"
#include "game/ai/PathWrapper.h"
#include "game/ai/PatrolManager.h"
#include "game/areas/DATManager.h"
#include "formats/WorldData.h"

PathManager::~PathManager() {
    // Holders that outlive the manager must not call back into it.
    for (uint32_t i = 0; i < m_References.GetSize(); ++i) {
        if (m_References[i] != nullptr) m_References[i]->Detach();
    }
}

// Fills the first empty entry before growing the list. Add a holder once: ReleasePathReference
// clears only the first match.
void PathManager::AddPathReference(PathReference* reference) {
    if (reference == nullptr) return;
    for (uint32_t i = 0; i < m_References.GetSize(); ++i) {
        if (m_References[i] == nullptr) {
            m_References[i] = reference;
            return;
        }
    }
    m_References.PushBack(reference);
}

void PathManager::ReleasePathReference(PathReference* reference) {
    for (uint32_t i = 0; i < m_References.GetSize(); ++i) {
        if (m_References[i] == reference) {
            // The entry is emptied, not taken out. Releasing the second of three leaves three
            // entries, two of them counted by GetNumReferences, and the next holder added goes
            // into the gap.
            m_References[i] = nullptr;
            return;
        }
    }
}

void PathManager::DetachReferences(const Path* path) {
    if (path == nullptr) return;
    for (uint32_t i = 0; i < m_References.GetSize(); ++i) {
        PathReference* reference = m_References[i];
        if (reference == nullptr || reference->GetPath() != path) continue;
        // The holder is told before its entry is emptied; other holders of the same path are found
        // as the loop goes on.
        reference->Detach();
        m_References[i] = nullptr;
    }
}

int PathManager::GetNumReferences() const {
    int n = 0;
    for (uint32_t i = 0; i < m_References.GetSize(); ++i) n += m_References[i] != nullptr ? 1 : 0;
    return n;
}

Path* PathManager::GetMutablePath(int index) {
    CPool<Path, Path>* pool = DATManager::ms_pPathPool;
    return pool != nullptr && index >= 0 && index < pool->GetSize() ? pool->GetSlot(index) : nullptr;
}

const Path* PathManager::GetPath(int index) { return GetMutablePath(index); }

// The number of pool slots, free ones included, so whoever loops up to it must expect null paths.
int PathManager::GetNPaths() {
    CPool<Path, Path>* pool = DATManager::ms_pPathPool;
    return pool != nullptr ? pool->GetSize() : 0;
}

// With equal hashes the lowest slot wins.
int PathManager::GetPathIndexFromHash(uint32_t hash) {
    for (int i = 1; i < GetNPaths(); ++i) {
        const Path* path = GetPath(i);
        if (path != nullptr && path->m_nNameHash == hash) return i;
    }
    return -1;
}

int PathManager::GetPathIndex(const char* name) {
    return name != nullptr ? GetPathIndexFromHash(HashUCstring(name)) : -1;
}

// An unknown name gives index -1, which GetMutablePath turns into null.
Path* PathManager::GetPath(const char* name) { return GetMutablePath(GetPathIndex(name)); }

PathWrapper* PathManager::GetPathWrapper(int index) {
    Path* path = GetMutablePath(index);
    return path != nullptr ? new PathWrapper(path, &g_PathManager) : nullptr;
}

void PathManager::LoadDAT(Archive& archive, int count) {
    const int owner = DATManager::CurrentOwner();
    for (int i = 0; i < count; ++i) {
        // A full pool skips the block; a missing block ends the section.
        Path* path = new Path(owner);
        if (!archive.Read(static_cast<IArchivable*>(path), formats::dat::kPathBlock)) {
            delete path;
            return;
        }
        // Done after the block is read, since the patrol type comes from it.
        if (path != nullptr) CPatrolManager::AddPatrolPath(path, owner);
    }
}

// Without force only the current owner's paths go. Walking by slot number lets a path be deleted
// in the middle of the loop.
void PathManager::UnloadDAT(int datFile, bool force) {
    const int owner = DATManager::CurrentOwner();
    for (int i = 1; i < GetNPaths(); ++i) {
        Path* path = GetMutablePath(i);
        if (path == nullptr || path->m_nDATFile != static_cast<int8_t>(datFile)) continue;
        if (!force && path->m_nOwnerScript != owner) continue;
        // Its holders let go and its patrol ends as it is destroyed.
        delete path;
    }
}

// section must not narrow to -1, as 255 does: paths from a DAT file carry that value and would all
// be deleted.
void PathManager::Remove(int section) {
    for (int i = 1; i < GetNPaths(); ++i) {
        Path* path = GetMutablePath(i);
        if (path != nullptr && path->m_nSection == static_cast<int8_t>(section)) delete path;
    }
}

// Gives an empty path that the caller fills with points, or null when the pool is full. It has no
// owning script, and its section is what Remove looks for.
Path* PathManager::NewPlaced(int section, uint32_t nameHash, int datFile) {
    Path* path = new Path(-2);
    if (path == nullptr) return nullptr;
    path->m_nSection = static_cast<int8_t>(section);
    path->m_nNameHash = nameHash;
    path->m_nDATFile = static_cast<int8_t>(datFile);
    return path;
}
