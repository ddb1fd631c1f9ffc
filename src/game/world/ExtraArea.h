#pragma once
// The extra area: a second area kept loaded round a point next to the
// current one (placements, collision and the models of its entities), while
// the scripts want it.
#include <cstdint>

#include "base/Vector.h"

class CExtraArea {
public:
    // Disabled: every flag off, centre (0, 0, 0), area 1.
    static void Initialise();
    static void Enable(CVector pos, bool loadIpls, bool loadCollision, bool loadTextures, signed char area,
                       float radius);
    // With the texture flag set, requests the models of the entities round
    // the centre that the renderer wants and has not got.
    static void RequestTexturesFadeIn();

    static inline bool ms_bEnabled = false;
    static inline CVector ms_vPos;
    static inline float ms_fRadius = 0.0f;
    static inline int8_t ms_Area = 1;
    static inline bool ms_bLoadIpls = false;
    static inline bool ms_bLoadCollision = false;
    static inline bool ms_bLoadTextures = false;
};
