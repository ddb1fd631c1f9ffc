#pragma once
// The patrol paths, at most 100: one for each loaded path that names a
// patrol ped type, owned by the script current when its path loaded. Each
// frame every enabled patrol path makes, steers and removes its ped.
#include <cstdint>

#include "base/Vector.h"
#include "base/containers/FixedSizedVector.h"

class CPatrolPath;
class CPed;
class Path;

class CPatrolManager {
public:
    static constexpr uint32_t kMaxPatrolPaths = 100;

    static void Initialise();
    // Every patrol path goes; enabled, no vision-cone override.
    static void ReInitialise();
    // When enabled, every patrol path's step in list order.
    static void Update();

    // A patrol path for a path that names a patrol type, unless one of that
    // name exists or the list or pool is full.
    static void AddPatrolPath(Path* path, int ownerScript);
    // Its ped wanders off and is released; the patrol path goes.
    static void RemovePatrolPath(const Path* path);
    // Nothing for a null path or a follow mode of -1.
    static void InitPath(const Path* path, int firstPeriodType, int lastPeriodType, int followMode, bool visionCone);
    static void SetPatrolPathHours(const Path* path, int first, int last);
    static void EnablePatrolPath(const Path* path);
    static void DisablePatrolPath(const Path* path);
    static void Enable();
    static void Disable();
    static void SetVisionConeOverride(bool on) { ms_bVisionConeOverride = on; }
    static bool GetVisionConeOverride() { return ms_bVisionConeOverride; }
    static void OnScriptDeletion(int scriptId);
    static void OnPatrolPedDeletion(CPed* ped);
    static void ClearPatrolPaths();

    // Out of the player's view and near enough to be made there (or, for
    // removal, still in range).
    static bool IsSpawnPosValid(const CVector& position, bool forRemoval);

    // The patrol path of the path of that name; null when none.
    static CPatrolPath* FindPatrolPath(const Path* path);
    static int GetNumPatrolPaths() { return static_cast<int>(ms_PatrolPaths.GetSize()); }
    static CPatrolPath* GetPatrolPath(int i);

private:
    static void Destroy(uint32_t index);

    static inline bool ms_bEnabled = true;
    static inline bool ms_bVisionConeOverride = false;
    static inline FixedSizedVector<CPatrolPath*, kMaxPatrolPaths> ms_PatrolPaths;
};
