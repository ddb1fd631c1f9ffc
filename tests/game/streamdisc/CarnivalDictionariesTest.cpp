// The carnival games' pictures as the sample disc holds them: every game
// finds each texture it names in its own dictionary, the two-player
// numerals and the box's backgrounds come with every game, and the
// completion screen's crest streams in; each dictionary goes with its game.
#include <gtest/gtest.h>

#include "game/minigames/Minigame.h"
#include "game/streaming/TxdStore.h"
#include "StreetView.h"

namespace {

class CarnivalDictionaries : public StreetView {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists)); }
    void TearDown() override {
        Minigame::Destroy(false);
        Minigame::UnloadCrest();
        StreetView::TearDown();
    }
};

TEST_F(CarnivalDictionaries, EachGameFindsEveryPictureItNames) {
    const struct {
        int number, textures;
        const char* dictionary;
    } games[] = {{Minigame::BALLTOSS, 4, "MG_ballt"},
                 {Minigame::DUNKTANK, 1, "MG_dunkt"},
                 {Minigame::SHOOT, 3, "MG_shgal"},
                 {Minigame::SHOOT_2P, 6, "MG_shgal"},
                 {Minigame::LAWNMOWING, 10, "PLawnM"}};
    for (const auto& g : games) {
        ASSERT_TRUE(Minigame::Create(g.number)) << g.number;
        const Minigame& game = *Minigame::ms_pCurMinigame;
        EXPECT_EQ(game.m_nTextureCount, g.textures) << g.dictionary;
        for (int i = 0; i < g.textures; ++i) EXPECT_NE(game.GameTexture(i), nullptr) << g.dictionary << " " << i;
        for (int i = 0; i < 7; ++i) EXPECT_NE(game.m_p2PTextures[i], nullptr) << "Hud2PMG " << i;
        EXPECT_NE(game.m_pInfoBackgrounds[0], nullptr);
        EXPECT_NE(game.m_pInfoBackgrounds[1], nullptr);
        const int slot = CTxdStore::FindTxdSlot(g.dictionary, false);
        ASSERT_GE(slot, 0) << g.dictionary;
        Minigame::Destroy(false);
        EXPECT_EQ(CTxdStore::GetDictionary(slot), nullptr) << g.dictionary << " goes with its game";
    }
    Minigame::LoadCrest();
    EXPECT_NE(Minigame::ms_pCrestTex, nullptr);
}

}  // namespace
