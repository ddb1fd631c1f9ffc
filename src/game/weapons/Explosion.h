#pragma once
// interim(game/weapons): explosions as objects of their own; none is kept
// yet, so clearing an area only records itself: how often, and the last
// centre and radius.
#include "base/Vector.h"

class CExplosion {
public:
    static void RemoveAllExplosionsInArea(CVector centre, float radius);
    static void ClearAllExplosions() {}
    static inline int ms_nInterimAreaClears = 0;
    static inline CVector ms_vecInterimLastAreaCentre;
    static inline float ms_fInterimLastAreaRadius = 0.0f;
};
