// The two-player display: its clock's minutes and seconds, the score lines'
// numbers in their order, its pictures loaded while it shows (again after
// hiding) and nothing drawn when one is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/TextManager.h"
#include "game/streaming/TxdStore.h"

namespace {

// "HudTwoP" in the dictionary store holding the named pictures.
class TwoPlayerHud : public ::testing::Test {
protected:
    void SetUp() override { CTxdStore::Initialise(); }
    void TearDown() override {
        if (slot >= 0) CTxdStore::RemoveTxdSlot(slot);
        CTxdStore::DropIndex();
        CFont::DrawFonts();
    }
    void Pictures(const std::vector<std::string>& names) {
        slot = CTxdStore::AddTxdSlot(HUD2Player::kDictionary);
        CTexDictionary* dict = CTexDictionary::Create();
        for (const std::string& name : names) {
            auto* texture = new CTexture();
            texture->SetName(name.c_str());
            texture->SetWidth(64);
            texture->SetHeight(64);
            dict->AddTexture(texture);
        }
        CTxdStore::SetDictionary(slot, dict);
    }
    int slot = -1;
};

TEST(TwoPlayerClock, MinutesAndSecondsOfTheTimeLeft) {
    struct Case {
        float seconds;
        int minutes, secondsPart;
    };
    for (const Case& c : {Case{59.9f, 0, 59}, Case{60.0f, 1, 0}, Case{125.5f, 2, 5}, Case{0.0f, 0, 0}}) {
        int minutes = -1, seconds = -1;
        HUD2Player::SplitTimer(c.seconds, minutes, seconds);
        EXPECT_EQ(minutes, c.minutes) << c.seconds;
        EXPECT_EQ(seconds, c.secondsPart) << c.seconds;
    }
}

// The score out of the maximum takes the score first; scores are shown
// whole.
TEST(TwoPlayerScores, OutOfTakesTheScoreThenTheMaximum) {
    TextManager::AddText("FE_SCOREOUTOF", u"~i~/~i~");
    TextManager::AddText("FE_SCORE", u"~i~");
    HUD2Player hud;
    hud.SetScore(1, 3.9f);
    hud.m_afMaxScore[1] = 10.0f;
    hud.SetScore(2, 99.0f);  // no third player
    char16_t text[HUD2Player::kTextMax];
    hud.ScoreText(1, HUD2Player::kOutOf, text);
    EXPECT_EQ(std::u16string(text), u"3/10");
    hud.ScoreText(0, HUD2Player::kPlain, text);
    EXPECT_EQ(std::u16string(text), u"0");
    TextManager::AddText("FE_SCOREOUTOF", u"");
    TextManager::AddText("FE_SCORE", u"");
}

// Showing loads the pictures, hiding lets them go (no slot held), showing
// again loads them once more; the state is reset on each showing.
TEST_F(TwoPlayerHud, ShowingAgainReloadsThePictures) {
    Pictures({"timer_frame", "player_corwin", "player_mabry"});
    HUD2Player hud;
    hud.SetVisibility(true);
    EXPECT_TRUE(hud.TexturesReady());
    EXPECT_EQ(hud.TextureSlot(), slot);
    hud.m_fTimer = 42.0f;
    hud.SetVisibility(false);
    EXPECT_EQ(hud.TextureSlot(), -1);
    EXPECT_FALSE(hud.TexturesReady());
    hud.SetVisibility(true);
    EXPECT_TRUE(hud.TexturesReady());
    EXPECT_EQ(hud.TextureSlot(), slot);
    EXPECT_EQ(hud.m_fTimer, 0.0f);
    EXPECT_EQ(hud.m_TimerColour.red, HUD2Player::kColTime.red);

    CFont::DrawFonts();
    hud.m_bTimer = true;
    hud.DrawTimer();
    EXPECT_EQ(CFont::ms_nPrinted, 3) << "minutes, separator and seconds queued";
    CFont::DrawFonts();
    hud.SetVisibility(false);
}

// A portrait missing: the load fails and the clock is not drawn, though a
// game has switched it on.
TEST_F(TwoPlayerHud, AMissingPictureDrawsNothing) {
    Pictures({"timer_frame", "player_corwin"});
    HUD2Player hud;
    hud.SetVisibility(true);
    EXPECT_FALSE(hud.TexturesReady());
    hud.m_bTimer = true;
    CFont::DrawFonts();
    hud.DrawTimer();
    EXPECT_EQ(CFont::ms_nPrinted, 0);
    hud.SetVisibility(false);
    EXPECT_EQ(hud.TextureSlot(), -1);
}

}  // namespace
