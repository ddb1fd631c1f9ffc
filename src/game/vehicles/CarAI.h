#pragma once
// The orders the vehicle code gives the peds in a car.
class CEntity;
class CVehicle;

// interim(game/vehicles): only the order to get out; the car missions and
// their per-frame steps come with the traffic.
class CCarAI {
public:
    // The driver is told to get out before anything else; passengers are
    // not told. False, with nothing changed, for a car without a driver.
    static bool TellOccupantsToLeaveCar(CVehicle* vehicle);
    // The car chases the entity, keeping between the two distances.
    // interim(game/vehicles): no car mission drives a chase yet; the order
    // is refused, said once.
    static void GetCarToPursueEntity(CVehicle* vehicle, CEntity* target, float minDistance, float maxDistance);
};
