#pragma once
// interim(game/effects): fires: none is started, spread or put out yet.

class CFireManager {
public:
    static void Update();
};
