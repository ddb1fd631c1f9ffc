#pragma once
// The player as the traffic sees him: his entity (the vehicle he is in, or
// his ped), his vehicle, where he is and how fast he moves.
#include "base/Vector.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

namespace traffic {

inline CEntity* PlayerPedEntity() { return GetPedAsEntity(FindPlayerPed()); }

inline CVehicle* PlayerVehicle() {
    const CEntity* ped = PlayerPedEntity();
    return ped != nullptr ? ped->GetMyVehicle() : nullptr;
}

CEntity* PlayerEntity();
// The origin when there is no player.
CVector PlayerCoors();
// The move speed of his vehicle or ped; zero when there is no player.
CVector PlayerSpeed();

}  // namespace traffic
