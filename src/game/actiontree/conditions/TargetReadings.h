#pragma once
// What the target, fight and geometry conditions read alike: flat
// distances, bearings and the combat-zone distances of the AI tuning.
#include "base/Vector.h"

class CPed;

namespace targetreadings {

// The distance on the ground plane.
float FlatDistance(const CVector& a, const CVector& b);
// The bearing of a point from the ped: 0 ahead, pi/2 right, pi behind.
float Bearing(const CPed& ped, const CVector& point);
// |bearing - stored| wrapped into 0..2pi is at most the tolerance.
bool BearingWithin(float bearing, float stored, float tolerance);

// The four combat-zone distances d0 < d1 < d2 < d3 of the AI tuning.
struct CombatDistances {
    float d[4] = {0.5f, 1.0f, 2.0f, 3.5f};
};
CombatDistances CombatDistancesNow();
// The range of zone 0, 1 or 2 (d1, d2, d3); 0 for any other zone.
float ZoneRange(const CombatDistances& distances, int zone);

}  // namespace targetreadings
