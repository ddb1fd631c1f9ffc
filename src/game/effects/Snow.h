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
    // What a place near a ped must pass to be found: inside his tether, and
    // reachable by a clear walk on the walkable mesh; the ped as the entity
    // the ground probe ignores. Installed once by the game (none: no place
    // is ever found).
    struct Reach {
        bool (*insideTether)(const CPed* ped, const CVector& point);
        bool (*clearWalk)(const CVector& from, const CVector& to);
        const CEntity* (*self)(const CPed* ped);
    };
    static void SetReach(const Reach& reach) { ms_reach = reach; }

    // An outside area in winter.
    static bool CheckGlobals();
    // Dirt, grass, gravel, mud, sand and snow itself lie under snow.
    static bool CheckSurfaceType(int surface);
    // The surface straight below the position (2 up to 2 down).
    static bool CheckSurfaceType(const CVector& position, const CEntity* ignore);
    // The places that count as snow whatever their surface.
    static bool CheckTriggers(const CVector& position);
    static bool IsOnSnow(const CPed* ped);
    // One random place within the radius round the ped (two draws from the
    // game's sequence), written to out, is tried: true when it is snow. In
    // winter outside only.
    static bool FindSnow(const CPed* ped, float radius, CVector& out);
    // As FindSnow, any season, for ground of the surface type; checkPath
    // asks a clear walk to it as well.
    static bool FindSurface(const CPed* ped, int surface, float radius, CVector& out, bool checkPath);

private:
    static inline PedGround ms_pPedGround = nullptr;
    static inline InSnowTrigger ms_pInSnowTrigger = nullptr;
    static inline Reach ms_reach;

    static bool Candidate(const CPed* ped, float radius, bool checkPath, CVector& out);
};

// The frame of a decal lying on the ground below the position, raised by
// height, its forward axis the direction flattened onto the ground.
void BuildMatrixForDecalEffectOnGround(CMatrix* out, Vector3 position, Vector3 direction, float height);
