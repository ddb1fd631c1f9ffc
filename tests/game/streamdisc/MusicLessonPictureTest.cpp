// The two-player music lesson as the sample disc holds it, over the
// street: its two action sets, its pictures and texts; the markers in
// flight on both tracks with the first player's verdict, and, after a tie,
// the same tracks replayed under the sudden-death line.
#include <gtest/gtest.h>

#include <vector>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "game/audio/MusicPlayer.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/classes/ClassMusic.h"
#include "StreetView.h"

namespace {

class MatchDouble : public IMinigameLinks {
public:
    void MatchWon(int player) override { winners.push_back(player); }
    std::vector<int> winners;
};

const CVector kLessonEye(-80.0f, -400.0f, 3.0f);
const CVector kLessonAt(-90.0f, -395.0f, 1.0f);

class MusicLessonPicture : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        SetMinigameLinks(&links);
        CHud::Initialize();
        Look(kLessonEye, kLessonAt);
        CFont::Initialize();
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
        CTimer::ms_fTimeStep = 1.0f;
    }
    void TearDown() override {
        if (Minigame::ms_pCurMinigame != nullptr && Minigame::ms_pCurMinigame->m_Dialog.IsOpen()) {
            Minigame::ms_pCurMinigame->m_Dialog.Answer(0);
            Minigame::ms_pCurMinigame->m_Dialog.GetDialogResponse();
        }
        Minigame::Destroy(false);
        for (int p = 0; p < 2; ++p) {
            CPads::GetPad(p)->GetRemoteMotion().WaitForMove(0);
            CPads::GetPad(p)->GetNunchukMotion().WaitForMove(0);
        }
        SetMinigameLinks(nullptr);
        MusicPlayer::InitPlayers();
        CFont::DrawFonts();
        // The fonts' pictures go with the level's dictionaries.
        CFont::Shutdown();
        StreetView::TearDown();
    }
    // A frame with the song playing: both players move as a marker of
    // theirs enters its perfect window.
    void Frame() {
        CTimer::ms_fTimeStep = 1.0f;
        lesson->m_bMusicReady = lesson->m_bMusicStarted = true;
        for (int seq = 0; seq < 2; ++seq) {
            const ClassMusic::ActionSet& s = lesson->m_aSets[seq];
            if (s.current < s.count && s.states[s.current].state == ClassMusic::kInPerfect) {
                CPads::GetPad(seq)->GetNunchukMotion().OnSuccessfulMove();
                CPads::GetPad(seq)->GetRemoteMotion().OnSuccessfulMove();
            }
        }
        lesson->Update();
        CFont::InitPerFrame();
        lesson->Render2D();
        CFont::DrawFonts();
        CTimer::m_snTimeInMilliseconds += 20;
    }
    // Plays on to the song time given, then draws that frame over the street.
    void PlayTo(float songTime, const char* dump) {
        while (lesson->m_fSongTime + 0.02f < songTime && lesson->m_bRunning) Frame();
        DrawFrame(dump);
        Frame();
    }

    MatchDouble links;
    ClassMusic* lesson = nullptr;
};

TEST_F(MusicLessonPicture, MarkersOnBothTracksAndTheSuddenDeathReplay) {
    ASSERT_TRUE(Minigame::Create(Minigame::MUSIC));
    lesson = dynamic_cast<ClassMusic*>(Minigame::ms_pCurMinigame);
    ASSERT_NE(lesson, nullptr);
    ASSERT_TRUE(lesson->SetNumberofPlayers(2));
    ASSERT_TRUE(lesson->LoadActionSet(0, "ClassReel1"));
    ASSERT_TRUE(lesson->LoadActionSet(1, "ClassReel2"));
    EXPECT_EQ(lesson->m_aSets[0].fileCount, 16);
    lesson->Start();
    for (int slot = 0; slot < ClassMusic::kMarkerTextures; ++slot) {
        EXPECT_NE(lesson->GameTexture(slot), nullptr) << "MG_Music " << slot;
    }
    ASSERT_TRUE(lesson->m_Dialog.IsOpen());
    lesson->m_Dialog.Answer(2);
    lesson->Update();
    lesson->m_Dialog.m_bCountDownPending = false;
    ASSERT_TRUE(lesson->StartSeq(1));
    lesson->m_bHUD = true;

    PlayTo(6.1f, "music_markers_world");
    EXPECT_GT(lesson->m_aSets[0].score, 0.0f);
    ExpectStoredPicture("music-markers");

    // Both perfect throughout: level at the end, the tracks replayed.
    for (int i = 0; i < 2000 && !lesson->m_bSuddenDeath; ++i) Frame();
    ASSERT_TRUE(lesson->m_bSuddenDeath);
    EXPECT_FALSE(lesson->m_bEnding);
    PlayTo(4.3f, "music_sudden_death_world");
    ExpectStoredPicture("music-suddendeath");
}

}  // namespace
