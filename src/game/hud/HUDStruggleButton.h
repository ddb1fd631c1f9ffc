#pragma once
// interim(game/hud): the struggle prompt (component 17, "Struggle_Button")
// is not drawn yet; it keeps what the action trees and scripts give it: the
// button to press, its timer, a text key (empty for none; at most 255
// characters), a value, three flags, the display kind and its progress.
#include <cstdint>

#include "game/hud/Hud.h"

class HUDStruggleButton : public HUDComponent {
public:
    static constexpr int kSlot = 17;  // entry of CHud::m_HUDComponentPtrArray
    int32_t m_nButton = 0;
    float m_fTimer = 0.0f;
    char m_acText[256] = {};
    int32_t m_nValue = 0;
    uint8_t m_aFlags[3] = {};
    int32_t m_nDisplay = 0;
    float m_fProgress = 0.0f;
    void Draw() override {}
};
