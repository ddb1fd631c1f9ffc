// The sample town's first shop: a chair for sale stands on its shelf in the
// street, and once the clerk's conversation has set the shop browsing, the
// selected chair turns on the spot, seen from the shop's camera.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Timer.h"
#include "game/world/ColStore.h"
#include "game/core/HudService.h"
#include "game/core/StoreServices.h"
#include "game/physics/Object.h"
#include "game/progress/Shop.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/world/World.h"
#include "StreetView.h"

namespace {

const CVector kChairStand(-58.5f, -395.0f, 3.0f);
const CVector kShopCamera(kChairStand.x + 1.2f, kChairStand.y + 2.6f, 1.9f);
constexpr float kShopPiValue = 3.14159265f;

class ShopPicture : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        CColStore::GenerateAllBoundingBoxes();
        CIplStore::LoadIpls(kChairStand, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kChairStand.x, kChairStand.y));
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
        cShop::getInstance().Reset();
    }
    void TearDown() override {
        cShop::getInstance().EndShop();
        cShop::getInstance().Reset();
        CColStore::RemoveAllCollision();
        StreetView::TearDown();
    }
    // The street's ground under a point.
    static float GroundAt(const CVector& p) {
        CColPoint ground;
        CEntity* under = nullptr;
        const CVector from = p + CVector(0.0f, 0.0f, 2.0f);
        EXPECT_TRUE(CWorld::ProcessVerticalLine(from, from.z - 10.0f, ground, under, 0x1F, nullptr));
        return ground.m_point.z;
    }
};

// The set-up the shop's script makes for a visit, in the order its commands
// run: clerk, camera, conversation, the goods, then the start; the clerk's
// conversation then sets the shop browsing ("ShopSetState" 1).
TEST_F(ShopPicture, TheSelectedChairTurnsOnItsShelf) {
    const int chair = CModelInfo::GetModelIndex("town_chair");
    ASSERT_GE(chair, 0) << "the town's furniture names the chair";
    CVector stand = kChairStand;
    stand.z = GroundAt(kChairStand);

    cShop& shop = cShop::getInstance();
    // No clerk stands in this picture: the street's figures have no ped
    // model of their own, so the clerk waits for one that never loads.
    shop.SetShopKeepInfo(0xFFFFFFFFu, CVector(kChairStand.x, kChairStand.y - 1.5f, stand.z), CVector(90.0f, 0.0f, 0.0f));
    shop.SetCameraPos(kShopCamera);
    shop.SetCameraZoomPercentage(0.0f);
    shop.SetConversationTree("Act/Conv/Chairs.act", "ChairShop", "Leave", "Buy", "Broke", "Full", "Gone");
    ASSERT_NE(shop.AddItem(0, uint32_t(chair), stand, CVector(90.0f, 0.0f, 0.0f), 2, 1500, 1), nullptr);
    shop.StartShop(cShop::kShopNormal);
    cShopItem& item = shop.m_aItems[0];
    ASSERT_NE(item.Object(), nullptr) << "the chair stands on the shelf";
    EXPECT_FLOAT_EQ(item.m_fSpinAngle, 0.0f) << "a heading of 90 degrees faces the way the model does";

    shop.SetState(cShop::kStateShopping);
    shop.Update();
    EXPECT_TRUE(cShop::IsShopping());

    // The frame's 2D pass draws the goods; a second of frames at 30 a second
    // turns the selected one half round.
    const float savedStep = CTimer::ms_fTimeStep;
    CTimer::ms_fTimeStep = 50.0f / 30.0f;
    auto frames = [&](int n) {
        for (int f = 0; f < n; ++f) item.Draw(shop.CurrentItem() == &item, shop.m_eShopType);
        item.Object()->UpdateQvlMatrix();
    };
    frames(1);
    Look(kShopCamera, stand);
    DrawFrame("shop_chair_first");
    ASSERT_NO_FATAL_FAILURE(ExpectStoredPicture("shop-chair-selected"));
    frames(15);
    EXPECT_NEAR(item.m_fSpinAngle, kShopPiValue * 16.0f / 30.0f, 1e-3f) << "half a turn a second";
    DrawFrame("shop_chair_turned");
    ASSERT_NO_FATAL_FAILURE(ExpectStoredPicture("shop-chair-turned"));
    CTimer::ms_fTimeStep = savedStep;
}

}  // namespace
