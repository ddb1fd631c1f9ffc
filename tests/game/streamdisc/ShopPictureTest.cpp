// The sample town's first shop: the disc's shop script ("ChairShop.lua")
// sets a chair for sale on its shelf in the street from the town's point
// lists, and once the clerk's conversation has set the shop browsing, the
// selected chair turns on the spot, seen from the shop's camera.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Timer.h"
#include "engine/script/LuaParam.h"
#include "game/areas/DATManager.h"
#include "game/world/ColStore.h"
#include "game/core/HudService.h"
#include "game/core/StoreServices.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/physics/Object.h"
#include "game/progress/Shop.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/world/World.h"
#include "SampleMissionScripts.h"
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
        // The town's world data and the script runtime over the disc, as a
        // visit's script finds them.
        DATManager::LoadDat("town.dat", 0);
        DATManager::InitAfterLoad();
        sample_disc::StartMissionScripts();
    }
    void TearDown() override {
        cShop::getInstance().EndShop();
        cShop::getInstance().Reset();
        sample_disc::EndMissionScripts();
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

// The disc's shop script sets the shop up for a visit, in the order its
// commands run: clerk, camera, conversation, the goods, then the start; the
// clerk's conversation then sets the shop browsing ("ShopSetState" 1).
TEST_F(ShopPicture, TheSelectedChairTurnsOnItsShelf) {
    const int chair = CModelInfo::GetModelIndex("town_chair");
    ASSERT_GE(chair, 0) << "the town's furniture names the chair";
    CVector stand = kChairStand;
    stand.z = GroundAt(kChairStand);

    LuaScript* script = ScriptManager::LoadScript("ChairShop.lua", false);
    ASSERT_NE(script, nullptr);
    // No clerk stands in this picture: the street's figures have no ped
    // model of their own, so the clerk is given one the disc has no record
    // of and waits for it for ever.
    LuaParam::PushInt(ScriptManager::GetRoot(), CStreaming::kNumRecords);
    script->ExecuteFunctionCall("ChairShopSetUp", 1, false);
    cShop& shop = cShop::getInstance();
    ASSERT_TRUE(shop.IsActive()) << "the script started the shop";
    EXPECT_EQ(shop.GetClerk(), nullptr);
    EXPECT_STREQ(shop.m_acOutOfStockNode, "Gone");
    EXPECT_LT((shop.m_vecCameraPos - kShopCamera).Magnitude(), 1e-4f) << "the camera's point list";
    ASSERT_EQ(shop.m_nItemCount, 1);
    EXPECT_EQ(shop.m_aItems[0].m_nModel, uint32_t(chair));
    EXPECT_EQ(shop.m_aItems[0].m_vecPosition, stand) << "the shelf's point list, on the street's ground";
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

    // The chair's box over the street: its name, price, description and
    // help lines all inside its frame.
    CFont::Initialize();
    TextManager::Init();
    ASSERT_TRUE(TextManager::Load());
    const std::vector<uint32_t> street(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
    CFont::InitPerFrame();
    shop.DrawItemInfo();
    CFont::DrawFonts();
    const int left = 50, right = 350, top = 480 - 270 + 10, bottom = 470;
    int inside = 0, outside = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (GXHostEfbColor()[y * 640 + x] == street[y * 640 + x]) continue;
            (x >= left && x < right && y >= top && y < bottom ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 0) << "the box is drawn";
    EXPECT_EQ(outside, 0) << "text drawn beyond the box's frame";
    TextManager::Unload();
    CFont::Shutdown();
}

}  // namespace
