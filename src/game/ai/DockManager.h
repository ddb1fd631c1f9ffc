#pragma once
// The dockers scripts have made, at most 40. Scripts hold a docker as an
// opaque handle (a number the manager gave it, never its address); a
// handle whose docker is gone, or was never one, finds nothing. Fleeing
// peds look over every docker at any time of day; others only over the
// active ones.
#include <cstdint>

#include "base/containers/FixedSizedVector.h"

class CDocker;
class CDockLocation;
class CPed;

class CDockManager {
public:
    static constexpr uint32_t kMaxDockers = 40;

    // Creates the manager when there is none.
    static void Initialise();
    // Destroys the manager and every docker.
    static void Shutdown();
    static void ReInitialise();

    // A new docker owned by the script of that id (-2: none); null when no
    // manager runs, the list holds 40 or the pool is full. The two numbers
    // are not used.
    static CDocker* AddDocker(int, int, int ownerScriptId);
    // The docker at that address, null when it is not in the list.
    static CDocker* GetDocker(const void* docker);
    // A listed docker's handle for scripts (0 for anything else), and the
    // docker a handle names (null when it is gone or was never one).
    static int GetDockerHandle(const CDocker* docker);
    static CDocker* GetDockerByHandle(int handle);
    // Destroys every docker, last first.
    static void ClearDockers();
    // Destroys every docker the script made.
    static void OnScriptDeletion(int scriptId);
    static uint32_t GetDockerCount();

    // A location near the ped of an active docker that takes it; null when
    // none.
    static CDockLocation* GetRandomActiveNearbyDockLocation(CPed* ped);
    // The closest flee location over all dockers and its distance; null
    // (and distance untouched) when none.
    static CDockLocation* GetClosestFleeDockLocation(CPed* ped, float& distance);
    // Whether the docker that holds the location is active; false when no
    // docker holds it (the location may be gone: it is only compared).
    static bool ValidDockLocation(const CDockLocation* location);
    // Whether any docker still holds the location, active or not (only
    // compared: a location whose docker was deleted is freed).
    static bool HeldDockLocation(const CDockLocation* location);

    static inline CDockManager* m_spInstance = nullptr;

private:
    // The docker whose locations include this one, or none (only compared).
    static CDocker* DockerHolding(const CDockLocation* location);
    void RemoveAt(uint32_t i);

    // Handles stay below 2^24 so that a script's number holds them exactly;
    // one comes back only after that many dockers.
    static constexpr int kMaxHandle = 1 << 24;

    FixedSizedVector<CDocker*, kMaxDockers> m_aDockers;
    FixedSizedVector<int, kMaxDockers> m_aHandles;
    int m_nLastHandle = 0;
};
