#pragma once
// interim(game/effects): fires: none is started, spread or put out yet.

class CVector;

class CFireManager {
public:
    static void Update();
    // interim(game/effects): no fire burns, so none is found near a nozzle.
    static bool FindFire(const CVector& origin, const CVector& direction, float range);
    // interim(game/effects): no fire burns, so a spray puts none out.
    static void ExtinguishFire(const CVector& nozzle, const CVector& direction, float range, float angle);
};
