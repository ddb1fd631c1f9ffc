#pragma once
// interim(game/visuals): impact decals.
#include "base/Vector.h"

class DecalManager {
public:
    static void StartUp();
    static void RemoveAllDecals();
    // interim(game/visuals): no decal is drawn; the call is counted, and the
    // last one's decal, place and surface kept.
    static void InsertDecal(unsigned short decal, const CVector& position, const CVector& normal,
                            unsigned char surface);
    static inline int ms_nInterimDecals = 0;
    static inline int ms_nInterimLastDecal = 0;
    static inline CVector ms_vecInterimLastDecalPosition;
    static inline int ms_nInterimLastDecalSurface = 0;
};
