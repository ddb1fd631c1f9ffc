// The English and chemistry lessons as the sample disc holds them: each
// finds every picture it names in its own dictionary, and the stills of a
// chalkboard with words found and of a gesture icon sliding in.
#include <gtest/gtest.h>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/minigames/classes/ClassChem.h"
#include "game/minigames/classes/ClassEnglish.h"
#include "game/minigames/classes/MGEnglish2P.h"
#include "game/streaming/TxdStore.h"
#include "StreetView.h"

namespace {

// Draws the English and chemistry lessons inside the town scene that StreetView sets up.
// Minigame::Create makes a lesson and leaves it in Minigame::ms_pCurMinigame, where the tests
// reach it. A still then runs in a fixed order: start the lesson, close its dialog box, set its
// state by hand, draw it over a blanked frame and compare that with the stored picture. The timer,
// the fonts and the current lesson are global, so TearDown resets them before the street goes.
class LessonPictures : public StreetView {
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
    // Only creates the lesson. The test calls game.Start() itself, which leaves room for
    // SetGameType before it.
    template <class Game>
    Game& Start(int number) {
        EXPECT_TRUE(Minigame::Create(number));
        auto& game = *dynamic_cast<Game*>(Minigame::ms_pCurMinigame);
        return game;
    }
    static void CloseBox(Minigame& game) {
        game.m_Dialog.Answer(0);
        game.m_Dialog.GetDialogResponse();
        game.m_Dialog.m_bCountDownPending = false;
    }
    uint32_t m_nTimeMs = 0;
    // The lesson's frame alone over a dark screen.
    void DrawLesson(Minigame& game, const char* name) {
        DrawFrame("lesson_world");
        // Covers the whole 640 by 480 screen, so nothing of the street gets into the still.
        CSprite2d::DrawRect(CRect(0.0f, 0.0f, 640.0f, 480.0f), CRGBA(24, 28, 40, 255));
        CFont::InitPerFrame();
        game.Render2D();
        CFont::DrawFonts();
        rendertest::DumpEfbPicture(name);
    }
};

// Picks a word's letters from the row.
void Spell(wordpuzzle::LetterRow& row, const char16_t* word) {
    // One tile is picked for each letter: without the break, a single T would select every free T
    // in the row. A letter with no free tile is passed over silently, leaving the word short.
    for (; *word != 0; ++word) {
        for (int i = 0; i < row.count; ++i) {
            if (row.letters[i].available && row.letters[i].character == *word) {
                row.Select(i);
                break;
            }
        }
    }
}

TEST_F(LessonPictures, EachLessonFindsEveryPictureItNames) {
    const struct {
        int number, textures;
        const char* type;
        const char* dictionary;
    } lessons[] = {{Minigame::ENGLISH, 2, nullptr, "MG_English"},
                   {Minigame::ENGLISH_2P, 2, nullptr, "MG_English2P"},
                   {Minigame::CHEM, 22, "CHEM", "MG_Chem"},
                   {Minigame::CHEM, 4, "COWS", "MG_CowDance"}};
    for (const auto& l : lessons) {
        ASSERT_TRUE(Minigame::Create(l.number)) << l.dictionary;
        Minigame& game = *Minigame::ms_pCurMinigame;
        // Set before Start, because the type decides the pictures: the same lesson counts 22 as
        // CHEM and 4 as COWS.
        if (l.type != nullptr) dynamic_cast<ClassChem&>(game).SetGameType(l.type);
        game.Start();
        EXPECT_EQ(game.m_nTextureCount, l.textures) << l.dictionary;
        for (int i = 0; i < l.textures; ++i) EXPECT_NE(game.GameTexture(i), nullptr) << l.dictionary << " " << i;
        // The slot is looked up while the lesson lives, so that its dictionary can be checked
        // after Destroy.
        const int slot = CTxdStore::FindTxdSlot(l.dictionary, false);
        ASSERT_GE(slot, 0) << l.dictionary;
        Minigame::Destroy(false);
        EXPECT_EQ(CTxdStore::GetDictionary(slot), nullptr) << l.dictionary << " goes with its lesson";
    }
}

TEST_F(LessonPictures, TheChalkboardWithWordsFound) {
    base::SeedRandom(7);
    auto& english = Start<ClassEnglish>(Minigame::ENGLISH);
    english.Start();
    CloseBox(english);
    ASSERT_EQ(english.m_Lists.wordCount, 12) << "the disc's first level";
    for (const char16_t* word : {u"STAR", u"TEA", u"EAST"}) {
        Spell(english.m_Row, word);
        english.SubmitWord();
    }
    // Spelt but not submitted, so the still is drawn with this word's letters picked.
    Spell(english.m_Row, u"RAT");
    english.m_bHUD = true;
    english.m_fTimeLeft = 95.0f;
    // The letters in their places.
    for (int i = 0; i < 40; ++i) {
        CTimer::ms_fTimeStep = 1.0f;
        english.Render2D();
        CFont::DrawFonts();
    }
    // Time and pulse start are both pinned after the settling frames, so the pulse looks the same
    // on each run.
    CTimer::m_snTimeInMilliseconds = 1000;
    english.m_fPulseStart = 0.75f;
    DrawLesson(english, "lesson-english");
    ExpectStoredPicture("lesson-english");
}

TEST_F(LessonPictures, AGestureIconSlidesIn) {
    auto& chem = Start<ClassChem>(Minigame::CHEM);
    chem.SetGameType("CHEM");
    chem.Start();
    CloseBox(chem);
    chem.AddAction(0, ClassChem::kPause, 0.0f, 0.1f, false);
    chem.AddAction(0, 18, 0.0f, 2.0f, false);  // twist the remote left
    chem.AddAction(0, ClassChem::kEndMarker, 0.0f, 0.1f, false);
    chem.StartSeq(0);
    chem.m_bHUD = true;
    // A step of 1 is 20 ms, so 5 is a tenth of a second. The loop allows four such frames for the
    // 0.1 pause to give way to action 1, the gesture.
    CTimer::ms_fTimeStep = 5.0f;
    for (int i = 0; i < 4 && chem.m_aSeq[0].current == 0; ++i) {
        chem.Update();
        chem.Render2D();
    }
    ASSERT_EQ(chem.m_aSeq[0].current, 1);
    // One more step, so that the icon is caught on its way in.
    chem.Update();
    DrawLesson(chem, "lesson-chem");
    ExpectStoredPicture("lesson-chem");
}

}  // namespace
