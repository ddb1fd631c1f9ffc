#pragma once
// What the vehicle sounds read of a vehicle: its engine, pedals, speeds,
// wheels and rider. The caller fills what depends on the listener and the
// player (distance, who rides it).
#include "game/core/SoundServices.h"

class CEntity;

// False (out untouched) when the entity is no vehicle.
bool FillSoundVehicle(CEntity* entity, SoundVehicle* out);
