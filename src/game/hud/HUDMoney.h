#pragma once
// The player's money (component 13, "Money"), or the tickets held where a
// shop wants them: a change counts the figure from the old to the new
// value over the display time, with the change below it in green or red.
// It shows while the money changes, in shops and while the player offers
// cash, and hides itself otherwise.
#include <cstdint>

#include "base/ColourTypes.h"
#include "game/hud/HUDComponent.h"

class HUDMoney : public HUDComponent {
public:
    static constexpr CRGBA kColMoneyLost{115, 32, 32, 255};
    static constexpr CRGBA kColMoneyGain{34, 93, 66, 255};

    // Not read, display time, x, y, a kept value, alignment names.
    void ReadFromArchive(BinArchive& archive) override;
    // Decided afresh at every call (see the rules in the source).
    bool GetVisibility() const override;
    // Visibility comes only from GetVisibility.
    void SetVisibility(bool) override {}
    // Kept shown until Reset (or until the holder lets go). The hold also
    // shows it: a held display that had been hidden would otherwise stay
    // hidden, as its visibility keeps its last answer while held.
    void LockVisible() {
        m_bLockedVisible = true;
        m_bVisible = true;
    }
    void Reset() override;
    void Draw() override;
    // The count towards the player's money, once a frame before drawing.
    void AdjustMoney();

    int32_t m_nX = 0, m_nY = 0;
    CRGBA m_Colour = kColMoneyGain;
    float m_fDisplayTime = 2.0f;
    bool m_bLockedVisible = false;
    uint32_t m_nShownUntil = 0;
    float m_fShownMoney = 0.0f;
    int32_t m_nLastMoney = 0;
    float m_fChange = 0.0f;
    int32_t m_nLayoutValue = 0;
};
