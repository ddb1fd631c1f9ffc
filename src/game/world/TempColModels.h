#pragma once
// The collision models built from constants: the placeholder box, the ped
// bodies in their postures, the prop hit sphere and the secondary prop
// models. They live for the whole run and are never freed.
#include "game/collision/ColModel.h"

class CPed;

class CTempColModels {
public:
    static float ms_PedSphereRadius;
    static float ms_PlayerCombatSphereRadius;
    static float ms_PlayerSwimmingSphereRadius;
    static float ms_PedCenterSphereZ;
    static float ms_PedTopSphereZ;

    static CColModel& ms_colModelBBox;
    static CColModel& ms_colModelPed1;
    static CColModel& ms_colModelPed1_fullbody;
    static CColModel& ms_colModelPed1_PlayerCombatAndSwimming;
    static CColModel& ms_colModelPed1_crouching;
    static CColModel& ms_colModelPed1_crawling;
    static CColModel& ms_colModelPed1_specific;
    static CColModel& ms_colModelPedGroundHit;
    static CColModel& ms_colModelProp;
    static CColModel& ms_colModelSecondaryProp0;
    static CColModel& ms_colModelSecondaryProp1;
    static CColModel& ms_colModelSecondaryProp2;
    static CColModel& ms_colModelSecondaryProp3;
    static CColModel& ms_colModelSecondaryProp4;
    static CColModel& ms_colModelSecondaryProp5;

    static constexpr int kSpecificSpheres = 6;

    static void Initialise();
    // Rebuilds the specific model from one ped's limbs; the model is shared,
    // so the caller uses it at once.
    static void SetupSpecificPedCollision(CPed* ped);
    // The geometry of that rebuild: six world-space sphere centres with their
    // radii, brought into the frame of a ped at position with heading.
    static void BuildSpecificPedCollision(const CVector& position, float heading,
                                          const CVector centres[kSpecificSpheres],
                                          const float radii[kSpecificSpheres]);
};
