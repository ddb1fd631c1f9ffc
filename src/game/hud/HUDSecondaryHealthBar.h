#pragma once
// The health of something other than the player (component 12,
// "Secondary_Bar"): one ped (an opponent, a follower) and optionally a
// second in a second bar, an animated prop to break or protect, or a value
// a script counts. A fall flashes the frame grey and, in the fancy pill
// style, leaves a dark red trail that shrinks away; low health blinks the
// frame red, faster the lower it is. In fight style the opponent's bar and
// the player's own stand side by side.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Rect.h"
#include "base/Vector.h"
#include "game/core/RefPtr.h"
#include "game/hud/HUDComponent.h"

class CPed;
class CPropAnim;

class HUDSecondaryHealthBar : public HUDComponent {
public:
    static constexpr int kSlots = 2;
    static constexpr int kTextSize = 64;
    static constexpr float kChangeSeconds = 0.4f;
    static constexpr float kWarnBelow = 0.25f;
    static constexpr float kFloor = 0.05f;  // a living ped never shows less
    static constexpr CRGBA kColBG{16, 16, 16, 255};
    static constexpr CRGBA kColBGChange{128, 128, 128, 255};
    static constexpr CRGBA kColBGWarn{192, 32, 32, 255};
    static constexpr CRGBA kColFill{50, 50, 50, 255};
    static constexpr CRGBA kColText{235, 235, 235, 255};
    static constexpr CRGBA kColTrail{160, 0, 0, 255};

    // The running state of one bar.
    struct BarState {
        float shown = 0.0f;        // the last ratio drawn
        float changeTimer = 0.0f;  // seconds of the grey flash left
        float warnTimer = 0.0f;    // seconds of the red blink left
    };
    // What one frame of a bar draws.
    struct BarFrame {
        float ratio = 0.0f;  // 0 (not drawn), or 0.05 to 1
        CRGBA frame = kColBG;
        CRGBA fill;
    };

    // The component in the HUD's table.
    static HUDSecondaryHealthBar& Get();

    HUDSecondaryHealthBar();
    // Three colours, the plain, label and fancy geometry, two alignments.
    void ReadFromArchive(BinArchive& archive) override;
    // Hiding also ends fight style and quiet mode.
    void SetVisibility(bool visible) override;
    void Reset() override;
    void Draw() override;

    // Points the bars at one or two peds (either may be null), drops the
    // prop and starts both bars afresh at the peds' health.
    void SetPed(CPed* ped1, CPed* ped2);
    // Points the bar at a prop, dropping both peds.
    void SetProp(CPropAnim* prop);
    // A label's text key (cut to 63 characters); null clears it.
    void SetText(const char* key);
    void SetSecondText(const char* key);
    const char* GetText() const { return m_bHasText ? m_acText : ""; }
    const char* GetSecondText() const { return m_bHasSecondText ? m_acSecondText : ""; }
    CPed* GetPed(int slot) const;

    // A follower joins the first free slot (labelled with its name) and
    // leaves it again; the bar hides when both slots are empty. -1 when
    // both slots are taken.
    int AddAlly(CPed* ped, const char* label);
    void RemoveAlly(const CPed* ped);

    // The ratios this frame: bar 1 from ped 1, else the prop, else the
    // general value; bar 2 from ped 2. False when bar 1 has no source.
    bool Ratios(float& ratio1, float& ratio2) const;
    // One frame of a bar at a ratio: the flash, the trail (bar 1's and the
    // player's own), the warning blink and the colours.
    BarFrame StepBar(BarState& bar, float ratio, float* trail);
    // The bars' steps for this frame, as Draw takes them.
    void Step(BarFrame& bar1, BarFrame& bar2);

    bool HasLayout() const { return m_bHasLayout; }
    // The fight style a script sets: the mission timer shows digits and
    // the health meter stands down.
    static bool FightStyle();

    CVector2D m_Bar1Centre, m_Bar2Centre, m_BarSize, m_BarSize2;
    CRect m_Bar1Rect{0.0f, 0.0f, 0.0f, 0.0f}, m_Bar2Rect{0.0f, 0.0f, 0.0f, 0.0f};
    CRGBA m_FillColourHigh{40, 200, 40, 255}, m_FillColourLow{200, 40, 40, 255};
    float m_fRecordValue = 0.0f;
    int32_t m_nRecordCount = 0;
    CVector2D m_Label2Position, m_Label1Position, m_FancyLabelPosition;
    CVector2D m_FancyBarCentre, m_FancyBarSize, m_FancyFrameCentre, m_FancyFrameSize;
    CRGBA m_FancyFrameColour{16, 16, 16, 255};
    RefPtr<CPed> m_pPed1, m_pPed2;
    RefPtr<CPropAnim> m_pProp;
    bool m_bHasText = false, m_bHasSecondText = false;
    bool m_bFancy = false, m_bFightStyle = false, m_bShowInFirstPerson = false, m_bQuiet = false;
    char m_acText[kTextSize] = {}, m_acSecondText[kTextSize] = {};
    BarState m_aBars[kSlots];
    float m_fTrail = 0.0f, m_fFillBlend = 1.0f;
    BarState m_PlayerBar;
    float m_fPlayerTrail = 0.0f;
    bool m_bGeneralMode = false;
    float m_fGeneralMax = 1.0f, m_fGeneralValue = 0.0f;

private:
    void DrawPlain(const CRect& rect, const BarFrame& f) const;
    void DrawFancy(const BarFrame& f, float trail, float& fillBlend, float shift, bool leftwards) const;
    void DrawPlayerHealth();
    void DrawLabels(float ratio1, float ratio2) const;

    bool m_bHasLayout = false;
};
