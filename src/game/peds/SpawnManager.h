#pragma once
// interim(game/peds): script spawners; none exist yet.

class CSpawnManager {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
};
