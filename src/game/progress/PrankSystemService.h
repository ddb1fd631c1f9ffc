#pragma once
// The prank system's answer to the prank track's service (game/core's
// IPrankService): what game/flow installs, and what tests install in its
// place when they play a prank without the whole game.
#include "game/core/PrankService.h"
#include "game/progress/PrankSystem.h"

class PrankSystemService final : public IPrankService {
public:
    bool StartPrank(int controller, int move, CPed* ped) override {
        return PrankSystem::getInstance().StartPrank(controller, move, ped);
    }
    bool UpdatePrank() override { return PrankSystem::getInstance().Update(); }
    void EndCurrentPrank() override { PrankSystem::getInstance().EndCurrentPrank(); }
    bool PrankRunning() const override { return PrankSystem::getInstance().IsActive(); }
};
