#pragma once
// The live spawners made by scripts, one list of each kind, and the one
// spawner of each kind updated per frame. Scripts hold a spawner as an
// opaque handle (its kind, pool slot and the slot's reuse count): a
// handle whose spawner is gone, or was never one, finds nothing.
#include <cstdint>

#include "base/containers/FixedSizedVector.h"
#include "game/peds/SpawnerTypes.h"

class CPed;
class CVector;

// What the ambient spawners read of the population's ranges.
struct SpawnerRanges {
    float verticalTolerance = 8.0f;
    float maxVisibleSpawnDistance = 60.0f;
    float maxHiddenSpawnDistance = 40.0f;
};

class CSpawnManager {
public:
    // The lists are as long as the spawner pools.
    static constexpr uint32_t kMaxSpawners = 20;

    using SpawnRanges = SpawnerRanges;

    static void Initialise();
    static void Shutdown();
    static void ReInitialise();
    // One mission and one ambient spawner, in turn.
    static void Update();

    // Takes the spawner and answers its handle; -1 (and the spawner
    // deleted) when it is null or no manager runs.
    static int AddAmbientSpawner(CAmbientSpawner* spawner);
    static int AddMissionSpawner(CMissionSpawner* spawner);
    static CSpawner* GetSpawner(int handle);
    static CAmbientSpawner* GetAmbientSpawner(int handle);
    static CMissionSpawner* GetMissionSpawner(int handle);
    // Deletes the spawner (a mission spawner's live peds with it); false
    // for a stale or unknown handle.
    static bool RemoveSpawner(int handle);
    static void ClearSpawners();
    // The spawners the ended script made are deleted.
    static void OnScriptDeletion(int scriptId);
    static CSpawnLocation* GetRandomActiveAmbientSpawnLocation();
    static void SetAmbientActiveWithinRadius(const CVector& centre, float radius, bool active);

    // A live spawner's handle, -1 for anything else.
    static int GetSpawnerHandle(const CSpawner* spawner);
    // A dying ped tells the spawner that made it (nothing for others).
    static void OnSpawnedPedDeath(CPed* ped);

    // The population's current ranges, set by it each frame (the sample
    // table's outdoor values before its first).
    static const SpawnRanges& GetSpawnRanges() { return ms_Ranges; }
    static void SetSpawnRanges(const SpawnRanges& ranges) { ms_Ranges = ranges; }

    static inline CSpawnManager* m_spInstance = nullptr;

    int32_t m_nMissionIndex = 0;
    int32_t m_nAmbientIndex = 0;
    FixedSizedVector<CMissionSpawner*, kMaxSpawners> m_aMissionSpawners;
    FixedSizedVector<CAmbientSpawner*, kMaxSpawners> m_aAmbientSpawners;

private:
    static inline SpawnRanges ms_Ranges;
    // Deletes list entry i, the last entry moving into its slot.
    template <class T>
    static void RemoveAt(FixedSizedVector<T*, kMaxSpawners>& list, int32_t& index, uint32_t i);
    bool Owns(const CSpawner* spawner) const;
};
