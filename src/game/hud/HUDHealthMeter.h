#pragma once
// The player's health as a curved gauge (component 4, "Health_Meter"): a
// ring segment filled clockwise from the start angle, a dark band round it
// that flashes when the health changes, a yellowish segment for health
// above the maximum, and a health icon that pulses red while health is low.
#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/hud/HUDComponent.h"

class HUDHealthMeter : public HUDComponent {
public:
    static constexpr int kIconTexture = 117;  // "Icon_Health" of the shared table
    static constexpr float kFlashSeconds = 0.4f;
    static constexpr float kPulseSeconds = 0.8f;
    static constexpr float kLowHealth = 0.3f;
    static constexpr CRGBA kBand{16, 16, 16, 128};
    static constexpr CRGBA kFlashFall{64, 64, 64, 255};
    static constexpr CRGBA kFlashRise{32, 64, 32, 255};
    static constexpr CRGBA kEmptyPart{50, 50, 50, 128};
    static constexpr CRGBA kOverflow{150, 150, 20, 128};
    static constexpr CRGBA kIconBase{235, 235, 235, 128};
    static constexpr CRGBA kIconFlash{235, 235, 235, 255};
    static constexpr CRGBA kIconPulse{235, 64, 64, 255};

    // What one frame draws.
    struct Frame {
        float ratio = 0.0f;      // 0, or 0.05 to 1
        float fillAngle = 0.0f;  // radians, start to end
        bool overflow = false;   // the overflow segment drawn
        float overflowAngle = 0.0f;
        CRGBA gauge, band, icon;
        float iconScale = 1.0f;
    };

    HUDHealthMeter();
    // Colours, centre, radii, angles, segments, alignment names (38 bytes).
    void ReadFromArchive(BinArchive& archive) override;
    // Visible; the timers and the previous ratio 0, the flash grey.
    void Reset() override;
    // Nothing without a player or in the secondary bar's fight style.
    void Draw() override;
    // One frame of the meter for a health and maximum: the timers move on.
    Frame Step(float health, float maxHealth);

    CVector2D m_Centre;
    float m_fRadius1 = 0.0f, m_fRadius2 = 0.0f;
    float m_fStartAngle = 0.0f, m_fEndAngle = 0.0f;
    int32_t m_nSegments = 0;
    CRGBA m_FullColour, m_EmptyColour;
    float m_fPulseTimeLeft = 0.0f;
    float m_fFlashTimeLeft = 0.0f;
    CRGBA m_FlashColour = kFlashFall;
    float m_fPreviousRatio = 0.0f;
};
