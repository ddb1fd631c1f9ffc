#pragma once
// The one layer through which the AI tracks, groups and allies move a ped:
// walk to a point, an entity or a ped, flee, hold a place, step aside for a
// ped walking into this one, stand still and face things. It writes the
// ped's action intention each frame it is called and keeps no state of its
// own: everything between frames lives in the ped's path follower.
#include <cstdint>

#include "base/Vector.h"

class CEntity;
class CPed;

class SteeringBehaviour {
public:
    // Flag bits of MakeForTarget, MoveAwayFromTarget and MoveOutOfWay.
    enum : uint32_t {
        kNoStepAside = 0x8,
        kStrafeAside = 0x20,
        kNoPathFinding = 0x80,
        kIgnoreTether = 0x800,
        kNoStepAside2 = 0x4000,
        kNoStepAside3 = 0x8000,
        kNoCheckDisc = 0x10000,
        kMayJumpUp = 0x20000,
        kAvoidanceOption = 0x40000,
    };
    // The chase speed of MakeForTarget's ped form.
    static constexpr float fMinSpeed = 0.01f;
    static constexpr float fDistRatio = 0.2f;
    static constexpr float fMaxBoost = 0.25f;

    explicit SteeringBehaviour(CPed* owner) : m_pOwner(owner) {}
    SteeringBehaviour(const SteeringBehaviour&) = delete;
    SteeringBehaviour& operator=(const SteeringBehaviour&) = delete;

    // True while the ped is being moved; false once it stopped (excluded
    // destination, no path, or arrived), with the intention's speed 0.
    bool MakeForTarget(CVector target, uint32_t flags, float speed, float radius, CEntity* targetEntity,
                       uint8_t surfaceType);
    bool MakeForTarget(CEntity* entity, uint32_t flags, float speed, float radius);
    // Follows a ped, matching its speed while it walks away.
    bool MakeForTarget(CPed* ped, uint32_t flags, float speed, float radius);
    bool MoveAwayFromTarget(CVector threat, bool unused, uint32_t flags, float speed, float radius,
                            float safeDistance, float fleeDistance);
    // Steps aside for one close ped walking into this one; true when it did.
    bool MoveOutOfWay(uint32_t flags);
    // Stays put but eases away from peds in front; only maxSpeed is read.
    void MaintainTargetPos(CVector position, float speed, float maxSpeed, float radius);
    CVector SteerForSeparation() const;
    bool ReachedPosition(CVector position, float radius) const;
    void StandStill();
    CVector FaceHeading(float heading) const;
    // Not normalised.
    CVector FaceTarget(const CVector& point) const;
    bool HasPartialPath() const;
    // Doors are held by the path follower; nothing is left to close here.
    void CloseCurrentDoors() {}

    CPed* m_pOwner;
};

// Whether self steps aside for other, and the points that settle it.
bool GiveWay(CPed* self, CPed* other);
int GiveWayPoints(CPed* ped);
