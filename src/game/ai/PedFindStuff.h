#pragma once
// Which vehicle or ped a ped would pick if it looked round now: the best
// placed within a range, preferring what is near and ahead, passing over
// what is behind it (its blind spot). One search at a time.
#include "base/Vector.h"

class CEntity;
class CPed;

// Any vehicle type, in place of the vehicle type to look for (0 car, 1
// bike).
constexpr int kAnyVehicleType = -1;

// Into [-pi, pi].
float G_AngleToRange(float angle);

class PedFindStuff {
public:
    static void Setup(CPed* ped, float maxRange);
    // Keeps the candidate when it scores above the best so far.
    static void EvaluateTarget(CEntity* candidate);

    static CEntity* FindCloseVehicle(CPed* ped, float range, int type, bool emptyOnly, bool ignoreBlindspot);
    static CEntity* FindClosePed(CPed* ped, float range);

    static CVector ms_vPos;
    static float ms_fOrientation;
    static float ms_fMaxRange;
    static CPed* ms_pThisPed;
    static bool ms_bIgnoreBlindspot;
    static CEntity* ms_pTargetEntity;
    static float ms_fTargetValue;
};
