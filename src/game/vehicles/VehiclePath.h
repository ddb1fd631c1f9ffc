#pragma once
// Leads a ped's bike towards a point: over the road graph while the road
// leads that way, then over the walkable mesh. The ped's move objective
// sets the target, asks for the point to steer at each frame, and asks
// whether the walkable mesh is needed.
#include "base/Vector.h"

class CVehicle;

class CVehiclePath {
public:
    // A changed target (compared exactly) makes the plan stale.
    void SetTargetPos(const CVector& target);
    // The point the rider should steer at now; replans a stale plan first.
    void GetNextPoint(CVehicle* vehicle, CVector& out);
    // True unless the road leads on and the rider has reached it.
    bool GetNeedsToUseWalkableMesh() const { return !(m_bUseRoad && m_bReachedRoad); }
    void UpdatePath(CVehicle* vehicle);

    CVector m_vecTarget{0.0f, 0.0f, 0.0f};
    bool m_bReachedRoad = false;
    bool m_bUseRoad = false;
    bool m_bValid = false;
};
