// The perch, the pig, the pigeon, the rat and the turtle as the sample disc
// holds them: each finds every picture it names in its three dictionaries,
// and the stills of the pig's flaps pinned back, the turtle's close-up loop
// and the pigeon's two halves with one player finished.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/minigames/classes/ClassBiology.h"
#include "game/streaming/TxdStore.h"
#include "StreetView.h"

namespace bio_animal_pictures_test {

class BiologyAnimalPictures : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        CFont::Initialize();
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
        m_nTimeMs = CTimer::m_snTimeInMilliseconds;
        CTimer::ms_fTimeStep = 1.0f;
    }
    void TearDown() override {
        Minigame::Destroy(false);
        CTimer::m_snTimeInMilliseconds = m_nTimeMs;
        CTimer::ms_fTimeStep = 1.0f;
        CFont::DrawFonts();
        CFont::Shutdown();
        StreetView::TearDown();
    }
    static ClassBiology& Lesson(int animal, int type) {
        EXPECT_TRUE(Minigame::Create(Minigame::BIOLOGY));
        auto& game = *dynamic_cast<ClassBiology*>(Minigame::ms_pCurMinigame);
        game.SetGameType(type);
        game.SetAnimal(animal);
        game.Start();
        game.m_Dialog.Answer(0);
        game.m_Dialog.GetDialogResponse();
        game.m_Dialog.m_bCountDownPending = false;
        game.m_bCountDown = false;
        game.m_bHUD = true;
        game.m_fTimeLeft = 95.0f;
        return game;
    }
    // A later stage as the checks before it leave the record: what they
    // used is cleared.
    static void Stage(ClassBiology& game, int player, int stage) {
        ClassBiology::Player& rec = game.m_players[player];
        rec.traceCount = rec.tweezeCount = rec.identifyCount = 0;
        rec.stage = stage;
        game.SetupStage(player);
    }
    void DrawLesson(ClassBiology& game, const char* name) {
        DrawFrame("lesson_world");
        CSprite2d::DrawRect(CRect(0.0f, 0.0f, 640.0f, 480.0f), CRGBA(24, 28, 40, 255));
        CFont::InitPerFrame();
        // The two-player panel is the town's, there only when the town has
        // built its HUD: the stills are the lesson's own drawing. The lesson
        // keeps its panel to close it.
        HUDComponent* hud = game.m_pHudElement;
        game.m_pHudElement = nullptr;
        game.Render2D();
        game.m_pHudElement = hud;
        CFont::DrawFonts();
        rendertest::DumpEfbPicture(name);
    }
    uint32_t m_nTimeMs = 0;
};

TEST_F(BiologyAnimalPictures, EachAnimalFindsEveryPictureItNames) {
    const struct {
        int animal, textures;
        const char* first;
    } animals[] = {{ClassBiology::kPerch, 10, "MG_BioPerch1"},
                   {ClassBiology::kPig, 19, "MG_BioPig1"},
                   {ClassBiology::kPigeon, 20, "MG_BioPigeon1"},
                   {ClassBiology::kRat, 17, "MG_BioRat1"},
                   {ClassBiology::kTurtle, 11, "MG_BioTurtle1"}};
    for (const auto& a : animals) {
        SCOPED_TRACE(a.first);
        ClassBiology& game = Lesson(a.animal, 0);
        EXPECT_EQ(game.m_nTextureCount, a.textures);
        for (int i = 0; i < a.textures; ++i) EXPECT_NE(game.GameTexture(i), nullptr) << i;
        EXPECT_GE(CTxdStore::FindTxdSlot(a.first, false), 0);
        Minigame::Destroy(false);
    }
}

TEST_F(BiologyAnimalPictures, ThePigsFlapsPinnedBack) {
    ClassBiology& game = Lesson(ClassBiology::kPig, 0);
    Stage(game, 0, 11);
    game.m_players[0].pinned[0] = game.m_players[0].pinned[1] = 1;
    Stage(game, 0, 12);
    game.m_players[0].cursor = CVector2D(-1.0f, -72.0f);
    game.m_players[0].tool = ClassBiology::kToolMagnifier;
    DrawLesson(game, "bio-pig-pinned");
    ExpectStoredPicture("bio-pig-pinned");
}

TEST_F(BiologyAnimalPictures, TheTurtlesCloseUpLoop) {
    ClassBiology& game = Lesson(ClassBiology::kTurtle, 0);
    Stage(game, 0, 7);
    game.m_players[0].cursor = game.m_players[0].traces[0].nodes[0];
    game.m_players[0].tool = ClassBiology::kToolScalpel;
    DrawLesson(game, "bio-turtle-loop");
    ExpectStoredPicture("bio-turtle-loop");
}

TEST_F(BiologyAnimalPictures, ThePigeonsHalvesWithOnePlayerFinished) {
    ClassBiology& game = Lesson(ClassBiology::kPigeon, 1);
    Stage(game, 0, 16);
    game.m_players[0].tweezeCount = 0;  // the last pebble is in the dish
    game.FinishDissection(0);
    Stage(game, 1, 14);
    game.m_players[1].dishIn = 1;
    game.m_players[1].dishPos = CVector2D(275.0f, 165.0f);
    game.m_players[1].dishFull = 1;
    game.m_players[1].dishTexture = 18;
    DrawLesson(game, "bio-pigeon-2p");
    ExpectStoredPicture("bio-pigeon-2p");
}

}  // namespace bio_animal_pictures_test
