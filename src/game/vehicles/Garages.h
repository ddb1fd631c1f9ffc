#pragma once
// interim(game/vehicles): garages.

class CGarages {
public:
    static void Initialise();
    static void Reset();
    static void Update();
};
