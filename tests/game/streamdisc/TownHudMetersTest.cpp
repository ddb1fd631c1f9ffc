// The meters over the sample town as the disc lays them out and draws them:
// the health meter round the radar, the money counting down after a
// purchase with its red line beneath, and the notice of tickets gained with
// the ticket's icon from the shared HUD textures (its name, icon and
// maximum from the item's own tuning record); and the surveillance monitor
// with its frame from its own dictionary file.
#include <gtest/gtest.h>

#include <string>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/Sprite2d.h"
#include "game/core/ModelIndices.h"
#include "game/hud/Font.h"
#include "game/hud/HUDHealthMeter.h"
#include "game/hud/HUDInventory.h"
#include "game/hud/HUDItems.h"
#include "game/hud/HUDMoney.h"
#include "game/hud/HUDMonitor.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/peds/PlayerPed.h"
#include "game/placement/IplStore.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "StreetView.h"

namespace {

const CVector kMetersEye(-80.0f, -400.0f, 3.0f);
const CVector kMetersAt(-90.0f, -395.0f, 1.0f);

class TownHudMeters : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartTuningTree));
        // The street's buildings round the view, as a visit streams them.
        CColStore::GenerateAllBoundingBoxes();
        CIplStore::LoadIpls(kMetersAt, false);
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
        m_fStep = CTimer::ms_fTimeStep;
        m_nNow = CTimer::m_snTimeInMilliseconds;
        CTimer::ms_fTimeStep = 1.0f;
        CFont::Initialize();
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
        CHud::Initialize();
        HUDInventory::Initialize();
        cHUDItems::Reset();
        CWorld::Player.m_pPed = nullptr;
        m_player = SetupPlayerPed();
        ASSERT_NE(m_player, nullptr);
    }
    void TearDown() override {
        if (auto* monitor = dynamic_cast<HUDMonitor*>(CHud::m_HUDComponentPtrArray[HUDComponentEnum::MONITOR]))
            monitor->SetVisibility(false);
        cHUDItems::Reset();
        if (HUDComponent* notices = CHud::m_HUDComponentPtrArray[HUDComponentEnum::INVENTORY]) notices->Reset();
        for (CTexture*& icon : HUDInventory::ms_HUDItemTextures) icon = nullptr;
        for (CTexture*& icon : HUDInventory::ms_HUDWeaponTextures) icon = nullptr;
        if (m_player != nullptr) {
            CWorld::Remove(m_player);
            delete m_player;
        }
        CWorld::Player.m_pPed = nullptr;
        CTimer::ms_fTimeStep = m_fStep;
        CTimer::m_snTimeInMilliseconds = m_nNow;
        CFont::DrawFonts();
        CFont::Shutdown();
        // The level first: the props it gives back still read their records.
        StreetView::TearDown();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
    }
    // The HUD pass's states, as the frame sets them before the components.
    static void HudStates() {
        QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
        QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
        QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
        QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
        QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
    }
    template <class T>
    static T* Component(int id) {
        return dynamic_cast<T*>(CHud::m_HUDComponentPtrArray[id]);
    }

    CPlayerPed* m_player = nullptr;
    float m_fStep = 1.0f;
    uint32_t m_nNow = 0;
};

TEST_F(TownHudMeters, HealthByTheRadarMoneyDownAndATicketNotice) {
    auto* health = Component<HUDHealthMeter>(HUDComponentEnum::HEALTH_METER);
    auto* money = Component<HUDMoney>(HUDComponentEnum::MONEY);
    auto* notices = Component<HUDInventory>(HUDComponentEnum::INVENTORY);
    ASSERT_NE(health, nullptr);
    ASSERT_NE(money, nullptr);
    ASSERT_NE(notices, nullptr);
    // The layout's mini-map is the square (20, 352) 108 wide.
    EXPECT_LT((health->m_Centre - CVector2D(74.0f, 406.0f)).Magnitude(), 0.5f) << "the meter rings the radar";

    // The ticket's record: its icon, its name and its maximum.
    ASSERT_GE(MI_ITEM_TICKET, 0);
    const ObjectButes* ticket = CModelInfo::Butes(MI_ITEM_TICKET);
    ASSERT_NE(ticket, nullptr);
    EXPECT_STREQ(ticket->m_sNameKey.GetString(), "ITEM_TICKET");
    EXPECT_NE(HUDInventory::GetHUDTexture(MI_ITEM_TICKET), nullptr) << "the ticket's icon from \"HUDElems\"";
    EXPECT_TRUE(HUDInventory::DoesItemTextureExist(MI_ITEM_SODA_CAN));
    EXPECT_TRUE(cHUDItems::IsGiftItem(cHUDItems::GetItemID(MI_ITEM_SODA_CAN))) << "the soda can is a gift";
    cHUDItems::AddItem(MI_ITEM_TICKET, 500, false, false);
    EXPECT_EQ(cHUDItems::GetNumber(MI_ITEM_TICKET), ticket->m_nMaxCarried);
    cHUDItems::SetNumber(MI_ITEM_TICKET, 0);

    // Health at a third; five dollars, then a purchase of 1.20.
    m_player->m_fMaxHealth = 100.0f;
    m_player->m_fHealth = 35.0f;
    health->m_fPreviousRatio = 0.35f;  // steady: no flash
    m_player->m_nMoneyCents = 500;
    CTimer::m_snTimeInMilliseconds = 10000;
    money->Reset();
    notices->Reset();
    m_player->m_nMoneyCents = 380;
    money->AdjustMoney();
    // The money's own notice goes first; the tickets' comes after it.
    notices->Reset();
    cHUDItems::AddItem(MI_ITEM_TICKET, 3, true, false);
    ASSERT_EQ(notices->QueuedCount(), 1);

    // Half the count's two seconds on: the figure is half way down, the
    // notice fully shown.
    CTimer::m_snTimeInMilliseconds = 11000;
    for (int i = 0; i < 25; ++i) notices->Draw();
    ASSERT_NE(notices->Queued(0), nullptr);
    EXPECT_NEAR(notices->Queued(0)->age, 0.5f, 1e-4f);
    EXPECT_TRUE(money->GetVisibility()) << "shown while the figure counts";
    Look(kMetersEye, kMetersAt);
    DrawFrame("town_hud_meters");
    // The meters alone: the clock beside them shows whatever hour the
    // game's clock was left at.
    HudStates();
    health->Draw();
    money->Draw();
    notices->Draw();
    EXPECT_NEAR(money->m_fShownMoney, 440.0f, 1.0f);
    EXPECT_LT(money->m_fChange, 0.0f) << "the red line of the change";
    ExpectStoredPicture("town-hud-meters");
}

// The monitor opens over the town with its frame from "TXD/HudMontr.txd",
// the rest of the HUD put away but the radar, and two lines, one greyed.
TEST_F(TownHudMeters, TheMonitorsFrameFromItsOwnDictionary) {
    auto* monitor = Component<HUDMonitor>(HUDComponentEnum::MONITOR);
    ASSERT_NE(monitor, nullptr);
    m_player->m_fMaxHealth = m_player->m_fHealth = 100.0f;
    testing::internal::CaptureStderr();
    monitor->SetVisibility(true);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("did not load"), std::string::npos) << said;
    ASSERT_NE(monitor->m_pFrame, nullptr) << "the frame texture \"monitor\"";
    monitor->SetText(0, "ITEM_TICKET");
    monitor->SetText(1, "ITEM_SODA");
    monitor->SetGreyed(1, true);
    Look(kMetersEye, kMetersAt);
    DrawFrame("town_monitor");
    HudStates();
    monitor->Draw();
    ExpectStoredPicture("town-monitor");
}

}  // namespace
