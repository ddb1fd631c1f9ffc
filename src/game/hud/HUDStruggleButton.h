#pragma once
// The struggle prompt (component 17, "Struggle_Button"): the remote button
// a grapple or a minigame wants pressed, drawn as an icon that swells like
// a button being pressed, or the avoid text, with an optional caption. It
// reads no input: the action trees and scripts say what it shows.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Rect.h"
#include "base/Vector.h"
#include "game/hud/HUDComponent.h"

class HUDStruggleButton : public HUDComponent {
public:
    static constexpr int kSlot = 17;  // entry of CHud::m_HUDComponentPtrArray
    static constexpr int kCaptionSize = 256;
    static constexpr float kPulseSeconds = 0.3f;
    static constexpr int kShakeButton = 32;

    // What one frame of the button icon draws.
    struct Frame {
        float press = 0.0f;  // 0..1, the envelope of the press
        float scale = 1.0f;
        CRGBA shadow, icon;
        int texture = -1;  // shared HUD texture slot, -1 for none
        bool tall = false;  // the shake icon, twice as tall
    };

    HUDStruggleButton();
    // Two rectangles, a point, a third rectangle, the alignment names.
    void ReadFromArchive(BinArchive& archive) override;
    // Hiding resets the prompt.
    void SetVisibility(bool visible) override;
    void Reset() override;
    void Draw() override;

    // The struggle-button-on track's hand-over: visible, the button, the
    // pulse restarted, the caption key (cut to 255 characters, null or
    // "NONE" for none) and the flags.
    void Show(int button, const char* caption, int displayMode, bool showCaption, bool repeatPulse, bool animate);
    void SetButton(int button);
    void SetCaption(const char* key);
    void SetDisplayMode(int mode) { m_nDisplayMode = mode; }

    // One frame of the icon: the pulse starts and runs down.
    Frame Step();
    // The shared texture slot of a button, -1 for one without an icon.
    static int ButtonTexture(int button);

    bool HasLayout() const { return m_bHasLayout; }

    int32_t m_nButton = 7;
    CRect m_IconRect{0.0f, 0.0f, 0.0f, 0.0f};
    CRect m_SecondRect{0.0f, 0.0f, 0.0f, 0.0f};
    char m_acText[kCaptionSize] = {};
    CVector2D m_CaptionPosition;
    CRect m_ThirdRect{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_nDisplayMode = 0;
    bool m_bShowCaption = false;
    bool m_bRepeatPulse = true;
    bool m_bAnimate = true;
    float m_fPulseTimer = 0.0f;

private:
    bool m_bHasLayout = false;
};
