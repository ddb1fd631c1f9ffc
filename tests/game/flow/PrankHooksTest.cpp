// The stages hand the prank track's calls to the prank system and the
// stimuli to punishment.
#include <gtest/gtest.h>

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
using query_fixture::SphereModel;

class PrankHooks : public QueryWorld {};

TEST_F(PrankHooks, TheTracksCallsReachThePrankSystem) {
    InstallGameHooks();
    AddModel(2670, MODELINFO_PED, SphereModel({0, 0, 0}, 0.4f));
    CPed* prankster = Place<CPed>(2670, {0, 0, 0});
    CPed* target = Place<CPed>(2670, {1, 0, 0});
    prankster->SetGrappleTarget(target);
    CTimer::ms_fTimeStep = 0.05f;
    ASSERT_TRUE(PrankService().StartPrank(PrankSystem::kRemote, 1, prankster));
    EXPECT_TRUE(PrankSystem::getInstance().IsActive());
    EXPECT_TRUE(HUDPrankSystem::Get().IsVisible());
    EXPECT_TRUE(PrankService().UpdatePrank());
    PrankService().EndCurrentPrank();
    EXPECT_FALSE(PrankSystem::getInstance().IsActive());
    EXPECT_EQ(CTimer::ms_fTimeScale, 1.0f);
    EXPECT_FALSE(PrankService().UpdatePrank());
    CTimer::ms_fTimeStep = 1.0f;

    EXPECT_EQ(&PunishmentService(), &GamePunishmentService());
}

}  // namespace
