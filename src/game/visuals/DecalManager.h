#pragma once
// interim(game/visuals): impact decals.
#include "base/Vector.h"

class DecalManager {
public:
    static void StartUp();
    static void RemoveAllDecals();
    // interim(game/visuals): no decal is drawn; the call names itself
    // (decal, place, surface).
    static void InsertDecal(unsigned short decal, const CVector& position, const CVector& normal,
                            unsigned char surface);
};
