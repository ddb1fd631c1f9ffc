#pragma once
// The clock face of the HUD: the game clock's time with a minute and an hour
// hand.
#include "base/ColourTypes.h"
#include "base/Rect.h"
#include "base/Vector.h"
#include "game/hud/Hud.h"

class HUDTimeCycle : public HUDComponent {
public:
    static constexpr int kSlot = 6;  // entry of CHud::m_HUDComponentPtrArray
    static constexpr int kOverlayTexture = 113, kFaceTexture = 114, kMinuteHandTexture = 115,
                         kHourHandTexture = 116;

    ~HUDTimeCycle() override = default;
    // The alignment names (two 8-byte text fields), then x, y, width and
    // height (signed 16-bit) of the clock's rectangle.
    void ReadFromArchive(BinArchive& archive) override;
    // Forced: the visible flag. Otherwise hidden while the game clock is
    // paused, while HUD element 41 or 10 shows, or while the top mission is
    // of kind 5.
    bool GetVisibility() const override;
    void Draw() override;

    // The hands' angles in degrees: minutes × 6, and (hours mod 12 × 60 +
    // minutes) × 0.5.
    static float MinuteHandDegrees(int minutes) { return float(minutes) * 6.0f; }
    static float HourHandDegrees(int hours, int minutes) { return float((hours % 12) * 60 + minutes) * 0.5f; }
    // The four screen corners of a hand: the quad (4, 64), (4, -64), (-4,
    // -64), (-4, 64) turned clockwise on the screen by the angle about the
    // centre, its x offsets scaled by the pixel aspect's x and its y offsets
    // by its y.
    static void HandCorners(float degrees, const CVector2D& centre, CVector2D out[4]);
    // The face's and the overlay's colours: darker at full night.
    static CRGBA FaceColour(float normalizedTime);
    static CRGBA OverlayColour(float normalizedTime);

    // The clock's rectangle from its record, and whether scripts force its
    // visibility to the visible flag.
    CRect m_Rect;
    bool m_bForceVisibility = false;
};
