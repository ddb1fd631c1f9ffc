// The reward hand-over: a pending reward whose model is not there falls
// back to a gift the player holds; without one nothing is given.
#include <gtest/gtest.h>

#include <deque>

#include "game/actiontree/tracks/RewardTracks.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUDInventory.h"
#include "game/hud/HUDItems.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/world/World.h"
#include "support/ModelInfoTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr int kFirst = 640;
constexpr int kLocket = kFirst + 79;  // a gift, last: the search from a random start finds it
constexpr int kPebbleItem = kFirst + 78;  // not a gift

class RewardHandOver : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
    }
    void SetUp() override {
        saved[0] = MI_FIRSTOBJECT, saved[1] = MI_LASTOBJECT;
        MI_FIRSTOBJECT = kFirst;
        MI_LASTOBJECT = kFirst + 79;
        Item(kLocket, 3);
        Item(kPebbleItem, 0);
        cHUDItems::Reset();
        HUDInventory::Get().Reset();
        CWorld::Player.ResetRewardStore();
    }
    void TearDown() override {
        MI_FIRSTOBJECT = saved[0], MI_LASTOBJECT = saved[1];
        cHUDItems::Reset();
        HUDInventory::Get().Reset();
        CWorld::Player.ResetRewardStore();
    }
    void Item(int model, int kind) {
        ObjectButes& butes = m_butes.emplace_back();
        butes.Reset();
        butes.m_nItemKind = kind;
        butes.m_nMaxCarried = 9;
        butes.m_bProjectileDerived = true;
        AddTestModel(model, "fen_gift", MODELINFO_SIMPLE)->m_pButes = &butes;
    }
    int32_t saved[2] = {};
    std::deque<ObjectButes> m_butes;
};

TEST_F(RewardHandOver, AModelNotThereFallsBackToAHeldGift) {
    CWorld::Player.m_nRewardItem = kFirst + 70;  // an item whose model is not loaded
    EXPECT_FALSE(GivePlayerRewardTrack::GiveReward()) << "no gift held: nothing";
    EXPECT_EQ(cHUDItems::GetNumber(kFirst + 70), 0);

    cHUDItems::SetNumber(kPebbleItem, 1);
    cHUDItems::SetNumber(kLocket, 1);
    HUDInventory::Get().Reset();
    EXPECT_TRUE(GivePlayerRewardTrack::GiveReward());
    EXPECT_EQ(cHUDItems::GetNumber(kLocket), 2) << "the held gift is given again";
    EXPECT_EQ(cHUDItems::GetNumber(kPebbleItem), 1);
    EXPECT_EQ(HUDInventory::Get().QueuedCount(), 1);
}

}  // namespace
