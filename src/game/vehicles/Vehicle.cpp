#include "game/vehicles/Vehicle.h"

#include "base/Trace.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Automobile.h"
#include "game/world/World.h"

void CVehicle::Teleport(CVector position) {
    CWorld::Remove(this);
    SetPosition(position);
    UpdateQvlMatrix();
    CWorld::Add(this);
}

void CVehicle::RemoveRefsToVehicle(CEntity* entity) {
    if (entity != nullptr && m_pDriver == entity) m_pDriver = nullptr;
}

void CVehicle::UpdateEggedStat() { MARROWFEN_TRACE("CVehicle::UpdateEggedStat"); }

void CVehicle::InflictDamage(CEntity*, int weapon, float damage, CVector at, CColPoint*, bool) {
    MARROWFEN_TRACE("CVehicle::InflictDamage", weapon, damage, at.x, at.y, at.z);
    ++m_nInterimDamageTaken;
    m_nInterimLastDamageWeapon = weapon;
    m_fInterimLastDamage = damage;
}

void CAutomobile::BlowUpCar() { MARROWFEN_TRACE("CAutomobile::BlowUpCar"); }

void CVehicle::RemoveDriver() {
    if (m_pDriver != nullptr && m_pDriver->m_pMyVehicle == this) m_pDriver->m_pMyVehicle = nullptr;
    m_pDriver = nullptr;
}

void CVehicle::PlaceOnGround(float x, float y, float z, float heading) {
    SetHeading(heading);
    Teleport(CVector(x, y, z));
}
