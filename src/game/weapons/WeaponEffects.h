#pragma once
// The aiming marks: the crosshair (on the screen, or at a point of the
// world) and two target crosshairs (spinning squares laid in the world),
// each one record; and the grate overlay the aiming camera asks for. Set
// by cameras and tracks, drawn in each pass's effects after the particles.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Matrix.h"
#include "base/Vector.h"

class CTexture;

class CWeaponEffects {
public:
    static constexpr int kMaxCrosshairTextures = 10;
    static constexpr float kTwoPi = 6.2831855f;

    // Textures and defaults, once at game start after the HUD.
    static void Init();
    static void Render();
    // The crosshair at a point of the world.
    static void SetCrossHair(CVector worldPos, float size, unsigned char r, unsigned char g, unsigned char b,
                             unsigned char a);
    // The crosshair on the screen; its place is the screen's centre unless
    // it was on the screen already.
    static void SetCrossHair(float size, unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    static void SetCrossHairTexture(int texture);
    static void ClearCrossHair();
    // Target crosshairs 0 and 1; other indices do nothing.
    static void SetTargetCrossHair3D(int i, CVector centre, CVector normal, float spin, float size);
    static void SetTargetCrossHairColor(int i, unsigned char r, unsigned char g, unsigned char b, unsigned char a,
                                        unsigned char intensity);
    static void ClearTargetCrossHair(int i);

    // Draws this mark (nothing when inactive); false when it drew nothing.
    bool RenderThis();
    // Where a world point falls on the 640 × 480 screen and how its size
    // shrinks with distance; false when it does not fall on the screen.
    static bool ProjectToScreen(const CVector& world, CVector* screen, float* sizeX, float* sizeY);
    // The 3D square's four corners lying on the plane of normal.
    static void SquareCorners(const CVector& centre, const CVector& normal, float size, float angle, CVector out[4]);

    bool m_active = false;
    CVector m_pos;
    CVector m_normal;
    int32_t m_screenSpace = 0;
    int32_t m_fixedSize = 0;
    int32_t m_is3D = 0;
    CRGBA m_colour{255, 255, 255, 255};
    uint8_t m_intensity = 255;
    float m_size = 1.0f;
    float m_angle = 0.0f;
    float m_spin = 0.0f;
    CTexture* m_texture = nullptr;
};

extern CWeaponEffects g_CrossHair;
extern CWeaponEffects g_TargetCrossHair[2];
extern CTexture* g_pCrosshairTex[CWeaponEffects::kMaxCrosshairTextures];
extern int32_t g_CurrentTextureIndex;

// The 3D overlay the aiming camera asks for: its type and the hash of the
// socket it hangs on, -1 when off.
extern bool g_b3DOverlay;
extern int32_t g_3DOverlayType;
extern int32_t g_3DOverlaySocketHash;
