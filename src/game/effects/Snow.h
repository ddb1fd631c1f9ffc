#pragma once
// The snow tests of winter (is a ped on snow; find snow or a surface near
// him) and the frame that lays a footprint or decal flat on the ground.
#include "base/Vector.h"

class CEntity;
class CMatrix;
class CPed;

class Snow {
public:
    // What the tests need of a ped and of the world's triggers; installed
    // once by the game (none: nobody stands anywhere, no trigger counts).
    using PedGround = bool (*)(const CPed* ped, CVector* position, int* surface);
    using InSnowTrigger = bool (*)(const CVector& position);
    static void SetQueries(PedGround ground, InSnowTrigger trigger) {
        ms_pPedGround = ground;
        ms_pInSnowTrigger = trigger;
    }

    // An outside area in winter.
    static bool CheckGlobals();
    // Dirt, grass, gravel, mud, sand and snow itself lie under snow.
    static bool CheckSurfaceType(int surface);
    // The surface straight below the position (2 up to 2 down).
    static bool CheckSurfaceType(const CVector& position, const CEntity* ignore);
    // The places that count as snow whatever their surface.
    static bool CheckTriggers(const CVector& position);
    static bool IsOnSnow(const CPed* ped);
    // The snow nearest the ped within the radius; out is left as it is when
    // none is found.
    static bool FindSnow(const CPed* ped, float radius, CVector& out);
    // Ground of the surface type within the radius (checkPath: reachable on
    // foot); out is left as it is when none is found.
    static bool FindSurface(const CPed* ped, int surface, float radius, CVector& out, bool checkPath);

private:
    static inline PedGround ms_pPedGround = nullptr;
    static inline InSnowTrigger ms_pInSnowTrigger = nullptr;
};

// The frame of a decal lying on the ground below the position, raised by
// height, its forward axis the direction flattened onto the ground.
void BuildMatrixForDecalEffectOnGround(CMatrix* out, Vector3 position, Vector3 direction, float height);
