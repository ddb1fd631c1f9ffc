#pragma once
// The HUD's generic counter: a number (with its maximum when asked), an
// optional icon, title and meter, driven by scripts.
// interim(game/hud): the element is not drawn and does not sit in slot 8 of
// the component table yet; scripts reach the one kept here.
#include <cstdint>

#include "base/ColourTypes.h"

class HUDGenericCounter {
public:
    static constexpr int kTitleSize = 65;  // 64 characters and the terminator
    static constexpr int kIconNameSize = 32;

    static HUDGenericCounter& Get();

    void SetVisibility(bool visible) { m_bVisible = visible; }
    // Names cut to 31 characters; null clears.
    void SetIcon(const char* texture, const char* mask);
    void ClearIcon();
    // Copied, cut to 64 characters; null clears.
    void SetTitle(const char* title);
    void ClearTitle() { m_Title[0] = '\0'; }
    void SetCounterMax(int max) { m_nMax = max; }
    void SetCounterCurrent(int value) { m_nCurrent = value; }
    void IncrementCurrent(int amount) { m_nCurrent = int(uint32_t(m_nCurrent) + uint32_t(amount)); }
    void SetRollNumbers(bool roll, const char16_t* text1, const char16_t* text2, float seconds);
    void SetTextColour(const CRGBA& colour) { m_TextColour = colour; }
    void SetTitleXYOffset(float x, float y) {
        m_fTitleOffsetX = x;
        m_fTitleOffsetY = y;
    }
    // Everything back to its start.
    void Reset() { *this = HUDGenericCounter(); }

    int m_nCurrent = 0;
    int m_nMax = 0;
    char m_Title[kTitleSize] = {};
    char m_IconTexture[kIconNameSize] = {};
    char m_IconMask[kIconNameSize] = {};
    CRGBA m_TextColour{255, 255, 255, 255};
    float m_fTitleOffsetX = 0.0f;
    float m_fTitleOffsetY = 0.0f;
    bool m_bVisible = false;
    bool m_bShowMax = false;  // drawn as "%d/%d" instead of "%d"
    bool m_bUseMeter = false;
    bool m_bRollNumbers = false;
    const char16_t* m_pRollText1 = nullptr;
    const char16_t* m_pRollText2 = nullptr;
    float m_fRollTime = 0.0f;
};
