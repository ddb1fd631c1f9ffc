// The one entry through which the world damages a vehicle: collisions the
// physics records, melee and weapon tracks, explosions and a ridden bike
// pushing into a car.
#include "base/Trace.h"
#include "game/collision/ColModel.h"
#include "game/collision/Collision.h"
#include "game/core/MinigameService.h"
#include "game/core/AiStimuli.h"
#include "game/core/StatsSink.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

namespace {

constexpr int kDamageCollision = -1;
constexpr int kDamageExplosion = -4;
constexpr int kDamageKind5 = -5;
constexpr int kStimulusVehicleDamaged = 27;
constexpr int kStatCarsDamaged = 24;
constexpr float kProbeRadius = 0.2f;
constexpr float kProbeStandOff = 3.0f;
// All the sweep's volume kinds: spheres, boxes, lines and triangles.
constexpr int kProbeVolumes = 15;

bool DamagedByPlayer(const CEntity* damager) {
    const CEntity* player = GetPedAsEntity(FindPlayerPed());
    if (player == nullptr || damager == nullptr) return false;
    if (damager == player) return true;
    return player->IsPlayerPed() && damager == player->GetMyVehicle();
}

}  // namespace

void CVehicle::InflictDamage(CEntity* damager, int kind, float amount, CVector point, CColPoint* contact,
                             bool reactDriver) {
    MARROWFEN_TRACE("CVehicle::InflictDamage", kind, amount, point.x, point.y, point.z);
    if (!CanBeDamaged()) return;
    if (GetStatus() != VEHSTATUS_PLAYER && GetFlag(kEfOnlyPlayerDamages) && !DamagedByPlayer(damager)) return;
    if ((kind == kDamageCollision && GetFlag(kEfNoCollisionDamage)) ||
        (kind == kDamageExplosion && GetFlag(kEfNoExplosionDamage)) ||
        (kind == kDamageKind5 && GetFlag(kEfNoDamageKind5))) {
        return;
    }
    CPed* pedDamager = GetEntityAsPed(damager);
    if (pedDamager != nullptr) AiStimuli().AddStimulus(kStimulusVehicleDamaged, damager, this);
    if (m_health <= 0.0f) return;

    // What a hit at a contact does besides the health.
    const auto atContact = [&](CColPoint& at, bool driverReacts) {
        SetDamagedPieceRecord(at.m_pieceA, 5.0f * amount, damager, at.m_normal);
        auto* car = m_vehicleType == VEHICLE_TYPE_CAR ? dynamic_cast<CAutomobile*>(this) : nullptr;
        if (car != nullptr) car->dmgDrawCarCollidingParticles(at.m_point, 5.0f * amount);
        if (m_damageStatCounted == 0 && damager != nullptr && damager == GetPedAsEntity(FindPlayerPed()) &&
            !MinigameService().CurrentMinigameRunning()) {
            m_damageStatCounted = 1;
            StatsSink().AddToStat(kStatCarsDamaged, 1);
        }
        CEntity* driver = m_seatList.GetOccupantEntity(0);
        if (!reactDriver || driver == nullptr) return;
        const int vehicleClass = GetVehicleClass();
        const bool feels = m_vehicleType == VEHICLE_TYPE_BIKE || vehicleClass == VEHCLASS_MOWER ||
                           vehicleClass == VEHCLASS_GOKART;
        const float reaction = driverReacts && feels ? amount : 0.0f;
        CVector position = at.m_point;
        CVector normal = at.m_normal;
        driver->PlayHitReaction(reaction, 0.0f, pedDamager, kind, &position, &normal, nullptr, false, nullptr, false,
                                0.0f, 0.0f, false, true, false, -1, 0.0f, COLLISION_TYPE_NONE);
    };

    if (contact != nullptr) {
        atContact(*contact, true);
    } else if (point.MagnitudeSqr() > 0.01f) {
        // A contact on the vehicle found by a small sphere swept in to the
        // point from further out along the line from the vehicle.
        const CColModel* model = GetColModel();
        CColModel& probe = CTempColModels::ms_colModelProp;
        if (model != nullptr && probe.m_pColData != nullptr && probe.m_pColData->m_numSpheres > 0) {
            probe.m_boundingSphere.Set(kProbeRadius, probe.m_boundingSphere.m_center);
            CColSphere& sphere = probe.m_pColData->m_pSpheres[0];
            sphere.CSphere::Set(kProbeRadius, sphere.m_center);
            probe.m_boundingBox.Set(CVector(-kProbeRadius, -kProbeRadius, -kProbeRadius),
                                    CVector(kProbeRadius, kProbeRadius, kProbeRadius));
            CVector out = point - GetPosition();
            out.Normalize();
            CMatrix from, to, placed;
            from.SetPos(point + out * kProbeStandOff);
            to.SetPos(point);
            GetTransform(&placed);
            CColPoint found;
            if (CCollision::ProcessColModelsNew(from, to, probe, placed, placed, *model, &found, false, false, false,
                                                false, false, kProbeVolumes, nullptr, false)) {
                atContact(found, false);
            }
        }
    }
    // Every hit takes its toll, but one that would take a vehicle that had
    // at least 1.0 to 0 or below leaves it 1.0, as collision damage does.
    const float before = m_health;
    m_health -= amount;
    if (m_health <= 0.0f && static_cast<int>(before) >= 1) m_health = 1.0f;
}
