#pragma once
// interim(game/effects): fires.

class CFireManager {
public:
    static void Update();
};
