// The skill games' pictures as the sample disc holds them: each game finds
// every texture it names in its own dictionary once it starts, draws with
// them, and the dictionary goes when the game is over.
#include <gtest/gtest.h>

#include "game/minigames/MGKeepUps.h"
#include "game/minigames/Minigame.h"
#include "game/streaming/TxdStore.h"
#include "StreetView.h"

namespace {

class SkillGameDictionaries : public StreetView {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists)); }
    void TearDown() override {
        Minigame::Destroy(false);
        StreetView::TearDown();
    }
};

TEST_F(SkillGameDictionaries, EachGameFindsEveryPictureItNames) {
    const struct {
        int number, textures;
        const char* dictionary;
    } games[] = {{Minigame::KEEPUPS, 9, "MG_KpUps"},
                 {Minigame::LOCK, 4, "MG_Lock"},
                 {Minigame::DARTS, 4, "MG_Darts"},
                 {Minigame::SOCCERP, 1, "soccer"}};
    for (const auto& g : games) {
        ASSERT_TRUE(Minigame::Create(g.number)) << g.number;
        Minigame& game = *Minigame::ms_pCurMinigame;
        game.Start();
        EXPECT_EQ(game.m_nTextureCount, g.textures) << g.dictionary;
        for (int i = 0; i < g.textures; ++i) EXPECT_NE(game.GameTexture(i), nullptr) << g.dictionary << " " << i;
        const int slot = CTxdStore::FindTxdSlot(g.dictionary, false);
        ASSERT_GE(slot, 0) << g.dictionary;
        // A few frames drawn with the pictures (keep-ups with a prompt up).
        if (auto* keepUps = dynamic_cast<MGKeepUps*>(&game)) {
            keepUps->AddAction(0, MGKeepUps::kRest, 0.0f, 1.0f);
            keepUps->StartSeq(0);
        }
        game.m_bHUD = true;
        for (int frame = 0; frame < 3; ++frame) {
            game.Update();
            game.Render2D();
        }
        game.End();
        Minigame::Destroy(false);
        EXPECT_EQ(CTxdStore::GetDictionary(slot), nullptr) << g.dictionary << " goes with its game";
    }
}

}  // namespace
