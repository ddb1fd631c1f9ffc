#pragma once
// The player's ride on the town's bicycle from its stand into the bollard
// on the far corner of the middle crossing: the stick's push each frame and
// what the riding tracks make of it. The unit ride and the picture ride
// share it.
#include "base/Vector.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Bike.h"

namespace townbikeride {

// The bollard the ride ends against.
inline const CVector kBollard(-6.9f, -393.1f, 0.15f);
// Past this the stick turns the bike towards the bollard.
constexpr float kTurnFromX = -32.0f;

// The stick's side push: none down the street; short of the crossing hard
// right until the bollard lies dead ahead (then `aimed`), and none again.
inline float SidePush(const CBike& b, bool& aimed) {
    if (b.GetPosition().x <= kTurnFromX || aimed) return 0.0f;
    const CVector to = kBollard - b.GetPosition();
    aimed = DotProduct(to, b.GetRightVector()) < 0.05f * to.Magnitude();
    return aimed ? 0.0f : 1.0f;
}

// What the riding tracks do with the stick: the desired speed and the
// pedal from its forward push, the steer from its side push, a stroke every
// 15 frames.
inline void PedalAsTheRidingTracks(CBike& b, int frame) {
    constexpr float kDegrees = 3.1415927f / 180.0f;
    b.m_desiredSpeed = b.m_forwardInput * b.m_pHandling->m_transmission.m_maxVelocity;
    b.m_gasPedal = b.m_forwardInput;
    b.SetSteerAngle(b.m_sideInput * b.GetMaxTurnAngleAtCurrentSpeed() * kDegrees);
    if (frame % 15 == 0) b.IncBoost(BikeButes::Current().m_fSprintBoost);
}

}  // namespace townbikeride
