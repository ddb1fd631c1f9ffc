#pragma once
// The objective timer's display (component 3, "Mission_Timer"): a ring
// that empties as the time runs out and flashes red in the last 30
// seconds, with a caption a script sets; in the secondary bar's fight
// style, yellow digits at the top of the screen instead. It stays visible
// and draws only while the timer runs.
#include "base/ColourTypes.h"
#include "base/Rect.h"
#include "base/Vector.h"
#include "game/hud/HUDComponent.h"

class HUDMissionTimer : public HUDComponent {
public:
    static constexpr size_t kTitleLength = 31;  // characters kept of a caption
    static constexpr CRGBA kDisc{16, 16, 16, 128};
    static constexpr CRGBA kElapsed{50, 50, 50, 0};
    static constexpr CRGBA kFlashRed{150, 0, 0, 255};
    static constexpr CRGBA kCaption{235, 235, 235, 255};
    static constexpr CRGBA kDigits{235, 235, 16, 255};
    static constexpr CRGBA kOutline{16, 16, 16, 255};

    // Ring colour, x, y, width, height, a kept value, segments, alignment
    // names (32 bytes).
    void ReadFromArchive(BinArchive& archive) override;
    // Scripts and the manager do not hide the timer; locking does.
    void SetVisibility(bool) override {}
    // Visible, no caption.
    void Reset() override;
    void Draw() override;

    // The caption's text key, cut to 31 characters; null or "" clears it.
    void SetTitle(const char* key);
    const char* GetTitle() const { return m_Title; }
    // The ring's colour with the seconds left: the record's, flashing red
    // twice a second from 30 seconds down.
    CRGBA RingColour(float remaining) const;
    // The digits' text for the seconds left: minutes, a colon, two-digit
    // seconds.
    static void FormatDigits(float remaining, char16_t* out, int max);

    CRect m_Rect;
    CVector2D m_Centre;
    int32_t m_nSegments = 0;
    CRGBA m_Colour;
    char m_Title[kTitleLength + 1] = {};

private:
    void DrawRing(float remaining, float fraction);
    void DrawDigits(float remaining);
};
