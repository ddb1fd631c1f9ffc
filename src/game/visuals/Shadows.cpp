#include "game/visuals/Shadows.h"

#include "base/Trace.h"

CTexture* g_pShadowPedTex = nullptr;

void Shadows::Init() {
    MARROWFEN_TRACE("Shadows::Init");
}

void Shadows::UpdateStaticShadows() {
    MARROWFEN_TRACE("Shadows::UpdateStaticShadows");
}

void Shadows::RenderStaticShadows() {}

void Shadows::RenderStoredShadows() {}

void Shadows::AddStoredShadow(uint8_t type, CTexture* texture, const CVector* pos, float frontX, float frontY,
                              float sideX, float sideY, int16_t intensity, uint8_t red, uint8_t green, uint8_t blue,
                              float drawDistance) {
    (void)texture;
    MARROWFEN_TRACE("Shadows::AddStoredShadow", static_cast<int>(type), pos != nullptr ? pos->x : 0.0f,
                    pos != nullptr ? pos->y : 0.0f, pos != nullptr ? pos->z : 0.0f, frontX, frontY, sideX, sideY,
                    static_cast<int>(intensity), static_cast<int>(red), static_cast<int>(green),
                    static_cast<int>(blue), drawDistance);
    ++ms_nInterimStoredShadows;
    InterimStoredShadow& last = ms_InterimLastStoredShadow;
    last.type = type;
    last.pos = pos != nullptr ? *pos : CVector(0.0f, 0.0f, 0.0f);
    last.frontX = frontX;
    last.frontY = frontY;
    last.sideX = sideX;
    last.sideY = sideY;
    last.intensity = intensity;
    last.red = red;
    last.green = green;
    last.blue = blue;
    last.drawDistance = drawDistance;
}

void Shadows::AddShadowVehicle(CEntity*, int type) { MARROWFEN_TRACE("Shadows::AddShadowVehicle", type); }

void Shadows::AddShadowCarLight(CEntity*, uintptr_t id, CTexture*, const CVector&, float, float, float, float, uint8_t,
                                uint8_t, uint8_t, float) {
    MARROWFEN_TRACE("Shadows::AddShadowCarLight", static_cast<unsigned long>(id & 0xFFFF));
}
