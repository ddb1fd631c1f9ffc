#pragma once
// A patrol path: an authored path whose data names a ped type. During the
// hours or class-schedule period types set for it, one ped of that type
// walks it: made out of the player's view at a point of the path, sent
// along it as its default objective, sent wandering when its time is over
// and removed once it is out of range. Patrol paths live in the world data
// manager's pool of 100.
#include <cstddef>
#include <cstdint>

#include "game/world/References.h"

class CPed;
class Path;

class CPatrolPath {
public:
    // From the patrol-path pool; null when it is full.
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    explicit CPatrolPath(Path* path = nullptr, int ownerScript = -2);
    // Sends its ped wandering and hands it to the population.
    ~CPatrolPath();
    CPatrolPath(const CPatrolPath&) = delete;
    CPatrolPath& operator=(const CPatrolPath&) = delete;

    void Update();
    // Period types [first, last) of the class schedule, or clock hours
    // [first, last); a range whose first is after its last wraps round, and
    // one whose ends are equal is never valid.
    bool IsValidPeriod() const;
    void CheckToAddPed();
    void CheckToRemovePed();
    void PatrolPedWander();
    void ReleasePed();
    // Forgets ped when it is the patrol ped.
    bool RemovePed(CPed* ped);
    void SetActiveHours(int first, int last);

    CPed* GetPed() const { return m_pPatrolPed.Get(); }
    // The patrol ped's radar blip goes.
    void ClearBlip();

    Path* m_pPath = nullptr;
    CPedPtr m_pPatrolPed;
    int32_t m_nRadarBlip = -1;
    bool m_bSentWandering = false;
    bool m_bUsePeriodTypes = true;
    bool m_bVisionCone = true;
    bool m_bDisabled = true;
    int32_t m_nOwnerScript = -2;
    int32_t m_nFirstPeriodType = 2;
    int32_t m_nLastPeriodType = 3;
    int32_t m_nFirstHour = 0;
    int32_t m_nLastHour = 0;
    int32_t m_nFollowMode = 1;
};
