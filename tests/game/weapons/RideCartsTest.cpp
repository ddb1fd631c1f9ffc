// The rides and the house of mirrors' carts that the render lists dropped
// are drawn after the scene when near, once, and the player with the
// coaster he rides.
#include <gtest/gtest.h>

#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/weapons/Coaster.h"
#include "game/weapons/RailLinks.h"
#include "game/world/Building.h"
#include "support/StandIns.h"

namespace {

// An entity that counts its draws and notes whether it was hidden then.
class Drawn : public CBuilding {
public:
    void Render() override {
        ++draws;
        hiddenWhenDrawn = m_flags.Get(EF_NOT_DRAWN);
    }
    int draws = 0;
    bool hiddenWhenDrawn = true;
};

class CameraAtOrigin : public standins::CameraServiceForwarder {
public:
    const CVector& Position() const override { return m_at; }
    CVector m_at{0.0f, 0.0f, 0.0f};
};

class RiderLinks : public IRailLinks {
public:
    CEntity* Player() const override { return player; }
    CEntity* UsedProp(const CEntity*) const override { return used; }
    CEntity* player = nullptr;
    CEntity* used = nullptr;
};

class RideCarts : public testing::Test {
protected:
    RideCarts() {
        CPools::Initialise();
        Coaster::Clear();
        SetCameraService(&camera_);
        coasterWas_ = MI_COASTER;
        MI_COASTER = 9301;
        areaWas_ = CGameState::currArea;
    }
    ~RideCarts() override {
        Coaster::Clear();
        SetRailLinks(nullptr);
        SetCameraService(camera_.m_inner);
        MI_COASTER = coasterWas_;
        CGameState::currArea = areaWas_;
    }
    static void Frame() {
        Coaster::Update();
        Coaster::Render();
    }

    CameraAtOrigin camera_;
    int32_t coasterWas_ = -1;
    int32_t areaWas_ = 0;
};

TEST_F(RideCarts, NearRidesTheListsDroppedAreDrawnOnce) {
    Drawn coaster, squid, wheel;
    coaster.SetPosition(CVector(119.0f, 0.0f, 0.0f));
    squid.SetPosition(CVector(0.0f, 120.0f, 0.0f));  // 120 m: too far
    wheel.SetPosition(CVector(10.0f, 10.0f, 0.0f));
    Coaster::RegisterRide(&coaster, MI_COASTER);
    Coaster::g_Rides[1] = &squid;
    Coaster::g_Rides[2] = &wheel;

    Coaster::MarkRideRendered(&wheel);  // the normal pass drew it
    Frame();
    EXPECT_EQ(coaster.draws, 1);
    EXPECT_EQ(squid.draws, 0);
    EXPECT_EQ(wheel.draws, 0);
    // The marks last one frame: dropped by the lists next frame, it is drawn.
    Frame();
    EXPECT_EQ(wheel.draws, 1);
    EXPECT_EQ(coaster.draws, 2);

    // A ride gone takes its slot with it.
    Coaster::ForgetRide(&coaster);
    Frame();
    EXPECT_EQ(coaster.draws, 2);
    EXPECT_EQ(Coaster::g_Rides[0], nullptr);
}

TEST_F(RideCarts, CartsAreDrawnInTheHouseOfMirrorsForTheirFrameOnly) {
    Drawn carts[9];
    for (Drawn& cart : carts) Coaster::FunhouseCartNeedsRendering(&cart);
    Coaster::FunhouseCartWasRendered(&carts[2]);
    CGameState::currArea = Coaster::kHouseOfMirrorsArea;
    Frame();
    for (int i = 0; i < 9; ++i) {
        // The ninth replaced the eighth; the third was drawn by the lists.
        const int want = i == 2 || i == 7 ? 0 : 1;
        EXPECT_EQ(carts[i].draws, want) << i;
    }
    Frame();
    EXPECT_EQ(carts[0].draws, 1) << "not listed again";

    // Elsewhere nothing is drawn, and the list is emptied all the same.
    CGameState::currArea = 0;
    Coaster::FunhouseCartNeedsRendering(&carts[0]);
    Frame();
    EXPECT_EQ(Coaster::m_NumFunhouseCarts, 0);
    EXPECT_EQ(carts[0].draws, 1);
}

TEST_F(RideCarts, ThePlayerOnTheCoasterIsDrawnThoughHidden) {
    Drawn player, coaster, bench;
    coaster.m_nModelIndex = static_cast<int16_t>(MI_COASTER);
    player.m_flags.Set(EF_NOT_DRAWN, true);
    player.m_flags.Set(EF_VISIBLE, false);
    RiderLinks links;
    links.player = &player;
    SetRailLinks(&links);

    links.used = &bench;  // another prop: left to the lists
    Frame();
    EXPECT_EQ(player.draws, 0);
    links.used = &coaster;
    Frame();
    EXPECT_EQ(player.draws, 1);
    EXPECT_FALSE(player.hiddenWhenDrawn);
    EXPECT_TRUE(player.m_flags.Get(EF_NOT_DRAWN)) << "his flags put back";
    EXPECT_FALSE(player.m_flags.Get(EF_VISIBLE));
}

}  // namespace
