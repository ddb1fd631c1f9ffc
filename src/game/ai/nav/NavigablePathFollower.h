#pragma once
// Carries a ped towards its destination (or away from a threat) and writes
// the move into its action intention; the steering behaviour sets it up and
// updates it once a frame.
// interim(game/ai): no mesh path is kept yet: the ped heads straight at the
// destination (or straight away from the threat) with the speed asked for,
// and stops within the arrival radius (or beyond the flee distance). The
// avoidance's target entity is only kept.
#include <cstdint>

#include "base/Vector.h"
#include "game/world/References.h"

class CEntity;
class CPed;

namespace NPathFinding {

class CNavigablePathFollower {
public:
    enum Mode : int32_t { kGoTo = 0, kFlee = 1 };

    explicit CNavigablePathFollower(CPed* ped) : m_pPed(ped) {}
    CNavigablePathFollower(const CNavigablePathFollower&) = delete;
    CNavigablePathFollower& operator=(const CNavigablePathFollower&) = delete;

    // The mesh cache of the destination is not used yet.
    void SetDestination(const CVector& destination, const void* destinationCache);
    void SetFlee(const CVector& threat, float safeDistance, float fleeDistance);
    // True when the ped was given a move this frame.
    bool UpdatePed();
    bool GetCurrentDestination(CVector& out) const;
    // The current path was cut short of its goal.
    bool HasPartialPath() const { return false; }
    void SetAvoidTargetEntity(CEntity* entity) { m_pAvoidTargetEntity = entity; }
    CEntity* GetAvoidTargetEntity() const { return m_pAvoidTargetEntity.Get(); }
    void Reset();

    CPed* m_pPed;
    int32_t m_nMode = kGoTo;
    CVector m_vecDestination;
    CVector m_vecThreatPoint;
    float m_fArrivalRadius = 0.3f;
    float m_fMoveSpeed = 0.0f;
    uint8_t m_bIgnoreTether = 1;
    uint8_t m_bTetherBlocked = 0;
    uint8_t m_bUsePath = 1;
    uint8_t m_bCheckDisc = 0;
    uint8_t m_nAvoidanceOption = 0;
    float m_fFleeSafeDistance = 0.0f;
    float m_fFleeDistance = 0.0f;
    uint8_t m_nTravelFlags = 0;
    uint8_t m_nSurfaceType = 0;
    CEntityPtr m_pAvoidTargetEntity;
};

}  // namespace NPathFinding
