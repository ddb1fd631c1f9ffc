#pragma once
// interim(game/ai): points of interest.

class POIManager {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
};
