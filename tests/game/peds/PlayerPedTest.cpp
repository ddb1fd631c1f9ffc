// The player ped: how it is made and found, its start state, the rubber-band
// ball's wait and the rail reset.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PlayerPed.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/World.h"
#include "support/WorldTestSupport.h"

namespace {

// Each test begins with no player and the clock at 0. A player made by a test stays in
// CWorld::Player, which is where TearDown finds it to delete it.
class PlayerPedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
    }
    static void TearDownTestSuite() { CModelInfo::Initialise(); }
    void SetUp() override {
        CWorld::Player.m_pPed = nullptr;
        g_Controller0Ped = nullptr;
        CTimer::m_snTimeInMilliseconds = 0;
    }
    void TearDown() override {
        CPed* ped = CWorld::Player.m_pPed;
        if (ped != nullptr) {
            CWorld::Remove(ped);
            delete ped;
        }
        // Nothing in TearDown writes these two pointers, so after a player was made they can be
        // null only because its own deletion cleared them.
        EXPECT_EQ(CWorld::Player.m_pPed, nullptr);
        EXPECT_EQ(g_Controller0Ped, nullptr);
    }
};

// A ped a script or a match handed a pad lets go of it as it is deleted.
TEST_F(PlayerPedTest, APedDrivingAPadLetsGoOfItAsItIsDeleted) {
    auto* ped = new CPed(static_cast<unsigned int>(-1), 1);
    g_Controller0Ped = ped;
    g_Controller1Ped = ped;
    // The ped was never added to the world, so the deletion alone has to release both pads.
    delete ped;
    EXPECT_EQ(g_Controller0Ped, nullptr);
    EXPECT_EQ(g_Controller1Ped, nullptr);
}

TEST_F(PlayerPedTest, SetupKeepsThePlayerInTheRecordAndFindPlayerPedAnswersIt) {
    EXPECT_EQ(FindPlayerPed(), nullptr);
    // Starts away from 1.0 so that the later check shows the setup itself wrote the normal speed.
    CTimer::ms_fTimeScale = 0.25f;
    CPlayerPed* player = SetupPlayerPed();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(CWorld::Player.m_pPed, player);
    EXPECT_EQ(FindPlayerPed(), player);
    EXPECT_EQ(g_Controller0Ped, player);
    EXPECT_TRUE(player->IsPlayer());
    EXPECT_FLOAT_EQ(CTimer::ms_fTimeScale, 1.0f);
    EXPECT_FLOAT_EQ(player->GetHeading(), 0.0f);
    // Each datable character has a bit of its own.
    int all = 0;
    // No two masks may share a bit and together they must fill the low bits. With three
    // characters, masks 1, 2 and 4 would add up to 7, which is (1 << 3) - 1.
    for (int mask : player->m_aGirlfriendMasks) {
        EXPECT_EQ(all & mask, 0);
        all |= mask;
    }
    EXPECT_EQ(all, (1 << CPlayerPed::kNumGirlfriends) - 1);
}

TEST_F(PlayerPedTest, ThePlayersStartStateRestoresTimeAndControl) {
    CPlayerPed* player = SetupPlayerPed();
    ASSERT_NE(player, nullptr);
    player->m_bPlayerControlled = false;
    CTimer::ms_fTimeScale = 0.5f;
    player->SetInitialState();
    EXPECT_TRUE(player->m_bPlayerControlled);
    EXPECT_FLOAT_EQ(CTimer::ms_fTimeScale, 1.0f);
}

TEST_F(PlayerPedTest, TheRubberBandBallComesBackAfterItsWait) {
    CPlayerPed* player = SetupPlayerPed();
    ASSERT_NE(player, nullptr);
    // The wait is 5000 ms, so a throw at 10000 ends at 15000. Had the throw at 12000 restarted it,
    // the end would be 17000.
    CTimer::m_snTimeInMilliseconds = 10000;
    player->SetRubberBandBallToRespawn();
    EXPECT_TRUE(player->m_bRubberBallPending);
    // A second throw during the wait does not restart it.
    CTimer::m_snTimeInMilliseconds = 12000;
    player->SetRubberBandBallToRespawn();
    EXPECT_EQ(player->m_nRubberBallRespawnTime, 15000u);
    const struct {
        uint32_t now;
        float left;
        // The share left is (15000 - now) / 5000: at 12500 that is 0.5 and at 14999 it is 0.0002,
        // still pending. The tolerance of 1e-4 is fine enough to tell that last value from 0.
        bool pending;
    } steps[] = {{10000, 1.0f, true}, {12500, 0.5f, true}, {14999, 0.0002f, true}, {15000, 0.0f, false}, {20000, 0.0f, false}};
    for (const auto& s : steps) {
        CTimer::m_snTimeInMilliseconds = s.now;
        EXPECT_NEAR(player->GetPctTimeBeforeRespawn(), s.left, 1e-4f) << s.now;
        player->UpdateRubberBandBall();
        EXPECT_EQ(player->m_bRubberBallPending, s.pending) << s.now;
    }
}

TEST_F(PlayerPedTest, RailResetKeepsTheRailWhileTheRailPropIsHeld) {
    CPlayerPed* player = SetupPlayerPed();
    ASSERT_NE(player, nullptr);
    CPed other;
    // One local ped serves as the rail prop in both passes. With 0 the player holds nothing and
    // loses both flags and the rail prop; with 10082 the prop is also held and all three stay.
    for (int prop : {0, 10082}) {
        SCOPED_TRACE(prop);
        other.m_nModelIndex = static_cast<int16_t>(prop);
        player->m_pHeldAnimProp = prop != 0 ? &other : nullptr;
        player->m_PedFlags.Set(kPedFlagOnRails, true);
        player->m_PedFlags.Set(kPedFlagOnBalanceBeam, true);
        player->m_pRailProp = &other;
        player->ResetRailCollisions();
        const bool kept = prop != 0;
        EXPECT_EQ(player->m_PedFlags.Get(kPedFlagOnRails), kept);
        EXPECT_EQ(player->m_PedFlags.Get(kPedFlagOnBalanceBeam), kept);
        EXPECT_EQ(player->m_pRailProp.Get() != nullptr, kept);
    }
    // The held prop is a local that dies before TearDown deletes the player, so the player must
    // let go of it here.
    player->m_pHeldAnimProp = nullptr;
}

TEST_F(PlayerPedTest, ADatableCharactersModelGivesItsOwnBit) {
    CPlayerPed* player = SetupPlayerPed();
    ASSERT_NE(player, nullptr);
    CModelInfo::AddPedModel(7301, "DTGarnet", false);
    CModelInfo::AddPedModel(7302, "DTNettle", false);
    CModelInfo::AddPedModel(7303, "hallmonitor", false);
    const struct {
        int model;
        // Starting from -5 separates two kinds of no: 7303 has a model info but is not datable and
        // gives 0, while 7399 has none and leaves the -5.
        int mask;
    } cases[] = {{7301, 1 << 6}, {7302, 1 << 13}, {7303, 0}, {7399, -5}};
    for (const auto& c : cases) {
        int mask = -5;  // a model without a model info leaves it
        player->GetGirlfriendMaskForModelID(c.model, mask);
        EXPECT_EQ(mask, c.mask) << c.model;
    }
}

}  // namespace
