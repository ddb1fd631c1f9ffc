#pragma once
// The cheats that spawn a vehicle or a ped would take their models'
// indices once the level has named them. No cheat code spawns anything,
// so the level loader's calls keep nothing.

class CheatSpawnVehicle {
public:
    static void SetupModelIndices();
};

class CheatSpawnPed {
public:
    static void SetupModelIndices();
};
