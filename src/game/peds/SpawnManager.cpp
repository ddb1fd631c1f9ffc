/*
 * Keeps the ambient and mission spawners that scripts make, owns them through one shared manager,
 * and translates between spawner pointers and integer handles. Initialise must run before a
 * spawner can be added; with no manager, lookups find nothing and a spawner passed in is deleted.
 * Update advances a separate turn index for each list, and every removal goes through RemoveAt,
 * which keeps that index within the list. A handle is resolved in two steps: the pool confirms the
 * slot, then Owns confirms the spawner is listed here.
 */
#include "game/peds/SpawnManager.h"

#include "base/Pool.h"
#include "base/Random.h"
#include "base/Trace.h"
#include "game/areas/DATManager.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace {
// A handle: kind << 16 | the pool's own handle (slot * 256 + reuse count).
constexpr int kAmbientHandleKind = 1;
// Example: a mission spawner in pool slot 3 with reuse count 5 has the pool handle 3 * 256 + 5 =
// 773, so its script handle is (2 << 16) | 773 = 131845. Shifting right by 16 gives back 2, and
// masking with 0xFFFF gives back 773.
constexpr int kMissionHandleKind = 2;
constexpr int kSpawnerHandleShift = 16;
constexpr int kSpawnerPoolHandleMask = 0xFFFF;
constexpr int kGiveUpAfterActive = 32;

template <class T>
T* SpawnerFromHandle(CPool<T, T>* pool, int handle, int kind) {
    // Negative handles are refused before the shift, so the -1 that a failed add returns finds
    // nothing here. The kind must match because both pools can give out the same slot and count.
    if (pool == nullptr || handle < 0 || (handle >> kSpawnerHandleShift) != kind) return nullptr;
    return pool->GetAt(handle & kSpawnerPoolHandleMask);
}
}  // namespace

void CSpawnManager::Initialise() {
    MARROWFEN_TRACE("CSpawnManager::Initialise");
    if (m_spInstance == nullptr) m_spInstance = new CSpawnManager;
}

// The spawners go while m_spInstance is still set, because ClearSpawners reaches the lists through
// it.
void CSpawnManager::Shutdown() {
    if (m_spInstance == nullptr) return;
    ClearSpawners();
    delete m_spInstance;
    m_spInstance = nullptr;
}

void CSpawnManager::ReInitialise() {
    Shutdown();
    Initialise();
}

// Each list gives one turn per call, so with three mission spawners each is updated every third
// call. An ambient spawner's turn does not depend on how many mission spawners there are.
void CSpawnManager::Update() {
    MARROWFEN_TRACE("CSpawnManager::Update");
    CSpawnManager* m = m_spInstance;
    if (m == nullptr) return;
    if (!m->m_aMissionSpawners.IsEmpty()) {
        if (m->m_nMissionIndex < 0 || static_cast<uint32_t>(m->m_nMissionIndex) >= m->m_aMissionSpawners.GetSize())
            m->m_nMissionIndex = 0;
        // The index moves on before the spawner's Update runs, and the size is read again
        // afterwards, so a list that shrinks during the call still leaves a valid index.
        m->m_aMissionSpawners[static_cast<uint32_t>(m->m_nMissionIndex++)]->Update();
        if (static_cast<uint32_t>(m->m_nMissionIndex) >= m->m_aMissionSpawners.GetSize()) m->m_nMissionIndex = 0;
    }
    if (!m->m_aAmbientSpawners.IsEmpty()) {
        if (m->m_nAmbientIndex < 0 || static_cast<uint32_t>(m->m_nAmbientIndex) >= m->m_aAmbientSpawners.GetSize())
            m->m_nAmbientIndex = 0;
        m->m_aAmbientSpawners[static_cast<uint32_t>(m->m_nAmbientIndex++)]->Update();
        if (static_cast<uint32_t>(m->m_nAmbientIndex) >= m->m_aAmbientSpawners.GetSize()) m->m_nAmbientIndex = 0;
    }
}

// Ownership passes to the manager even on failure: when the list is full or no manager exists the
// spawner is deleted, so the caller must not use its pointer after -1.
int CSpawnManager::AddAmbientSpawner(CAmbientSpawner* spawner) {
    if (spawner == nullptr) return -1;
    if (m_spInstance == nullptr || !m_spInstance->m_aAmbientSpawners.PushBack(spawner)) {
        delete spawner;
        return -1;
    }
    return GetSpawnerHandle(spawner);
}

int CSpawnManager::AddMissionSpawner(CMissionSpawner* spawner) {
    if (spawner == nullptr) return -1;
    if (m_spInstance == nullptr || !m_spInstance->m_aMissionSpawners.PushBack(spawner)) {
        delete spawner;
        return -1;
    }
    if (m_spInstance->m_nMissionIndex < 0) m_spInstance->m_nMissionIndex = 0;
    return GetSpawnerHandle(spawner);
}

// Compares addresses without reading through the pointer, so it can be asked about a spawner
// before anything is called on it.
bool CSpawnManager::Owns(const CSpawner* spawner) const {
    for (const CSpawner* s : m_aMissionSpawners)
        if (s == spawner) return true;
    for (const CSpawner* s : m_aAmbientSpawners)
        if (s == spawner) return true;
    return false;
}

int CSpawnManager::GetSpawnerHandle(const CSpawner* spawner) {
    if (spawner == nullptr || m_spInstance == nullptr) return -1;
    // The list it is on says its kind, and so its pool.
    for (const CMissionSpawner* s : m_spInstance->m_aMissionSpawners) {
        if (s != spawner) continue;
        const int h = DATManager::ms_pMissionSpawnerPool != nullptr ? DATManager::ms_pMissionSpawnerPool->GetIndex(s) : -1;
        return h >= 0 ? (kMissionHandleKind << kSpawnerHandleShift) | h : -1;
    }
    for (const CAmbientSpawner* s : m_spInstance->m_aAmbientSpawners) {
        if (s != spawner) continue;
        const int h = DATManager::ms_pAmbientSpawnerPool != nullptr ? DATManager::ms_pAmbientSpawnerPool->GetIndex(s) : -1;
        return h >= 0 ? (kAmbientHandleKind << kSpawnerHandleShift) | h : -1;
    }
    return -1;
}

// A live pool slot is not enough: a spawner that was created but never added has a slot too, and
// Owns keeps it from being found.
CAmbientSpawner* CSpawnManager::GetAmbientSpawner(int handle) {
    CAmbientSpawner* s = SpawnerFromHandle(DATManager::ms_pAmbientSpawnerPool, handle, kAmbientHandleKind);
    return s != nullptr && m_spInstance != nullptr && m_spInstance->Owns(s) ? s : nullptr;
}

CMissionSpawner* CSpawnManager::GetMissionSpawner(int handle) {
    CMissionSpawner* s = SpawnerFromHandle(DATManager::ms_pMissionSpawnerPool, handle, kMissionHandleKind);
    return s != nullptr && m_spInstance != nullptr && m_spInstance->Owns(s) ? s : nullptr;
}

// The kind in the handle lets at most one of the two lookups succeed, so their order does not
// affect the result.
CSpawner* CSpawnManager::GetSpawner(int handle) {
    if (CSpawner* s = GetMissionSpawner(handle)) return s;
    return GetAmbientSpawner(handle);
}

// The entry leaves the list before the delete, since a mission spawner's destructor deletes peds
// and their end may ask the manager about it. Filling the gap from the end changes the list order,
// so a caller looping over the list must go downwards.
template <class T>
void CSpawnManager::RemoveAt(FixedSizedVector<T*, kMaxSpawners>& list, int32_t& index, uint32_t i) {
    T* spawner = list[i];
    list[i] = list[list.GetSize() - 1];
    list.QuickErase(list.GetSize() - 1);
    delete spawner;
    if (index < 0 || static_cast<uint32_t>(index) >= list.GetSize()) index = 0;
}

bool CSpawnManager::RemoveSpawner(int handle) {
    CSpawnManager* m = m_spInstance;
    if (m == nullptr) return false;
    if (CMissionSpawner* s = GetMissionSpawner(handle)) {
        for (uint32_t i = m->m_aMissionSpawners.GetSize(); i-- > 0;) {
            if (m->m_aMissionSpawners[i] != s) continue;
            RemoveAt(m->m_aMissionSpawners, m->m_nMissionIndex, i);
            return true;
        }
    }
    if (CAmbientSpawner* s = GetAmbientSpawner(handle)) {
        for (uint32_t i = m->m_aAmbientSpawners.GetSize(); i-- > 0;) {
            if (m->m_aAmbientSpawners[i] != s) continue;
            RemoveAt(m->m_aAmbientSpawners, m->m_nAmbientIndex, i);
            return true;
        }
    }
    return false;
}

void CSpawnManager::ClearSpawners() {
    CSpawnManager* m = m_spInstance;
    if (m == nullptr) return;
    // Each is taken off its list before it goes, so a ped it deletes never
    // finds a half-destroyed spawner listed.
    while (!m->m_aMissionSpawners.IsEmpty()) RemoveAt(m->m_aMissionSpawners, m->m_nMissionIndex, m->m_aMissionSpawners.GetSize() - 1);
    while (!m->m_aAmbientSpawners.IsEmpty()) RemoveAt(m->m_aAmbientSpawners, m->m_nAmbientIndex, m->m_aAmbientSpawners.GetSize() - 1);
    m->m_nMissionIndex = m->m_nAmbientIndex = 0;
}

// Going downwards is what makes RemoveAt usable here: with five entries, removing entry 2 moves
// entry 4 into its place, and entry 4 has already been checked.
void CSpawnManager::OnScriptDeletion(int scriptId) {
    CSpawnManager* m = m_spInstance;
    if (m == nullptr) return;
    for (uint32_t i = m->m_aMissionSpawners.GetSize(); i-- > 0;)
        if (m->m_aMissionSpawners[i]->m_nScriptId == scriptId) RemoveAt(m->m_aMissionSpawners, m->m_nMissionIndex, i);
    for (uint32_t i = m->m_aAmbientSpawners.GetSize(); i-- > 0;)
        if (m->m_aAmbientSpawners[i]->m_nScriptId == scriptId) RemoveAt(m->m_aAmbientSpawners, m->m_nAmbientIndex, i);
}

// Looks for a place near the player where an ambient ped may appear; it makes no ped itself. Null
// is an ordinary answer, given when there is no player or no suitable location.
CSpawnLocation* CSpawnManager::GetRandomActiveAmbientSpawnLocation() {
    CSpawnManager* m = m_spInstance;
    if (m == nullptr || m->m_aAmbientSpawners.IsEmpty()) return nullptr;
    const CPed* player = FindPlayerPed();
    if (player == nullptr) return nullptr;
    const CVector at = player->GetPosition();
    int fruitless = 0;
    const uint32_t n = m->m_aAmbientSpawners.GetSize();
    // The cast to unsigned keeps the remainder from being negative. The walk stops at the end of
    // the list without wrapping: with 20 spawners and a start of 15, entries 15 to 19 are tried.
    for (uint32_t i = static_cast<uint32_t>(base::Random()) % n; i < n; ++i) {
        CAmbientSpawner* spawner = m->m_aAmbientSpawners[i];
        if (!spawner->Active()) continue;
        CSpawnLocation* location = spawner->GetNearSpawnLocation(at);
        // An exclusive spawner may offer a location that still remembers its last ped; any other
        // spawner must wait until that location is free.
        if (location != nullptr && (spawner->IsExclusive() || location->m_pLastSpawned == nullptr)) return location;
        if (++fruitless >= kGiveUpAfterActive) return nullptr;
    }
    return nullptr;
}

// One location inside the circle switches its whole spawner, hence the break. Passing true just
// clears the disabled flag, so the spawner's override, interval and periods still decide whether
// it is active.
void CSpawnManager::SetAmbientActiveWithinRadius(const CVector& centre, float radius, bool active) {
    if (m_spInstance == nullptr) return;
    for (CAmbientSpawner* spawner : m_spInstance->m_aAmbientSpawners) {
        for (CSpawnLocation* location : spawner->m_aLocations) {
            CVector at;
            if (!location->GetFirstPoint(at)) continue;
            const float dx = at.x - centre.x, dy = at.y - centre.y;
            // Squares are compared, height is ignored and the edge counts as inside: with radius
            // 10, offsets of 6 and 8 give 100 against 100, and the location is accepted.
            if (dx * dx + dy * dy > radius * radius) continue;
            spawner->SetDisabled(!active);
            break;
        }
    }
}

// Mission spawners set m_pSpawner in AddActivePed; ambient ones leave it alone. Owns is checked
// before the virtual call, so a spawner no longer listed is not called.
void CSpawnManager::OnSpawnedPedDeath(CPed* ped) {
    if (ped == nullptr || ped->m_pSpawner == nullptr) return;
    if (m_spInstance == nullptr || !m_spInstance->Owns(ped->m_pSpawner)) return;
    ped->m_pSpawner->OnSpawnedDeath(ped);
}
