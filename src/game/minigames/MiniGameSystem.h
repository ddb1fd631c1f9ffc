#pragma once
// interim(game/minigames): the minigame system.

class CMiniGameSystem {
public:
    static void Update();
    static void Term();
};
