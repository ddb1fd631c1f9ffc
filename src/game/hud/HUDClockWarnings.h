#pragma once
// The clock warnings (slot 15): their layout is read and they are shown
// whenever the player is free (no mission on or running, the clock going),
// but they draw nothing.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Rect.h"
#include "game/hud/HUDComponent.h"

class HUDClockWarnings : public HUDComponent {
public:
    static constexpr int kSlot = HUDComponentEnum::CLOCK_WARNINGS;
    ~HUDClockWarnings() override = default;
    // Two colours, a rectangle, two values, a rectangle, the alignment names.
    void ReadFromArchive(BinArchive& archive) override;
    // Locked: the visible flag; otherwise shown exactly while no mission is
    // on or running and the clock is not paused.
    bool GetVisibility() const override;
    // Base reset, then shown.
    void Reset() override;
    void Draw() override {}

    CRGBA m_ColourA, m_ColourB;
    CRect m_Rect1, m_Rect2;
    int16_t m_aValues[2] = {};
};
