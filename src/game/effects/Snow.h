#pragma once
// interim(game/effects): the snow tests are not built: no ped is on snow and
// no surface is found near one. Each search says so once.
#include "base/Vector.h"

class CPed;

class Snow {
public:
    static bool IsOnSnow(const CPed* ped);
    // The snow nearest the ped within the radius; out is left as it is when
    // none is found.
    static bool FindSnow(const CPed* ped, float radius, CVector& out);
    // Ground of the surface type within the radius (checkPath: reachable on
    // foot); out is left as it is when none is found.
    static bool FindSurface(const CPed* ped, int surface, float radius, CVector& out, bool checkPath);
};
