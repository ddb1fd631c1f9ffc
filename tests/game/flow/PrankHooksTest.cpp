// The stages hand the prank track's calls to the prank system and the
// stimuli to punishment.
#include <gtest/gtest.h>

#include <memory>

#include "base/Timer.h"
#include "game/core/PrankService.h"
#include "game/core/PunishmentService.h"
#include "game/flow/EngineHooks.h"
#include "game/flow/GameServices.h"
#include "game/hud/HUDPrankSystem.h"
#include "game/peds/Ped.h"
#include "game/progress/PrankSystem.h"
#include "game/world/WorldQueryFixture.h"

namespace {

using query_fixture::QueryWorld;

class PrankHooks : public QueryWorld {
protected:
    // Set in the constructor because gtest builds the fixture before it calls SetUp, so the flag
    // is in place by the time the base class's set-up runs.
    PrankHooks() { keepModelTable_ = true; }
};

TEST_F(PrankHooks, TheTracksCallsReachThePrankSystem) {
    InstallGameHooks();
    const auto prankster = std::make_unique<CPed>(static_cast<unsigned int>(-1), 1);
    const auto target = std::make_unique<CPed>(static_cast<unsigned int>(-1), 1);
    target->SetPosition({1, 0, 0});
    prankster->SetGrappleTarget(target.get());
    // The time step is a global that outlives the test, so it goes back to 1.0 below once the last
    // update has run.
    CTimer::ms_fTimeStep = 0.05f;
    ASSERT_TRUE(PrankService().StartPrank(PrankSystem::kRemote, 1, prankster.get()));
    EXPECT_TRUE(PrankSystem::getInstance().IsActive());
    EXPECT_TRUE(HUDPrankSystem::Get().IsVisible());
    EXPECT_TRUE(PrankService().UpdatePrank());
    PrankService().EndCurrentPrank();
    EXPECT_FALSE(PrankSystem::getInstance().IsActive());
    // Read after the prank has ended: a time scale other than 1.0 here would carry on into the
    // game after the prank.
    EXPECT_EQ(CTimer::ms_fTimeScale, 1.0f);
    EXPECT_FALSE(PrankService().UpdatePrank());
    CTimer::ms_fTimeStep = 1.0f;

    // The addresses are compared, so the service must be the game's own object and not another of
    // the same type.
    EXPECT_EQ(&PunishmentService(), &GamePunishmentService());
}

}  // namespace
