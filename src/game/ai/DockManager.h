#pragma once
// interim(game/ai): dockers.

class CDockManager {
public:
    static void Initialise();
    static void ReInitialise();
};
