// The maths lesson as the sample disc holds it: every picture of its four
// dictionaries found, its question titles read, and the stills of a
// one-player equation with an answer under the cursor and of a two-player
// counting question with a crossed-out answer and a score flying (its
// title, wider than the room left of the answers, drawn smaller so that it
// stays on the screen).
#include <gtest/gtest.h>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/classes/ClassMath.h"
#include "game/streaming/TxdStore.h"
#include "StreetView.h"

namespace {

class MathLessonPicture : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        SetMinigameLinks(&links);
        CHud::Initialize();
        CFont::Initialize();
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
        m_nTimeMs = CTimer::m_snTimeInMilliseconds;
        CTimer::ms_fTimeStep = 1.0f;
    }
    void TearDown() override {
        Minigame::Destroy(false);
        SetMinigameLinks(nullptr);
        CTimer::m_snTimeInMilliseconds = m_nTimeMs;
        CTimer::ms_fTimeStep = 1.0f;
        CFont::DrawFonts();
        CFont::Shutdown();
        StreetView::TearDown();
    }
    ClassMath& Make(int gameType) {
        EXPECT_TRUE(Minigame::Create(Minigame::MATH));
        auto& game = *dynamic_cast<ClassMath*>(Minigame::ms_pCurMinigame);
        game.SetGameType(gameType);
        game.Start();
        game.m_Dialog.Answer(0);
        game.m_Dialog.GetDialogResponse();
        game.m_Dialog.m_bCountDownPending = false;
        game.m_bHUD = true;
        return game;
    }
    // The lesson's frame alone over a dark screen.
    void DrawLesson(ClassMath& game, const char* name) {
        DrawFrame("lesson_world");
        CSprite2d::DrawRect(CRect(0.0f, 0.0f, 640.0f, 480.0f), CRGBA(24, 28, 40, 255));
        CFont::InitPerFrame();
        game.Render2D();
        CFont::DrawFonts();
        rendertest::DumpEfbPicture(name);
    }
    IMinigameLinks links;
    uint32_t m_nTimeMs = 0;
};

TEST_F(MathLessonPicture, EveryPictureAndTitleIsOnTheDisc) {
    for (int type : {ClassMath::kOnePlayer, ClassMath::kTwoPlayers}) {
        auto& game = Make(type);
        for (int slot = 0; slot < ClassMath::kTextures; ++slot) EXPECT_NE(game.GameTexture(slot), nullptr) << slot;
        EXPECT_EQ(game.m_nTitles, 12);
        for (int k = 0; k < game.m_nTitles; ++k) EXPECT_NE(game.m_aTitles[k][0], 0) << k;
        const int slot = CTxdStore::FindTxdSlot("MG_Math2", false);
        ASSERT_GE(slot, 0);
        Minigame::Destroy(false);
        EXPECT_EQ(CTxdStore::GetDictionary(slot), nullptr) << "the pictures go with the lesson";
    }
}

TEST_F(MathLessonPicture, AnEquationWithAnAnswerUnderTheCursor) {
    auto& game = Make(ClassMath::kOnePlayer);
    game.SetNumQuestions(5);
    game.SetScoreMessage(40.0f, "MGMA_SEL");
    const char* labels[] = {"18", "19", "20", "21"};
    game.SetEquation("12 + 7 = ?", 4, 1, labels);
    game.m_anScore[0] = 2;
    game.m_fTimeLeft = 75.0f;
    game.m_aCursor[0] = CVector2D(game.m_afAnswerX[1] - 5.0f, game.m_afAnswerY[1] + 40.0f);
    game.m_anHovered[0] = game.AnswerAt(game.m_aCursor[0]);
    ASSERT_EQ(game.m_anHovered[0], 1);
    DrawLesson(game, "lesson-math");
    ExpectStoredPicture("lesson-math");
}

TEST_F(MathLessonPicture, TwoPlayersCountingSquaresWithAWrongPickAndAScoreFlying) {
    base::SeedRandom(11);
    auto& game = Make(ClassMath::kTwoPlayers);
    const char* labels[] = {"5", "6", "7"};
    game.SetShapes(ClassMath::kSquares, 6, 3, 1, labels);
    game.m_anScore[1] = 100;
    game.m_aCursor[0] = CVector2D(game.m_afAnswerX[2] - 5.0f, game.m_afAnswerY[2] + 40.0f);
    game.m_aCursor[1] = CVector2D(game.m_afAnswerX[1] - 5.0f, game.m_afAnswerY[1] + 40.0f);
    game.AnswerCheck(0);
    game.AnswerCheck(1);
    ASSERT_EQ(game.m_nLabels, 1);
    game.m_aCursor[0] = CVector2D(-60.0f, 20.0f);
    game.m_fTimeLeft = 42.0f;
    // A frame of no time: the display's clock shows the lesson's.
    CTimer::ms_fTimeStep = 0.0f;
    game.UpdateTimer();
    CTimer::ms_fTimeStep = 1.0f;
    DrawLesson(game, "lesson-math-2p");
    ExpectStoredPicture("lesson-math-2p");
}

}  // namespace
