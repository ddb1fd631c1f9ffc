// The art lessons as the sample disc holds them: each game finds every
// sprite and its picture set, and the stills of the instructions page, of a
// capture showing the painting beside a power-up's label, and of the two
// pencils' areas on the two-player canvas.
#include <gtest/gtest.h>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/minigames/classes/ClassArt.h"
#include "game/minigames/classes/MGArt2P.h"
#include "support/PadPress.h"
#include "StreetView.h"

namespace {

// Plays the two art lesson games on the sample disc's data and compares stills of them with stored
// pictures. Make() creates a game, which Minigame keeps as its current one, and the tests bring it
// to the wanted state with Update(), Press() and moves made directly on its deck. DrawGame() then
// draws and dumps the frame that ExpectStoredPicture() checks. Time, random seed, pad and fonts
// are shared with other scenes, so TearDown() restores or remakes them after destroying the game
// and before the street goes.
class ArtLessonPicture : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        CFont::Initialize();
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
        m_nTimeMs = CTimer::m_snTimeInMilliseconds;
        m_nSeed = base::sRandomSeed;
        CTimer::ms_fTimeStep = 1.0f;
        padpress::ReleasePad0();
    }
    void TearDown() override {
        Minigame::Destroy(false);
        padpress::ReleasePad0();
        // The pad made new: the released remote left it counting down its
        // missing-controller message, which pauses the next scene's sound.
        *CPads::GetPad(0) = Pad();
        CTimer::m_snTimeInMilliseconds = m_nTimeMs;
        CTimer::ms_fTimeStep = 1.0f;
        base::sRandomSeed = m_nSeed;
        CFont::DrawFonts();
        CFont::Shutdown();
        StreetView::TearDown();
    }
    // EXPECT_TRUE is used because gtest's ASSERT macros cannot return from a function that has a
    // result. The reference is borrowed: Minigame::Destroy() in TearDown() ends the game's life,
    // so no test deletes it.
    template <class Game>
    Game& Make(int number) {
        EXPECT_TRUE(Minigame::Create(number));
        return *dynamic_cast<Game*>(Minigame::ms_pCurMinigame);
    }
    // The button is down for exactly one Update(), and the pad is released before the local script
    // player goes out of scope.
    static void Press(Minigame& game) {
        remote::ScriptPlayer pad;
        padpress::PressOnPad0(pad, "A");
        game.Update();
        padpress::ReleasePad0();
    }
    // Zeroes the initial periods of enemy kinds 0 to 7 and power-up kinds 0 to 3. Both callers do
    // this before Start().
    static void Quiet(ArtLesson& game) {
        for (int t = 0; t < 8; ++t) game.SetEnemyInitialPeriod(t, 0.0f);
        for (int t = 0; t < 4; ++t) game.SetPowerUpInitialPeriod(t, 0.0f);
    }
    // Makes count single moves for pencil p straight on the deck, without a game update between
    // them. The one-player test leaves p at 0.
    static void Move(art::Deck& deck, art::AxisMoveDirection d, int count, unsigned short p = 0) {
        for (int i = 0; i < count; ++i) deck.MovePlayer(d, p);
    }
    // The game's frame alone over a dark screen.
    void DrawGame(Minigame& game, const char* name) {
        DrawFrame("art_world");
        // Covers the whole 640 by 480 screen, so the street behind does not show in the still.
        CSprite2d::DrawRect(CRect(0.0f, 0.0f, 640.0f, 480.0f), CRGBA(24, 28, 40, 255));
        CFont::InitPerFrame();
        game.Render2D();
        // Comes before the dump, so that what the fonts draw is in the picture too.
        CFont::DrawFonts();
        rendertest::DumpEfbPicture(name);
    }
    uint32_t m_nTimeMs = 0;
    int32_t m_nSeed = 0;
};

TEST_F(ArtLessonPicture, EachGameFindsEverySpriteAndItsPictureSet) {
    const struct {
        int number, textures, pictures;
    } games[] = {{Minigame::ART, MGClassArt::kTextures, 2}, {Minigame::ART_2P, MGArt2P::kTextures, 3}};
    for (const auto& g : games) {
        ASSERT_TRUE(Minigame::Create(g.number));
        // A cast to a reference throws if the game is of another type, so a wrong game cannot pass
        // unnoticed.
        auto& game = dynamic_cast<ArtLesson&>(*Minigame::ms_pCurMinigame);
        game.Start();
        EXPECT_EQ(game.m_nTextureCount, g.textures);
        for (int i = 0; i < g.textures; ++i) EXPECT_NE(game.GameTexture(i), nullptr) << g.number << " " << i;
        for (int i = 0; i < g.pictures; ++i) EXPECT_NE(game.Picture(i), nullptr) << g.number << " picture " << i;
        // Each game is destroyed before the next is created. TearDown() calls Destroy() once more,
        // when no game is left.
        Minigame::Destroy(false);
    }
}

TEST_F(ArtLessonPicture, TheInstructionsPage) {
    auto& game = Make<MGClassArt>(Minigame::ART);
    game.Start();
    game.m_bHUD = true;
    game.Update();
    ASSERT_EQ(game.State(), MGClassArt::STATE_INSTRUCTIONS);
    DrawGame(game, "art_instructions");
    ExpectStoredPicture("art-instructions");
}

TEST_F(ArtLessonPicture, ACaptureShowsThePaintingBesideAPowerUpsLabel) {
    auto& game = Make<MGClassArt>(Minigame::ART);
    Quiet(game);
    // The pickup is described before Start(), at the top border and heading right, so that it
    // meets the pencil without the pencil having to move.
    art::PreInstanceObjectInfo boost;
    boost.isEnemy = false;
    boost.kind = art::POWERUP_SPEED_BOOST;
    boost.SetCorner(21, 0);
    boost.direction = art::AXIS_RIGHT;
    game.PreInstanceGameObject(boost);
    game.Start();
    game.m_bHUD = true;
    game.Update();
    // Play takes two presses: one on the instructions page, and one after the state counter has
    // reached kLifeWaitTicks.
    Press(game);
    while (game.StateCounter() < MGClassArt::kLifeWaitTicks) game.Update();
    Press(game);
    ASSERT_EQ(game.State(), MGClassArt::STATE_PLAYING);
    // The pickup runs along the top border into the waiting pencil.
    for (int i = 0; i < 60 && game.Labels().empty(); ++i) game.Update();
    ASSERT_EQ(game.Labels().size(), 1u) << "the speed boost was collected";
    art::Deck& deck = *game.GetDeck();
    // The line runs from the top border down across the canvas and cuts it into equal halves,
    // hence the tie.
    Move(deck, art::AXIS_DOWN, 50);
    EXPECT_EQ(deck.GetExposedArea(), 50u) << "the right half, the smaller side on a tie";
    // The deck was moved outside Update(), so the player object resets its position before the
    // game runs on.
    game.GetPlayer()->ResetPosition();
    for (int i = 0; i < 40; ++i) game.Update();
    ASSERT_EQ(game.State(), MGClassArt::STATE_PLAYING);
    DrawGame(game, "art_capture_label");
    ExpectStoredPicture("art-capture-label");
}

TEST_F(ArtLessonPicture, TheTwoPencilsAreasOnTheTwoPlayerCanvas) {
    // Seeded before the game is made, so that its random draws are the same on each run and the
    // still can match.
    base::sRandomSeed = 4242;
    auto& game = Make<MGArt2P>(Minigame::ART_2P);
    Quiet(game);
    game.Start();
    game.m_bHUD = true;
    while (game.State() == MGArt2P::STATE_INTRO) game.Update();
    Press(game);
    game.Update();
    // The countdown is switched off by hand instead of being played out, ahead of the moves and
    // the last updates.
    game.m_bCountDown = false;
    ASSERT_EQ(game.State(), MGArt2P::STATE_PLAYING);
    art::Deck& deck = *game.GetDeck();
    // Pencil 0 goes 30 right and 50 down. Pencil 1 goes 50 left, 20 up and 30 right, ending 20
    // left of and 20 above its start. The checks only ask that each owns something; the stored
    // picture holds the exact shapes.
    Move(deck, art::AXIS_RIGHT, 30, 0);
    Move(deck, art::AXIS_DOWN, 50, 0);
    Move(deck, art::AXIS_LEFT, 50, 1);
    Move(deck, art::AXIS_UP, 20, 1);
    Move(deck, art::AXIS_RIGHT, 30, 1);
    ASSERT_GT(deck.GetPercentageCellsOwned(0), 0u);
    ASSERT_GT(deck.GetPercentageCellsOwned(1), 0u);
    for (unsigned short p = 0; p < 2; ++p) game.GetPlayer(p)->ResetPosition();
    for (int i = 0; i < 4; ++i) game.Update();
    DrawGame(game, "art_two_player");
    ExpectStoredPicture("art-two-player");
}

}  // namespace
