#pragma once
// How the character and vehicle triggers make, find and remove the entities
// they stand for and read their models' streaming state: a table the
// triggers take, the game's own unless another is set (tests set one).
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"

class CEntity;
class CPed;
class CVehicle;

struct TriggerWorldLinks {
    // The model's streaming state: 1 loaded, 2 requested, else not loaded.
    int (*modelState)(int model) = nullptr;
    void (*requestModel)(int model, int flags) = nullptr;
    // A ped of the model at the place, added to the world; null when none
    // can be made.
    CPed* (*createPed)(int model, const CVector& position, float heading) = nullptr;
    CVehicle* (*createVehicle)(int model, const CVector& position, float heading) = nullptr;
    // Takes an entity out of the world and deletes it.
    void (*deleteEntity)(CEntity* entity) = nullptr;
};

// The colour of the markers over trigger peds and vehicles.
inline constexpr CRGBA kMissionArrowColour{255, 200, 0, 255};

// How the game's own links make a vehicle (the scripts' way, handed in from
// above); null makes none.
using TriggerVehicleMaker = CVehicle* (*)(int model, const CVector& position, float heading);
void SetTriggerVehicleMaker(TriggerVehicleMaker maker);
// How the game's own links make a ped (the scripts' way, handed in from
// above); null makes one here, placed as given.
using TriggerPedMaker = CPed* (*)(int model, const CVector& position, float heading);
void SetTriggerPedMaker(TriggerPedMaker maker);

// Null puts the game's own back.
void SetTriggerWorldLinks(const TriggerWorldLinks* links);
const TriggerWorldLinks& GetTriggerWorldLinks();

// The ped whose unique id that is, null when none.
CPed* FindPedById(uint32_t id);
