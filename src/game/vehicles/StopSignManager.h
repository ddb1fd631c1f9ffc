#pragma once
// interim(game/vehicles): stop signs.

class StopSignManager {
public:
    static void Init();
};
