#pragma once
// interim(game/minigames): the minigame system.

class CObject;

class CMiniGameSystem {
public:
    static void Update();
    static void Term();
    // interim(game/minigames): no minigame runs or moves anything.
    static bool IsActive() { return false; }
    static bool ProcessCollision(CObject*) { return false; }
};
