#pragma once
// interim(game/peds): the ped manager; no peds exist yet.
#include "base/Vector.h"

class CPed;

class CPedManager {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
    static void DeleteAllPeds();
    // interim(game/peds): with no peds besides the player there is nothing
    // to shut down or bring along on an area transition, and no door is
    // looked for beside the player: the calls only name themselves and the
    // place stays as given (false).
    static void ShutDownPeds();
    static void OnAreaTransition();
    static bool CalculateTransitionPosition(CVector& pos, float& heading, CPed* ped);
    // The player gets off its vehicle for an area transition: the vehicle
    // stays on the ground three metres behind the player, where the
    // transition's place allows, and plays its base animation from the
    // start. Nothing without a vehicle.
    static void LeaveVehicleBehind(CPed* player);
};
