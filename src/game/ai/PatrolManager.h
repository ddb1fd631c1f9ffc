#pragma once
// interim(game/ai): patrol paths.

class CPatrolManager {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
};
