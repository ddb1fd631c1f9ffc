#pragma once
#include <cstddef>
#include <cstdint>

#include "game/core/Pools.h"
#include "game/vehicles/DamageManager.h"
#include "game/vehicles/Door.h"
#include "game/vehicles/Vehicle.h"

// interim(game/vehicles): the automobile's fields and handling; only what
// the pool set, the seats and the damage record need exist yet. A car is
// made without a model (no creator): its handling record is the first
// general record and its seats are laid out from it; putting it on the
// ground teleports it to the place given (no ground probe) with that
// heading.
class CAutomobile : public CVehicle {
public:
    CAutomobile();
    void RemoveRefsToVehicle(CEntity* entity) override;
    void PlaceOnGround(float x, float y, float z, float heading) override;
    void ProcessDirection(CVector) override {}

    // interim(game/vehicles): blowing up only records itself; the car's
    // collision particles and suspension lines are not made yet.
    void BlowUpCar();
    void dmgDrawCarCollidingParticles(const CVector& at, float strength);
    void SetupSuspensionLines();
    // interim(game/vehicles): the car's doors do not open yet; opening one
    // only names the component, the door and how far.
    void OpenDoor(int component, int door, float ratio) override;

    CDamageManager m_damageManager;
    CDoor m_doors[CDamageManager::kNumDoors];
    uint8_t m_interimCAutomobile[0x400] = {};
};
