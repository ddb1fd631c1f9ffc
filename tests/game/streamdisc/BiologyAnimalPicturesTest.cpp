// The perch, the pig, the pigeon, the rat and the turtle as the sample disc
// holds them: each finds every picture it names in its three dictionaries,
// and the stills of the pig's flaps pinned back, the turtle's close-up loop,
// the pigeon's two halves with one player finished, and two played to their
// stage at the points the stages lay out: a rat's opening cut half made and
// the pigeon's pebble over the dish come back from its swap.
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

// Plays one player's stages from the one he stands at up to `until`, each
// with the tool it wants at the points it lays out: every pin, the organ to
// find, the guide node by node, each grab carried to the dish or pulled
// open. `ops` names each stage's operation (Pin, Identify, Cut, Tweeze).
class PlayedTo : public BiologyAnimalPictures {
protected:
    static CVector2D DishIn(const ClassBiology& game, int player) {
        if (!game.TwoPlayers()) return CVector2D(220.0f, 80.0f);
        return CVector2D(player == 0 ? -275.0f : 275.0f, 165.0f);
    }
    static void Act(ClassBiology& game, int player, int operation, CVector2D at) {
        game.m_players[player].operation = operation;
        game.m_players[player].cursor = at;
        game.CheckAction(player);
    }
    // Cuts up to `segments` segments of the stage's guide from node 0 on,
    // on along the node numbers, back the other way from where a loop
    // started once the way on is cut.
    static void CutSegments(ClassBiology& game, int player, int segments) {
        ClassBiology::Player& rec = game.m_players[player];
        const int stage = rec.stage;
        const ClassBiology::Trace& t = rec.traces[0];
        Act(game, player, ClassBiology::kOpCut, t.nodes[0]);
        for (int k = 0; k < segments && rec.stage == stage; ++k) {
            const int at = t.currentNode, prev = game.GetPrevTraceNode(player, 0, at);
            const int to = t.cut[at] == 0 ? game.GetNextTraceNode(player, 0, at) : prev;
            Act(game, player, ClassBiology::kOpCut, t.nodes[to]);
        }
    }
    static void PlayTo(ClassBiology& game, int player, const char* ops, int until) {
        ClassBiology::Player& rec = game.m_players[player];
        while (rec.stage < until) {
            const int stage = rec.stage;
            switch (ops[stage]) {
                case 'P':
                    for (int i = 0, n = rec.pinCount; i < n && rec.stage == stage; ++i)
                        Act(game, player, ClassBiology::kOpPin, rec.pinPoints[i]);
                    break;
                case 'I': Act(game, player, ClassBiology::kOpIdentify, rec.identifyPoints[0]); break;
                case 'C': CutSegments(game, player, ClassBiology::kNodes); break;
                default:
                    for (int i = 0, n = rec.tweezeCount; i < n && rec.stage == stage; ++i) {
                        const ClassBiology::TweezeTarget& t = rec.tweezes[i];
                        Act(game, player, ClassBiology::kOpTweeze, t.point);
                        if (t.direction == ClassBiology::kCarry) {
                            Act(game, player, ClassBiology::kOpTweeze, DishIn(game, player));
                        } else {
                            rec.pullDirection = t.direction;  // pulled its way twice: half, then open
                            game.CheckAction(player);
                            game.CheckAction(player);
                        }
                    }
                    break;
            }
            ASSERT_NE(rec.stage, stage) << "stuck at stage " << stage;
        }
    }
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

TEST_F(PlayedTo, ARatsOpeningCutHalfMade) {
    ClassBiology& game = Lesson(ClassBiology::kRat, 0);
    ClassBiology::Player& rec = game.m_players[0];
    ASSERT_NO_FATAL_FAILURE(PlayTo(game, 0, "PCCCTPICTICTICTICT", 1));
    EXPECT_EQ(rec.pinCount, 0);  // the board's pins are cleared once all are in
    ASSERT_EQ(rec.traceCount, 1);
    const int half = rec.traces[0].nodeCount / 2;
    CutSegments(game, 0, half);
    // Stopped between two nodes: the made part of the line is drawn, the
    // rest still dotted.
    int cut = 0;
    for (int n = 0; n < rec.traces[0].nodeCount; ++n) cut += rec.traces[0].cut[n];
    EXPECT_EQ(cut, half);
    EXPECT_EQ(rec.stage, 1);
    rec.tool = ClassBiology::kToolScalpel;
    rec.cursor = rec.traces[0].nodes[half];
    DrawLesson(game, "bio-rat-cut");
    ExpectStoredPicture("bio-rat-cut");
}

TEST_F(PlayedTo, ThePigeonsPebbleOverTheDishAfterTheSwap) {
    ClassBiology& game = Lesson(ClassBiology::kPigeon, 0);
    ClassBiology::Player& rec = game.m_players[0];
    ASSERT_NO_FATAL_FAILURE(PlayTo(game, 0, "PCCCTPICTICTICTTT", 15));
    // Pebble a went in and the dish was sent out: it comes back empty.
    EXPECT_EQ(rec.dishSwap, 1);
    EXPECT_EQ(rec.dishTexture, 17);
    const CVector2D in = DishIn(game, 0);
    CTimer::ms_fTimeStep = 1.0f;  // frames of the full rate: the dish moves 0.3 of its way each
    auto away = [&] { return rec.dishSwap != 0 || ClassBiology::DistanceBetweenPoints(rec.dishPos, in) > 0.5f; };
    for (int frame = 0; frame < 120 && away(); ++frame) game.UpdateDish();
    EXPECT_EQ(rec.dishSwap, 0);
    EXPECT_EQ(rec.dishIn, 1);
    EXPECT_EQ(rec.dishFull, 0);
    EXPECT_LT(ClassBiology::DistanceBetweenPoints(rec.dishPos, in), 0.5f);
    // Pebble b lifted and held over it; pebble c still lies in the gizzard.
    Act(game, 0, ClassBiology::kOpTweeze, rec.tweezes[0].point);
    ASSERT_EQ(rec.holding, 1);
    EXPECT_EQ(rec.tweezes[0].dishTexture, 18);
    rec.tool = ClassBiology::kToolForceps;
    rec.cursor = in + CVector2D(-6.0f, -10.0f);
    DrawLesson(game, "bio-pigeon-pebble");
    ExpectStoredPicture("bio-pigeon-pebble");
}

}  // namespace bio_animal_pictures_test
