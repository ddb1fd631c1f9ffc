#pragma once
// interim(game/weapons): explosions as objects of their own; none is kept
// yet, so clearing an area only names itself.
#include "base/Vector.h"

class CExplosion {
public:
    static void RemoveAllExplosionsInArea(CVector centre, float radius);
    static void ClearAllExplosions() {}
};
