#pragma once
// interim(game/visuals): impact decals.
#include "base/Vector.h"

class Trigger;

class DecalManager {
public:
    static void StartUp();
    static void RemoveAllDecals();
    // interim(game/visuals): no decal is drawn; the call is counted, and the
    // last one's decal, place and surface kept.
    static void InsertDecal(unsigned short decal, const CVector& position, const CVector& normal,
                            unsigned char surface);
    // interim(game/visuals): no decal is kept, so none lies in any trigger.
    static int GetNumImpacts(const char* decal, const Trigger* trigger) {
        (void)decal;
        (void)trigger;
        return 0;
    }
    static inline int ms_nInterimDecals = 0;
    static inline int ms_nInterimLastDecal = 0;
    static inline CVector ms_vecInterimLastDecalPosition;
    static inline int ms_nInterimLastDecalSurface = 0;
};
