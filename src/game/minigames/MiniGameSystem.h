#pragma once
// interim(game/minigames): the minigame system.

class CObject;
class CVector;

// interim(game/minigames): the darts game's hit sound and the shadow of a
// stuck dart only record themselves.
void MGDartsPlaySound(const CVector& at);
void MGDartsAddShadow(const CVector& at, const CVector& normal);

class CMiniGameSystem {
public:
    static void Update();
    static void Term();
    // interim(game/minigames): no minigame runs or moves anything.
    static bool IsActive() { return false; }
    static bool ProcessCollision(CObject*) { return false; }
};
