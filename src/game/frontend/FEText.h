#pragma once
// An item that is a text: it swells by a growing font scale while active
// (up to the max range) and settles back, or pulses without end. The text
// is a key, or with the integer flag a number shown through "STAT_INT".
#include "game/frontend/FEItem.h"
#include "game/frontend/FELayout.h"

class FEText : public FEItem {
public:
    FEText() = default;
    // Frees the text when it is set.
    ~FEText() override;

    void UpdateAndDraw() override;
    virtual void SetTextIsInt(bool isInt) { m_bTextIsInt = isInt; }
    // Takes ownership of a text made with new[] (or null).
    virtual void SetText(char* text);
    virtual void SetTextPos(int x, int y) { SetPosition(float(x), float(y)); }
    virtual void SetTextPos(const CVector2D& p) { SetPosition(p); }
    virtual void SetTextColor(const CRGBA& colour) { SetColor(colour); }
    virtual void SetTextSize(TextSizeEnum::Enum size) { m_eSize = size; }
    virtual void SetJustification(JustificationEnum::Enum justification) { m_eJustification = justification; }
    virtual void SetFont(int16_t font) { m_nFont = font; }
    virtual void SetOutline(bool outline) { m_bOutline = outline; }
    virtual float GetWidth() const { return m_fTextWidth; }
    virtual float GetHeight() const { return m_fTextHeight; }
    virtual void SetVisible(bool visible) { m_bVisible = visible; }
    virtual bool IsVisible() const { return m_bVisible; }

    // A copy of text made with new[] for SetText.
    static char* CopyText(const char* text);
    const char* GetText() const { return m_pText; }

private:
    char* m_pText = nullptr;
    JustificationEnum::Enum m_eJustification = JustificationEnum::CENTRE;
    TextSizeEnum::Enum m_eSize = TextSizeEnum::GENERIC;
    int16_t m_nFont = 0;
    float m_fTextWidth = 0.0f, m_fTextHeight = 0.0f;
    bool m_bTextIsInt = false;
    bool m_bOutline = false;
    bool m_bVisible = true;
};
