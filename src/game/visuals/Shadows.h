#pragma once
// interim(game/visuals): shadows.
#include <cstdint>

#include "base/Vector.h"

class CEntity;
class CTexture;

// interim(game/visuals): the shadow textures are not loaded yet; null.
extern CTexture* g_pShadowPedTex;

// Peds cast their shadows twice as far while set (scripts set it).
inline bool g_bDoublePedShadowDistance = false;

// interim(game/visuals): the last stored shadow asked for.
struct InterimStoredShadow {
    int type = 0;
    CVector pos;
    float frontX = 0.0f, frontY = 0.0f, sideX = 0.0f, sideY = 0.0f;
    int intensity = 0, red = 0, green = 0, blue = 0;
    float drawDistance = 0.0f;
};

class Shadows {
public:
    static void Init();
    static void UpdateStaticShadows();
    static void RenderStaticShadows();
    static void RenderStoredShadows();
    // interim(game/visuals): stored shadows are not kept or drawn yet; the
    // requests are only counted, and the last one kept.
    static void AddStoredShadow(uint8_t type, CTexture* texture, const CVector* pos, float frontX, float frontY,
                                float sideX, float sideY, int16_t intensity, uint8_t red, uint8_t green,
                                uint8_t blue, float drawDistance);
    static inline int ms_nInterimStoredShadows = 0;
    static inline InterimStoredShadow ms_InterimLastStoredShadow;
    // interim(game/visuals): ped shadows are not drawn yet; only the vector
    // towards the sun is kept.
    static void CalcPedShadowValues(const CVector& toSun) { ms_vecInterimToSun = toSun; }
    static inline CVector ms_vecInterimToSun;
    // interim(game/visuals): a vehicle's shadow is not drawn yet; asking
    // only names itself with the shadow type.
    static void AddShadowVehicle(CEntity* vehicle, int type);
    // interim(game/visuals): a car's light pool on the ground is not drawn
    // yet; adding one names itself with the low 16 bits of its identity.
    static void AddShadowCarLight(CEntity* vehicle, uintptr_t id, CTexture* texture, const CVector& position,
                                  float frontX, float frontY, float sideX, float sideY, uint8_t red, uint8_t green,
                                  uint8_t blue, float maxViewAngle);
};
