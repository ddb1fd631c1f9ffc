#pragma once
// The cheats that spawn a vehicle or a ped take their models' indices once
// the level has named them.
// interim(game/progress): the spawn cheats come with the cheats; only the
// calls the level loader makes exist.

class CheatSpawnVehicle {
public:
    static void SetupModelIndices();
};

class CheatSpawnPed {
public:
    static void SetupModelIndices();
};
