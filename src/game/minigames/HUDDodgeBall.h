#pragma once
// The dodgeball match's HUD component (22, "Dodgeball"): the help screen
// while the game asks for it, the prompt on the HUD's help line until a
// winner is known, and a second message (the countdown and the like) the
// match's tracks set. Its layout record places the teams, health, timer and
// countdown; only the countdown's place is drawn at.
#include <cstddef>
#include <cstdint>

#include "game/hud/HUDComponent.h"

class HUDDodgeBall : public HUDComponent {
public:
    static constexpr int kSlot = HUDComponentEnum::DODGEBALL;
    static constexpr int kMessageUnits = 100;
    static constexpr int kPairs = 5;

    HUDDodgeBall() = default;
    ~HUDDodgeBall() override = default;
    // The 104-byte record: twelve offsets, then five alignment pairs. A
    // record cut short changes nothing; an unknown alignment name places
    // its points as the screen's left or top edge would.
    void ReadFromArchive(BinArchive& archive) override;
    void Draw() override;

    // At most 99 units are kept; null empties the message.
    void SetSecondMessage(const char16_t* text);
    const char16_t* SecondMessage() const { return m_szSecondMessage; }

    int32_t m_nTeam1X = 0, m_nTeam1Y = 0;
    int32_t m_nTeam2X = 0, m_nTeam2Y = 0;
    int32_t m_nHealthWidth = 0, m_nHealthHeight = 0, m_nHealthSpacing = 0, m_nHealthTextY = 0;
    int32_t m_nTimerX = 0, m_nTimerY = 0;
    int32_t m_nCountdownX = 0, m_nCountdownY = 0;

private:
    void DrawHelp();
    char16_t m_szSecondMessage[kMessageUnits] = {};
};
