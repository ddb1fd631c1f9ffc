#pragma once
// interim(game/minigames): no race exists yet, so no racer is ever inside a
// rectangle.
class CRect;

class CRace {
public:
    static constexpr int kMinigameNumber = 15;  // Minigame::GetName() of the race
    static bool RacerInsideRect(const CRect& rect) {
        (void)rect;
        return false;
    }
};
