#pragma once
// The scripts' counter (slot 8): a current value and a maximum shown as
// digits, as a formatted title, as a bar coloured by how full it is, or as
// rolling digits that scroll from the old value to the new, with an
// optional icon.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Rect.h"
#include "base/Vector.h"
#include "game/hud/HUDComponent.h"

class CTexture;

class HUDGenericCounter : public HUDComponent {
public:
    static constexpr int kSlot = HUDComponentEnum::GENERIC_COUNTER;
    static constexpr int kTitleSize = 65;  // 64 characters and the terminator
    static constexpr int kIconNameSize = 32;
    static constexpr int kRollText = 64;
    static constexpr CRGBA kColText{235, 235, 235, 255}, kColBarBorder{16, 16, 16, 128}, kColBar1{235, 235, 0, 255},
                           kColBar2{235, 128, 0, 255}, kColBar3{235, 40, 40, 255};

    // The scroll of one rolling number: the old text moves up and out, the
    // new one in from below, from the first character that differs.
    struct RollInfoStruct {
        int index = 0;
        float oldWidth = 0.0f;
        float prefixWidth = 0.0f;
        float scroll = 0.0f;
        float lastStepMs = 0.0f;
        float yOffset = 0.0f;
        bool rolling = false;
        const char16_t* format = nullptr;
        char16_t oldText[kRollText] = {};
        char16_t newText[kRollText] = {};
    };

    static HUDGenericCounter& Get();
    HUDGenericCounter() { Reset(); }
    ~HUDGenericCounter() override;

    // The counter point, two rectangles and the alignment names.
    void ReadFromArchive(BinArchive& archive) override;
    // Hidden; colour, maximum 10, current 0, no icon, title or roll, digits
    // with their maximum.
    void Reset() override;
    void Draw() override;

    void SetCounterCurrent(int value);
    void SetCounterMax(int max);
    // Capped at the maximum; a negative amount may go below 0.
    void IncrementCurrent(int amount);
    // The icon from the HUD's dictionary, else a running mission's. Names
    // cut to 31 characters; null clears.
    void SetIcon(const char* texture, const char* mask);
    void ClearIcon();
    // The title's text key, cut to 64 characters; null clears.
    void SetTitle(const char* key);
    void ClearTitle();
    // Rolling on or off with the formats of the current value and of the
    // maximum (text keys) and the maximum's offset below the point.
    void SetRollNumbers(bool on, const char* formatKey0, const char* formatKey1, float yOffset1);
    void SetTextColour(const CRGBA& colour) { m_TextColour = colour; }
    void SetTitleXYOffset(float x, float y) {
        m_fTitleOffsetX = x;
        m_fTitleOffsetY = y;
    }
    // The bar's colour for a fill of 0 to 1.
    static CRGBA BarColour(float fill);
    const RollInfoStruct& Roll(int i) const { return m_Roll[i]; }
    CTexture* GetIcon() const { return m_pIcon; }

    CRect m_Rect1, m_Rect2;
    CVector2D m_Point;
    int m_nMax = 10;
    int m_nCurrent = 0;
    int m_nPrevCurrent = 0;
    int m_nPrevMax = 0;
    CRGBA m_TextColour = kColText;
    bool m_bShowMax = true;  // drawn as "%d/%d" instead of "%d"
    bool m_bUseMeter = false;
    bool m_bRollNumbers = false;
    char m_Title[kTitleSize] = {};
    char m_IconTexture[kIconNameSize] = {};
    char m_IconMask[kIconNameSize] = {};
    float m_fTitleOffsetX = 0.0f;
    float m_fTitleOffsetY = 0.0f;

private:
    void ResolveIcon();
    bool HiddenByOthers() const;
    void DrawBar(const CRect& iconRect);
    // Where the title or the digits go, and their justification.
    void PlaceText(const CRect& iconRect, float& x, float& y) const;
    void RollUpdate(int index, int from, int to);
    void InitTheRoll(int index, RollInfoStruct& roll);
    void DrawTheRoll(RollInfoStruct& roll, uint32_t now);
    void PrintRollText(const RollInfoStruct& roll, const char16_t* text) const;

    CTexture* m_pIcon = nullptr;
    RollInfoStruct m_Roll[2];
};
