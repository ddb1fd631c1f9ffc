// The HUD's full-screen and prompt elements as the sample disc draws them
// over a dark screen: the two-player display (its portraits and clock frame
// streamed in from "HudTwoP", the scores out of their maximum and the
// clock in its texts and fonts), the paper round's mailbox and count with a
// paper in flight, and the prank element's gesture for both controllers;
// the mission diary's page from its own dictionary file, with its two pages
// of text and its help line; and a globe's card arrived before the camera
// with its text, streamed in from "GlobeCard".
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Font.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUD2DSigns.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/HUDDiary.h"
#include "game/hud/HUDNewspaper.h"
#include "game/hud/HUDPrankSystem.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/streaming/Streaming.h"
#include "game/world/Entity.h"
#include "StreetView.h"

namespace {

const CVector kEye(-80.0f, -400.0f, 3.0f);
const CVector kAt(-90.0f, -395.0f, 1.0f);

class HudPromptsPicture : public StreetView {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists)); }
    void TearDown() override {
        HUD2Player* twoPlayer = dynamic_cast<HUD2Player*>(CHud::m_HUDComponentPtrArray[HUD2Player::kSlot]);
        if (twoPlayer != nullptr) twoPlayer->SetVisibility(false);
        HUDPrankSystem::Get().Reset();
        CFont::DrawFonts();
        // The fonts' pictures go with the level's dictionaries.
        CFont::Shutdown();
        StreetView::TearDown();
    }
};

TEST_F(HudPromptsPicture, TwoPlayerScoresClockPaperAndGesture) {
    Look(kEye, kAt);
    CFont::Initialize();
    TextManager::Init();
    ASSERT_TRUE(TextManager::Load());
    CHud::Initialize();
    auto* twoPlayer = dynamic_cast<HUD2Player*>(CHud::m_HUDComponentPtrArray[HUD2Player::kSlot]);
    auto* paper = dynamic_cast<HUDNewspaper*>(CHud::m_HUDComponentPtrArray[HUDNewspaper::kSlot]);
    ASSERT_NE(twoPlayer, nullptr);
    ASSERT_NE(paper, nullptr);
    twoPlayer->SetVisibility(true);
    ASSERT_TRUE(twoPlayer->TexturesReady()) << "\"HudTwoP\" streamed in with all three pictures";
    EXPECT_TRUE(TextManager::IsLoaded(TextManager::kTwoPlayerHud));
    twoPlayer->m_bScores = twoPlayer->m_bTimer = true;
    twoPlayer->SetScore(0, 3.0f);
    twoPlayer->SetScore(1, 7.0f);
    twoPlayer->m_afMaxScore[0] = twoPlayer->m_afMaxScore[1] = 10.0f;
    twoPlayer->m_fTimer = 125.5f;
    twoPlayer->SetTimerColor(HUD2Player::kColTimeLow);

    paper->m_nDelivered = 4;
    paper->m_bThrowing = true;
    for (int frame = 0; frame < 6; ++frame) paper->ThrowPaper();  // on its way, turned
    HUDPrankSystem::Get().SetTexture(2, 0);

    DrawFrame("hud_prompts_world");
    // A dark screen under the elements, whatever the street shows.
    CSprite2d::DrawRect(CRect(0.0f, 0.0f, 640.0f, 480.0f), CRGBA(24, 28, 40, 255));
    CFont::InitPerFrame();
    twoPlayer->DrawScores(HUD2Player::kOutOf);
    twoPlayer->DrawTimer();
    paper->Draw();
    HUDPrankSystem::Get().Draw();
    CFont::DrawFonts();
    rendertest::DumpEfbPicture("hud-prompts");
    ExpectStoredPicture("hud-prompts");

    twoPlayer->SetVisibility(false);
    EXPECT_EQ(twoPlayer->TextureSlot(), -1);
    EXPECT_FALSE(TextManager::IsLoaded(TextManager::kTwoPlayerHud));
}

TEST_F(HudPromptsPicture, TheDiarysPage) {
    Look(kEye, kAt);
    CFont::Initialize();
    TextManager::Init();
    ASSERT_TRUE(TextManager::Load());
    CHud::Initialize();
    auto* diary = dynamic_cast<HUDDiary*>(CHud::m_HUDComponentPtrArray[HUDDiary::kSlot]);
    ASSERT_NE(diary, nullptr);
    diary->SetVisibility(true);
    ASSERT_TRUE(diary->HasPage()) << "the page read from its dictionary file";
    DrawFrame("hud_diary_world");
    CFont::InitPerFrame();
    diary->Draw();
    CFont::DrawFonts();
    ExpectStoredPicture("hud-diary");
    diary->SetVisibility(false);
    EXPECT_FALSE(diary->HasPage());
    EXPECT_FALSE(CTimer::m_UserPause);
}

TEST_F(HudPromptsPicture, AGlobesCardBeforeTheCamera) {
    Look(kEye, kAt);
    CFont::Initialize();
    TextManager::Init();
    ASSERT_TRUE(TextManager::Load());
    // A globe standing in the street before the camera (a stand-in entity
    // of any index, not the hall's prop: the street has none).
    const int32_t savedGlobe = MI_GLOBE;
    MI_GLOBE = 4001;
    CEntity globe;
    globe.m_nModelIndex = 4001;
    globe.SetPosition(kAt);
    HUD2DSigns signs;
    signs.m_nGlobeKeys = 2;  // always the first card
    signs.SetAnimationState(HUDComponent::STEADY);
    ASSERT_TRUE(signs.Begin(&globe));
    for (int frame = 0; frame < 30 && signs.Approach() < 1.0f; ++frame) {
        CStreaming::LoadAllRequestedModels(false);
        DrawFrame("hud_globe_world");
        CFont::InitPerFrame();
        signs.Draw();
        CFont::DrawFonts();
    }
    EXPECT_TRUE(signs.HasCard()) << "\"GlobeCard\" streamed in";
    EXPECT_EQ(signs.Approach(), 1.0f);
    ExpectStoredPicture("hud-globe-card");
    signs.SetVisibility(false);
    EXPECT_FALSE(CTimer::m_UserPause);
    MI_GLOBE = savedGlobe;
}

}  // namespace
