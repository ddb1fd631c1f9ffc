/*
 * Picks the entity that stands for the player, his vehicle before his ped, and reads position and
 * speed from it, or zero vectors without one.
 */
#include "game/vehicles/TrafficPlayer.h"

#include "game/vehicles/Vehicle.h"

namespace traffic {

CEntity* PlayerEntity() {
    if (CVehicle* vehicle = PlayerVehicle()) return vehicle;
    return PlayerPedEntity();
}

CVector PlayerCoors() {
    const CEntity* entity = PlayerEntity();
    return entity != nullptr ? entity->GetPosition() : CVector(0.0f, 0.0f, 0.0f);
}

CVector PlayerSpeed() {
    const CEntity* entity = PlayerEntity();
    return entity != nullptr ? entity->GetMoveSpeed() : CVector(0.0f, 0.0f, 0.0f);
}

}  // namespace traffic
