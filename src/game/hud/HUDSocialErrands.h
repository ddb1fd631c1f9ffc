#pragma once
// The social HUD's errand line (component 47, "Social_Errands"): a text
// with one number that flashes toward white once per change and fades in
// while the player aims at a ped with errands, and the errand icon while
// errand mode is on. Scripts set it; the social pad reads and writes its
// two flags every frame.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/hud/HUDComponent.h"

class HUDSocialErrands : public HUDComponent {
public:
    static constexpr int kKeySize = 32;
    static constexpr int kIconTexture = 107;  // "Social_Errands" of the shared table

    // What one frame draws.
    struct Frame {
        int alpha = 0;       // of the text; below 2 it is not drawn
        CRGBA text;          // the text colour with the flash
        bool drawText = false;
        bool drawIcon = false;
    };

    HUDSocialErrands();
    // Two colours, the text and icon points, the icon size, the alignment.
    void ReadFromArchive(BinArchive& archive) override;
    void Reset() override;
    void Draw() override;

    // Errand mode, the text key (a new key or number flashes; empty or null
    // clears it), the flag kept and the number; the fade starts again.
    void SetIconText(bool errandMode, const char* key, bool extraFlag, float number);
    // The fade and flash move on by one frame.
    Frame Step();

    bool HasLayout() const { return m_bHasLayout; }

    CVector2D m_TextPosition, m_IconPosition, m_IconSize;
    CRGBA m_TextColour{255, 255, 255, 255}, m_SecondColour{255, 255, 255, 255};
    float m_fNumber = 0.0f;
    bool m_bExtraFlag = false;
    bool m_bErrandMode = false;
    bool m_bErrandPed = false;
    float m_fFade = 0.0f;
    float m_fSpare = 0.0f;
    float m_fFlash = 0.0f, m_fFlashTarget = 0.0f;
    char m_acTextKey[kKeySize] = {};

private:
    bool m_bHasLayout = false;
};
