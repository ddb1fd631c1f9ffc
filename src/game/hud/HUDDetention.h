#pragma once
// The trouble meter (component 0, "Detention"): an arc filled by the
// player's punishment points against the alert levels, coloured by level,
// a punishment icon that pulses beside it, and a fading message naming the
// offence when points are added.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/hud/HUDComponent.h"

class HUDDetention : public HUDComponent {
public:
    static constexpr int kIconTexture = 118;  // "Icon_Punish" of the shared table
    static constexpr size_t kKeyLength = 31;
    static constexpr float kMessageSeconds = 3.0f;
    static constexpr CRGBA kIconBase{235, 235, 235, 128};
    static constexpr CRGBA kIconPulse{64, 64, 64, 255};
    static constexpr CRGBA kIconLevel2{115, 32, 32, 255};
    static constexpr CRGBA kArcShadow{16, 16, 16, 128};
    static constexpr CRGBA kEmptyArc{50, 50, 50, 128};
    static constexpr CRGBA kMessageShadow{16, 16, 16, 128};

    // What one frame draws.
    struct Frame {
        float fill = 0.0f;
        float fillAngle = 0.0f;
        CRGBA gauge;
        CRGBA iconTarget = kIconPulse;
        float pulse = 0.0f;  // the sine of the phase
    };

    static HUDDetention& Get();
    HUDDetention() { HUDDetention::Reset(); }

    // Colours A and B, centre, radii, angles, segments, 2 bytes, alignment
    // names (40 bytes).
    void ReadFromArchive(BinArchive& archive) override;
    void Reset() override;
    void Draw() override;

    // The offence's text key and the points it added; while a message
    // shows, another is dropped unless forced.
    void SetPunishmentPointsAddedMessage(const char* offenceKey, int points, bool force);
    // One frame of the gauge for the points, seen or not by an authority:
    // the pulse moves on.
    Frame Step(int points, bool seen);
    // The message's fade at a game time in seconds, 0 once it is over.
    float MessageFade(float now) const;

    const char* GetLastCrimeName() const { return m_Key; }
    int GetLastPoints() const { return m_nPoints; }
    // Messages taken since the last Reset.
    uint32_t GetMessageCount() const { return m_nMessageCount; }

    CVector2D m_Centre;
    float m_fInnerRadius = 0.0f, m_fOuterRadius = 0.0f;
    float m_fStartAngle = 0.0f, m_fEndAngle = 0.0f;
    int32_t m_nSegments = 0;
    CRGBA m_ColourA, m_ColourB;
    float m_fMessageEnd = 0.0f;
    char m_Key[kKeyLength + 1] = {};
    int m_nPoints = 0;
    float m_fPhase = 0.0f;
    float m_fFill = 1.0f;

private:
    void DrawPunishmentMessage(CRGBA colour);
    uint32_t m_nMessageCount = 0;
};
