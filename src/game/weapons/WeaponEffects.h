#pragma once
#include <cstdint>

// interim(game/weapons): weapon effects; the screen crosshair is only
// recorded (shown, size, colour, texture), nothing draws it yet.
class CWeaponEffects {
public:
    static void Init();
    static void Render();
    static void SetCrossHair(float size, unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    static void SetCrossHairTexture(int texture);
    static void ClearCrossHair();
};

// The 3D overlay the aiming camera asks for: its type and the hash of the
// socket it hangs on, -1 when off.
extern bool g_b3DOverlay;
extern int32_t g_3DOverlayType;
extern int32_t g_3DOverlaySocketHash;
