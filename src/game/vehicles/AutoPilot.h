#pragma once
// The driving state embedded in every vehicle.
#include <cstdint>

// interim(game/vehicles): the autopilot keeps only what a vehicle's reset
// and its route start set: the car mission (1 pursues), the temporary
// action, the time of the last reason to stop, the straight-to-target bit,
// the target radius and the cruise and curve speeds. No route is
// followed yet.
class CAutoPilot {
public:
    void FollowRoute(int route, bool onRails, bool flag);

    int32_t m_nMission = 0;
    int32_t m_nTempAction = 0;
    uint32_t m_nTimeOfLastReasonToStop = 0;
    bool m_bStraightToTarget = false;
    // Slowed this frame behind a car or for a ped (the horn sounds).
    bool m_bSlowedForCar = false;
    bool m_bSlowedForPed = false;
    int32_t m_nTargetRadius = 0;
    uint8_t m_nCruiseSpeed = 0;
    float m_fCurveSpeed = 0.0f;
};
