/*
 * Measures ground-plane distances, bearings and combat-zone ranges for the action-tree conditions.
 * The functions keep no state: bearings are radians from 0 to 2pi, and the zone distances are read
 * afresh from the AI tuning at each CombatDistancesNow call.
 */
#include "game/actiontree/conditions/TargetReadings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/peds/Ped.h"
#include "game/tuning/PedButes.h"

namespace targetreadings {

float FlatDistance(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

float Bearing(const CPed& ped, const CVector& point) {
    CVector d = point - ped.GetPosition();
    d.Normalize();
    // Rounding can push the dot product just past 1, where acos gives NaN, so it is clamped first.
    const float cosine = std::clamp(DotProduct(ped.GetForwardVector(), d), -1.0f, 1.0f);
    float a = std::acos(cosine);
    // acos cannot tell left from right: a point square to the left gives pi/2 and becomes 3pi/2.
    if (DotProduct(ped.GetRightVector(), d) < 0.0f) a = 2.0f * std::numbers::pi_v<float> - a;
    return a;
}

bool BearingWithin(float bearing, float stored, float tolerance) {
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    float diff = std::fmod(std::fabs(bearing - stored), twoPi);
    // The shorter way round: a bearing just left of ahead is near 0 too.
    if (diff > std::numbers::pi_v<float>) diff = twoPi - diff;
    return diff <= tolerance;
}

CombatDistances CombatDistancesNow() {
    CombatDistances distances;
    if (const AIButes* ai = AIButes::s_pAIButes) {
        distances.d[0] = ai->m_fCombatZoneInner;
        distances.d[1] = ai->m_fCombatZoneRange0;
        distances.d[2] = ai->m_fCombatZoneRange1;
        distances.d[3] = ai->m_fCombatZoneRange2;
    }
    return distances;
}

float ZoneRange(const CombatDistances& distances, int zone) {
    return zone >= 0 && zone <= 2 ? distances.d[zone + 1] : 0.0f;
}

}  // namespace targetreadings
