#include "game/vehicles/Vehicle.h"

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/anim/AnimationManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/collision/ColModel.h"
#include "game/core/ModelIndices.h"
#include "game/vehicles/Automobile.h"
#include "game/world/World.h"

void CVehicle::Teleport(CVector position) {
    CWorld::Remove(this);
    SetPosition(position);
    UpdateQvlMatrix();
    CWorld::Add(this);
}

void CVehicle::RemoveRefsToVehicle(CEntity* entity) {
    CPed* ped = GetEntityAsPed(entity);
    if (ped != nullptr && m_pDriver == ped) m_pDriver = nullptr;
    if (ped != nullptr) m_Seats.RemoveOccupant(ped);
}

void CVehicle::AddRider(CPed* ped) {
    m_Seats.SetDriver(ped);
    m_nNumRiders = ped != nullptr ? 1 : 0;
}

void CVehicle::UpdateEggedStat() { MARROWFEN_TRACE("CVehicle::UpdateEggedStat"); }

void CVehicle::OpenDoor(int component, int door, float ratio) {
    MARROWFEN_TRACE("CVehicle::OpenDoor", component, door, ratio);
}

void CVehicle::InflictDamage(CEntity*, int weapon, float damage, CVector at, CColPoint*, bool) {
    MARROWFEN_TRACE("CVehicle::InflictDamage", weapon, damage, at.x, at.y, at.z);
    ++m_nInterimDamageTaken;
    m_nInterimLastDamageWeapon = weapon;
    m_fInterimLastDamage = damage;
    m_vecInterimLastDamageAt = at;
}

void CVehicle::StruckByProjectile(const ProjectileStrike& strike) {
    if (IsBike()) {
        CEntity* rider = GetPedAsEntity(m_pDriver);
        if (rider == nullptr) return;
        const CVector d = strike.projectile->GetPosition() - GetPosition();
        const int dir = rider->GetLocalDirection(CVector2D(d.x, d.y));
        rider->ReactToHit(strike.damage, strike.force, strike.owner, strike.weapon, strike.point, -1,
                          static_cast<float>(dir), COLLISION_TYPE_NONE);
    } else if (IsCar()) {
        InflictDamage(strike.ownerEntity, strike.weapon, strike.damage,
                      strike.point != nullptr ? strike.point->m_point : strike.projectile->GetPosition(), strike.point,
                      true);
        if (strike.weapon == MI_WEAPON_EGG && strike.owner != nullptr && GetPedAsEntity(strike.owner)->IsPlayerPed()) {
            UpdateEggedStat();
        }
        if (m_nVehicleClass == 10) static_cast<CAutomobile*>(this)->BlowUpCar();
    }
}

CEntity* CVehicle::DriverEntity() const { return GetPedAsEntity(m_pDriver); }

void CVehicle::GrindInto(CEntity* target, CColPoint* point) {
    const float points = GetCollisionDamagePoints();
    if (!(points > 0.5f)) return;
    target->ReactToHit(points, 0.0f, m_pDriver, -1, point, 0, 0.0f, COLLISION_TYPE_NONE);
    if (m_nVehicleClass == 6 && target->IsDestroyed()) {
        cSfxAudioManager::PlaySound(cSfxAudioManager::ConvertFromString("MowerGrind"), GetPosition());
    }
}

void CAutomobile::BlowUpCar() { MARROWFEN_TRACE("CAutomobile::BlowUpCar"); }

void CVehicle::RemoveDriver() {
    if (CEntity* driver = GetPedAsEntity(m_pDriver)) driver->ForgetVehicle(this);
    m_pDriver = nullptr;
}

void CVehicle::PlaceOnGround(float x, float y, float z, float heading) {
    SetHeading(heading);
    Teleport(CVector(x, y, z));
}

void CVehicle::RestartBaseAnimation() {
    AM_RenObj* body = m_pAnimInstance;
    if (AM_AnimTrack* track = body != nullptr ? body->GetAnimTrack(0) : nullptr) {
        RV_AnimationManager::PlayAnimExclusive(body, track->GetAnimIndex(0), track, 0, 1.0f, 0.0f);
    }
}

int CVehicle::GetTimeSinceLastPedalling() const {
    return int(CTimer::m_snTimeInMilliseconds - m_nLastPedallingTime);
}
