// The square's tonic taken underfoot announces itself: the notice of the
// gain, with the tonic's name from its tuning record, fades in near the top
// of the screen over the square, and is gone two seconds later.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/render/device/RenderStates.h"
#include "game/core/HudService.h"
#include "game/hud/Font.h"
#include "game/hud/HUDInventory.h"
#include "game/hud/HUDItems.h"
#include "game/hud/Hud.h"
#include "game/hud/HudServiceImpl.h"
#include "game/hud/TextManager.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/Pickups.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "StreetView.h"

namespace town_hud_pickup_test {

const CVector kSquareTonic(-104.5f, -383.0f, 0.2f);
const CVector kNoticeEye(kSquareTonic.x + 4.0f, kSquareTonic.y - 3.0f, 1.8f);

class TownHudPickup : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartTuningTree));
        CPickups::Init();
        m_hudBefore = &HudService();
        SetHudService(&TheHudService());
        CFont::Initialize();
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
        CHud::Initialize();
        HUDInventory::Initialize();
        HUDInventory::Get().Reset();
        m_player = new CPlayerPed();
        m_player->m_nPedType = 13;
        m_player->SetPosition(kSquareTonic.x + 6.0f, kSquareTonic.y, kSquareTonic.z);
        m_player->m_fHealth = 50.0f;  // a tonic is taken only by someone it mends
        CWorld::Add(m_player);
        CWorld::Player.m_pPed = m_player;
        CColStore::GenerateAllBoundingBoxes();
        CIplStore::LoadIpls(kSquareTonic, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kSquareTonic.x, kSquareTonic.y));
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
    }
    void TearDown() override {
        HUDInventory::Get().Reset();
        for (CTexture*& icon : HUDInventory::ms_HUDItemTextures) icon = nullptr;
        for (CTexture*& icon : HUDInventory::ms_HUDWeaponTextures) icon = nullptr;
        CPickups::Init();
        CWorld::Player.m_pPed = nullptr;
        CWorld::Remove(m_player);
        CWorld::RemoveReferencesToDeletedObject(m_player);
        delete m_player;
        SetHudService(m_hudBefore);
        CFont::DrawFonts();
        CFont::Shutdown();
        m_clock.Restore();
        CColStore::RemoveAllCollision();
        StreetView::TearDown();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
    }
    // One frame of the pickups at 33 ms, their models streamed in.
    static void PickupFrame() {
        CTimer::m_snTimeInMilliseconds += 33;
        CPickups::Update();
        CStreaming::LoadAllRequestedModels(false);
    }
    // The square, then the notices as the HUD pass draws them, a frame's
    // step on; the pixels the notice changed.
    int DrawNotice(const char* dumpName) {
        Look(kNoticeEye, kSquareTonic);
        DrawFrame(dumpName);
        const std::vector<uint32_t> square(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
        QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
        QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
        CFont::InitPerFrame();
        HUDInventory::Get().DrawIfVisible();
        int changed = 0;
        for (size_t i = 0; i < square.size(); ++i) changed += square[i] != GXHostEfbColor()[i] ? 1 : 0;
        return changed;
    }

    CPlayerPed* m_player = nullptr;
    IHudService* m_hudBefore = nullptr;
    SavedTimer m_clock;
};

TEST_F(TownHudPickup, TakingTheSquaresTonicShowsItsNotice) {
    DATManager::LoadDat("town.dat", 0);
    DATManager::InitAfterLoad();
    const CPickup* tonic = nullptr;
    for (const CPickup& p : CPickups::aPickUps)
        if (p.Has(CPickup::kInUse) && p.Has(CPickup::kPlaced)) tonic = &p;
    ASSERT_NE(tonic, nullptr) << "the town's world data places the tonic";
    const int model = tonic->m_nModel;
    const ObjectButes* butes = CModelInfo::Butes(model);
    ASSERT_NE(butes, nullptr);
    EXPECT_STREQ(butes->m_sNameKey.GetString(), "ITEM_TONIC");
    EXPECT_EQ(std::u16string(TextManager::Get("ITEM_TONIC")), u"Tonic");
    for (int f = 0; f < 10 && tonic->m_pObject == nullptr; ++f) PickupFrame();
    ASSERT_NE(tonic->m_pObject, nullptr);
    HUDInventory& notices = HUDInventory::Get();
    EXPECT_EQ(notices.QueuedCount(), 0);
    EXPECT_EQ(DrawNotice("town_notice_before"), 0) << "no notice before he takes it";

    // Underfoot: taken, and its notice queued with its record.
    m_player->SetPosition(kSquareTonic.x + 0.4f, kSquareTonic.y, kSquareTonic.z);
    PickupFrame();
    EXPECT_FALSE(tonic->m_bPresent) << "taken";
    ASSERT_EQ(notices.QueuedCount(), 1) << "the gain announced";
    const HUDInventory::CInventoryChange* notice = notices.Queued(0);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->model, model);
    EXPECT_EQ(notice->tuning, butes);
    EXPECT_EQ(notice->newCount - notice->oldCount, 1);

    // Half a second of frames on, the notice shows in full over the square.
    for (int f = 0; f < 15; ++f) {
        CFont::InitPerFrame();
        notices.Draw();
    }
    CFont::DrawFonts();
    m_player->SetPosition(kSquareTonic.x + 6.0f, kSquareTonic.y, kSquareTonic.z);
    EXPECT_GT(DrawNotice("town_notice_shown"), 300) << "the notice over the square";
    ExpectStoredPicture("town-hud-pickup-notice");

    // Two seconds from its start it has gone.
    for (int f = 0; f < 60 && notices.QueuedCount() > 0; ++f) {
        CFont::InitPerFrame();
        notices.Draw();
    }
    CFont::DrawFonts();
    EXPECT_EQ(notices.QueuedCount(), 0);
    EXPECT_EQ(DrawNotice("town_notice_gone"), 0);
}

}  // namespace town_hud_pickup_test
