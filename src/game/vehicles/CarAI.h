#pragma once
// The car AI: gives a vehicle a job (go to a point, park there, pursue or
// follow an entity) and, once a frame, moves its mission from stage to
// stage, notices when it is stuck, on its roof or in the player's way, and
// eases its speed multiplier by the road's speed class. Its state is the
// vehicle's autopilot.
class CEntity;
class CVector;
class CVehicle;

class CCarAI {
public:
    // The driver is told to get out before anything else; passengers are
    // not told. False, with nothing changed, for a car without a driver.
    static bool TellOccupantsToLeaveCar(CVehicle* vehicle);
    // Sends the vehicle to the point (along the road where a path leads
    // there, else straight); returns the distance to the point.
    static float GetCarToGoToCoors(CVehicle* vehicle, CVector* coords);
    // As GetCarToGoToCoors; the occupants get out on arrival.
    static float GetCarToParkAtCoors(CVehicle* vehicle, CVector* coords);
    // The car chases the entity along the road, keeping the distance.
    static void GetCarToPursueEntity(CVehicle* vehicle, CEntity* target, float followDistance, float cruiseSpeed);
    // The car follows the entity along the road; a follow distance of
    // exactly 0 rams the player instead.
    static void GetCarToFollowEntity(CVehicle* vehicle, CEntity* target, float followDistance, float cruiseSpeed);
    // The vehicle waits for a good reason now, so standing still is not
    // being stuck.
    static void CarHasReasonToStop(CVehicle* vehicle);
    // The frame's stage changes, stuck and roof handling, making way and
    // the speed multiplier.
    static void UpdateCarAI(CVehicle* vehicle);
    // The multiplier's target for the vehicle this frame.
    static float FindSpeedMultiplierTarget(const CVehicle* vehicle);
};
