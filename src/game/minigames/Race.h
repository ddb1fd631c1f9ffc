#pragma once
// interim(game/minigames): no race exists yet, so no racer is ever inside a
// rectangle and there is no standing to show.
#include "game/core/MinigameService.h"

class CPed;
class CRect;

class CRace {
public:
    static constexpr int kMinigameNumber = 15;  // Minigame::GetName() of the race
    static bool RacerInsideRect(const CRect& rect) {
        (void)rect;
        return false;
    }
    // Whether the ped races in the running race: no race, no racer.
    static bool InRace(const CPed*) { return false; }
    static bool GetStanding(RaceStanding&) { return false; }
};
