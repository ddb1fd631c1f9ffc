/*
 * Scores candidates by flat distance and angle off the ped's facing, and returns the best one.
 * Setup loads the ped's position, heading and range into static state, a pool scan filters the
 * slots, and EvaluateTarget keeps the highest scorer in that same state. Setup therefore has to
 * run before the first candidate, and a second search started midway would overwrite the first.
 */
#include "game/ai/PedFindStuff.h"

#include <cmath>

#include "base/General.h"
#include "game/core/EntityTypes.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"

CVector PedFindStuff::ms_vPos;
float PedFindStuff::ms_fOrientation = 0.0f;
float PedFindStuff::ms_fMaxRange = 0.0f;
CPed* PedFindStuff::ms_pThisPed = nullptr;
bool PedFindStuff::ms_bIgnoreBlindspot = false;
CEntity* PedFindStuff::ms_pTargetEntity = nullptr;
// Far below real scores: at 1000 m the lowest possible is about -105, so the first valid candidate
// replaces it.
float PedFindStuff::ms_fTargetValue = -10000.0f;

namespace {

constexpr float kFindPi = 3.14159265f;
constexpr float kFindTwoPi = 2.0f * kFindPi;
// The entity flag scripts set to make a thing untargetable.
constexpr int kEfFindUntargetable = 41;
// Past 110 degrees off the facing is the blind spot: pi minus the angle
// under 70 degrees.
constexpr float kFindBlindSpotMargin = 1.2217f;
// Past 160 degrees off the facing only what is within 3 m counts.
constexpr float kFindWideAngle = 2.7925f;
constexpr float kFindWideAngleReach = 3.0f;

bool FindIsDeadPed(const CEntity* entity) {
    return entity->GetType() == ENTITY_TYPE_PED && static_cast<const CPed*>(entity)->m_bIsDead;
}

}  // namespace

// Brings 7.0 to about 0.717 by taking off one full turn.
float G_AngleToRange(float angle) {
    if (!std::isfinite(angle)) return 0.0f;  // no amount of turning brings it round
    // Very large angles are reduced in one step; subtracting a turn at a time would be slow, and
    // might never end once a turn is too small to change the float.
    if (std::fabs(angle) > 64.0f * kFindTwoPi) angle = std::remainder(angle, kFindTwoPi);
    while (angle > kFindPi) angle -= kFindTwoPi;
    while (angle < -kFindPi) angle += kFindTwoPi;
    return angle;
}

// The ped must not be null; both searches check that first.
void PedFindStuff::Setup(CPed* ped, float maxRange) {
    ms_pThisPed = ped;
    ms_vPos = ped->GetPosition();
    const CVector forward = ped->GetForwardVector();
    ms_fOrientation = CGeneral::GetATanOfXY(forward.x, forward.y);
    ms_fMaxRange = maxRange;
    ms_bIgnoreBlindspot = false;
    ms_pTargetEntity = nullptr;
    ms_fTargetValue = -10000.0f;
}

void PedFindStuff::EvaluateTarget(CEntity* candidate) {
    if (candidate == nullptr || candidate->GetFlag(kEfFindUntargetable) || FindIsDeadPed(candidate)) return;
    const CVector offset = candidate->GetPosition() - ms_vPos;
    const float d = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    if (d > ms_fMaxRange) return;
    const float h = CGeneral::GetATanOfXY(offset.x, offset.y);
    // The difference is wrapped again, so headings of 3.0 and -3.0 come out 0.283 apart rather
    // than 6.0.
    const float a = std::fabs(G_AngleToRange(G_AngleToRange(ms_fOrientation) - G_AngleToRange(h)));
    if (!ms_bIgnoreBlindspot && kFindPi - a < kFindBlindSpotMargin) return;
    const float wide = a / kFindWideAngle;
    // Only bites when the blind spot is ignored, as the test above already rejects such angles
    // otherwise.
    if (wide > 1.0f && !(d < kFindWideAngleReach)) return;
    // Dead ahead at 10 m scores -1.0, while 2 m away at 90 degrees scores about -2.73, so facing
    // outweighs a few metres.
    const float score = -0.1f * d - 5.0f * 0.9f * wide;
    // On a tie the earlier candidate stays, which is the higher pool slot because the scans run
    // downwards.
    if (score > ms_fTargetValue) {
        ms_pTargetEntity = candidate;
        ms_fTargetValue = score;
    }
}

CEntity* PedFindStuff::FindCloseVehicle(CPed* ped, float range, int type, bool emptyOnly,
                                        bool ignoreBlindspot) {
    if (ped == nullptr || CPools::ms_pVehiclePool == nullptr) return nullptr;
    Setup(ped, range);
    // Has to follow Setup, which resets the flag.
    ms_bIgnoreBlindspot = ignoreBlindspot;
    for (int i = CPools::ms_pVehiclePool->GetSize() - 1; i >= 0; --i) {
        CVehicle* vehicle = CPools::ms_pVehiclePool->GetSlot(i);
        if (vehicle == nullptr) continue;
        if ((vehicle->m_nPhysicsFlagsA & CPhysical::kPfaInLiquid) != 0) continue;
        if (type != kAnyVehicleType && vehicle->m_vehicleType != type) continue;
        if (emptyOnly && vehicle->m_seatList.IsOccupied()) continue;
        EvaluateTarget(vehicle);
    }
    return ms_pTargetEntity;
}

CEntity* PedFindStuff::FindClosePed(CPed* ped, float range) {
    if (ped == nullptr || CPools::ms_pPedPool == nullptr) return nullptr;
    Setup(ped, range);
    for (int i = CPools::ms_pPedPool->GetSize() - 1; i >= 0; --i) {
        CPed* other = CPools::ms_pPedPool->GetSlot(i);
        if (other == nullptr || other == ped || other->m_bIsDead) continue;
        // Sight is required on top of the range and blind spot tests.
        if (!ped->m_PedSense.CanSee(other)) continue;
        EvaluateTarget(other);
    }
    return ms_pTargetEntity;
}
