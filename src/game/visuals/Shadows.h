#pragma once
// interim(game/visuals): shadows.
#include <cstdint>

#include "base/Vector.h"

class CTexture;

// interim(game/visuals): the shadow textures are not loaded yet; null.
extern CTexture* g_pShadowPedTex;

class Shadows {
public:
    static void Init();
    static void UpdateStaticShadows();
    static void RenderStaticShadows();
    static void RenderStoredShadows();
    // interim(game/visuals): stored shadows are not kept or drawn yet; only
    // the request is recorded.
    static void AddStoredShadow(uint8_t type, CTexture* texture, const CVector* pos, float frontX, float frontY,
                                float sideX, float sideY, int16_t intensity, uint8_t red, uint8_t green,
                                uint8_t blue, float drawDistance);
    // interim(game/visuals): ped shadows are not drawn yet; only the vector
    // towards the sun is kept.
    static void CalcPedShadowValues(const CVector& toSun) { ms_vecInterimToSun = toSun; }
    static inline CVector ms_vecInterimToSun;
};
