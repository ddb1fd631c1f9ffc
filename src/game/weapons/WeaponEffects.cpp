#include "game/weapons/WeaponEffects.h"

#include "base/Trace.h"

bool g_b3DOverlay = false;
int32_t g_3DOverlayType = -1;
int32_t g_3DOverlaySocketHash = -1;

namespace {

struct CrossHairState {
    bool m_bShown = false;
    float m_fSize = 1.0f;
    unsigned char m_Colour[4] = {255, 255, 255, 255};
    int m_nTexture = -1;
};

CrossHairState s_CrossHair;

}  // namespace

void CWeaponEffects::Init() {
    MARROWFEN_TRACE("CWeaponEffects::Init");
    s_CrossHair = CrossHairState();
}

void CWeaponEffects::Render() {}

void CWeaponEffects::SetCrossHair(float size, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    s_CrossHair.m_bShown = true;
    s_CrossHair.m_fSize = size;
    s_CrossHair.m_Colour[0] = r;
    s_CrossHair.m_Colour[1] = g;
    s_CrossHair.m_Colour[2] = b;
    s_CrossHair.m_Colour[3] = a;
}

void CWeaponEffects::SetCrossHairTexture(int texture) { s_CrossHair.m_nTexture = texture; }

void CWeaponEffects::ClearCrossHair() { s_CrossHair.m_bShown = false; }
