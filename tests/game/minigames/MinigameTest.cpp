// The minigame framework: the factory and the current game, the completion
// and grade screens' timing, the two-player count-down and the clock's
// sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/MusicPlayer.h"
#include "game/core/GameTime.h"
#include "game/core/Pools.h"
#include "game/hud/TextManager.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/MinigameLinks.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace {

// The class grades the screens read, and what the links were told.
class LinksDouble : public IMinigameLinks {
public:
    int ClassGrade(int) override { return grade; }
    void SetClassFailed(int classId, bool failed) override { this->failed.push_back(failed); }
    void RestoreWorld() override { ++restores; }
    int grade = 0;
    std::vector<bool> failed;
    int restores = 0;
};

class ClockDouble : public IGameTime {
public:
    int ClockHours() const override { return hours; }
    int ClockMinutes() const override { return minutes; }
    void SetClock(int h, int m) override { set = {h, m}; }
    int hours = 0, minutes = 0;
    std::pair<int, int> set{-1, -1};
};

// A game that counts its ends and its going.
struct CountingGame : Minigame {
    void End() override {
        ++*ends;
        Minigame::End();
    }
    ~CountingGame() override { ++*gone; }
    int* ends;
    int* gone;
};

class MinigameFramework : public ::testing::Test {
protected:
    void SetUp() override {
        SetMinigameLinks(&links);
        CTimer::ms_fTimeStep = 1.0f;  // a fiftieth of a second a frame
        // A two-player ending left its success sting queued: with no sound
        // it never plays out, and the completion screen waits for it.
        MusicPlayer::InitPlayers();
        Minigame::Initialize();
    }
    void TearDown() override {
        Minigame::Destroy(false);
        Minigame::ResetCompletion();
        Minigame::ms_bShowingGrades = false;
        SetMinigameLinks(nullptr);
        SetGameTime(nullptr);
    }
    // Frames of the completion screen for so many seconds.
    static void Run(float seconds) {
        for (int i = 0; i < int(seconds * 50.0f + 0.5f); ++i) Minigame::DrawCompletion();
    }
    LinksDouble links;
};

TEST_F(MinigameFramework, TheFactoryMakesEachNumbersGameWithItsCategoryAndName) {
    const struct {
        int number, category, name;
    } cases[] = {{1, 1, 1},   {2, 4, 2},   {7, 1, 7},   {8, 2, 8},   {9, 2, 9},   {12, 3, 12}, {14, 2, 14},
                 {15, 4, 15}, {17, 2, 17}, {18, 2, 17}, {19, 4, 19}, {20, 1, 20}, {21, 1, 7},  {22, 1, 22}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Minigame::Create(c.number)) << c.number;
        EXPECT_EQ(Minigame::CurrentType(), c.category) << c.number;
        EXPECT_EQ(Minigame::CurrentName(), c.name) << c.number;
        EXPECT_FALSE(Minigame::IsActive()) << "made inactive";
    }
    Minigame* before = Minigame::ms_pCurMinigame;
    for (int number : {0, 23, -1}) {
        EXPECT_FALSE(Minigame::Create(number));
        EXPECT_EQ(Minigame::ms_pCurMinigame, before) << "the current game stays";
    }
}

TEST_F(MinigameFramework, ANewGameOrDestroyEndsTheCurrentOneOnlyWhenActive) {
    int ends = 0, gone = 0;
    auto* active = new CountingGame;
    active->ends = &ends, active->gone = &gone;
    active->m_bRunning = true;
    Minigame::ms_pCurMinigame = active;
    ASSERT_TRUE(Minigame::Create(Minigame::STRIKER));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(gone, 1) << "the game current before is destroyed, not leaked";

    auto* idle = new CountingGame;
    idle->ends = &ends, idle->gone = &gone;
    Minigame::Destroy(false);
    Minigame::ms_pCurMinigame = idle;
    Minigame::Destroy(true);
    EXPECT_EQ(ends, 1) << "an inactive game is not ended";
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(Minigame::ms_pCurMinigame, nullptr);
    EXPECT_EQ(links.restores, 1);
    Minigame::Destroy(true);
    EXPECT_EQ(links.restores, 2) << "the world is given back with no game too";
}

TEST_F(MinigameFramework, ElapsedGameTimeAddsToTheClockInEightBits) {
    ClockDouble clock;
    clock.hours = 250, clock.minutes = 50;
    SetGameTime(&clock);
    Minigame::SetElapsedGameTime(10, 20);
    EXPECT_EQ(clock.set, std::make_pair(4, 70)) << "minutes past 59 are the clock's business";
}

TEST_F(MinigameFramework, CompletionScreensShowFadeAndHold) {
    // A pass shows 1.5 s at full strength, then fades over 0.5 s.
    Minigame::SetCompletion("M_PASS", true, 0.0f, nullptr, nullptr, 0);
    Run(1.4f);
    EXPECT_TRUE(Minigame::IsShowingCompletion());
    EXPECT_FALSE(Minigame::IsFadingCompletion());
    Run(0.2f);
    EXPECT_TRUE(Minigame::IsFadingCompletion());
    Run(0.5f);
    EXPECT_FALSE(Minigame::IsShowingCompletion());

    // A fail fades over its whole two seconds.
    Minigame::SetCompletion("M_FAIL", false, 0.0f, nullptr, nullptr, 0);
    Run(0.1f);
    EXPECT_TRUE(Minigame::IsFadingCompletion());

    // A held screen waits at the start of its fade until released.
    Minigame::SetCompletion("M_PASS", true, 0.0f, nullptr, nullptr, 0);
    Minigame::ms_bHoldCompletion = true;
    Run(10.0f);
    EXPECT_FLOAT_EQ(Minigame::ms_fShowCompletionTime, 0.5f);
    Minigame::ms_bHoldCompletion = false;
    Run(0.6f);
    EXPECT_FALSE(Minigame::IsShowingCompletion());

    // Three extra messages hold it about six seconds, the newest first.
    Minigame::SetCompletion("M_PASS", true, 0.0f, nullptr, nullptr, 0);
    for (const char* key : {"MSG_A", "MSG_B", "MSG_C"}) Minigame::AddCompletionMsg(key, 2);
    for (const char* key : {"MSG_D", "MSG_E", "MSG_F"}) Minigame::AddCompletionMsg(key, 9);
    EXPECT_EQ(Minigame::ms_nCompletionMsgAdds, 5) << "a sixth message is dropped";
    EXPECT_EQ(Minigame::ms_iCompletionMsgCol[4], 0) << "an unknown colour index shows the first colour";
    Minigame::ms_nCompletionMsgAdds = 3;
    Run(5.5f);
    EXPECT_TRUE(Minigame::IsShowingCompletion());
    Run(1.6f);
    EXPECT_FALSE(Minigame::IsShowingCompletion());
}

TEST_F(MinigameFramework, MoneyIsPaidAtOnceNeverBelowNothingAndShownInDollarsAndCents) {
    CPools::Initialise();
    CPed& player = *new CPed;
    CPed* saved = CWorld::Player.m_pPed;
    CWorld::Player.m_pPed = &player;
    // The sample texts: the amount's size in dollars and cents, signed.
    TextManager::AddText("M_MONEY_POS", u"+~$~");
    TextManager::AddText("M_MONEY_NEG", u"-~$~");
    const struct {
        uint32_t carried;
        float change;
        uint32_t after;
        const char16_t* shown;
    } cases[] = {{300, -500.0f, 0, u"-$5.00"},
                 {300, 250.0f, 550, u"+$2.50"},
                 {300, -100.0f, 200, u"-$1.00"},
                 {0, 1000.0f, 1000, u"+$10.00"},
                 {0, 25.0f, 25, u"+$0.25"},
                 {300, 0.0f, 300, u""}};
    for (const auto& c : cases) {
        player.SetMoneyCarriedInCents(c.carried);
        Minigame::SetCompletion("M_PASS", true, c.change, nullptr, nullptr, 0);
        EXPECT_EQ(player.m_nMoneyCents, c.after) << c.change;
        EXPECT_EQ(Minigame::CompletionMoneyText(), c.shown) << c.change;
        Run(0.05f);  // drawn with the amount shown
    }
    TextManager::AddText("M_MONEY_POS", u"");
    TextManager::AddText("M_MONEY_NEG", u"");
    CWorld::Player.m_pPed = saved;
    delete &player;
}

TEST_F(MinigameFramework, GradesRecordAFailureAndCloseOnlyAfterTheirDelay) {
    const struct {
        int grade;
        bool failed;
    } cases[] = {{3, false}, {2, true}, {1, true}};
    for (const auto& c : cases) {
        links.grade = c.grade;
        Minigame::SetGrades(2, 2, nullptr);
        ASSERT_FALSE(links.failed.empty());
        EXPECT_EQ(links.failed.back(), c.failed) << c.grade;
        EXPECT_TRUE(Minigame::ms_bShowingGrades);
        for (int i = 0; i < 95; ++i) Minigame::DrawGrades();
        EXPECT_GT(Minigame::ms_fGradesExitDelay, 0.0f) << "two seconds before it may close";
        for (int i = 0; i < 10; ++i) Minigame::DrawGrades();
        EXPECT_EQ(Minigame::ms_fGradesExitDelay, 0.0f);
        EXPECT_TRUE(Minigame::ms_bShowingGrades) << "closed only by the button";
    }
}

TEST_F(MinigameFramework, TheCountDownSoundsEachNumeralOnceAndARestartSoundsThemAgain) {
    ASSERT_TRUE(Minigame::Create(Minigame::SHOOT_2P));
    Minigame& g = *Minigame::ms_pCurMinigame;
    const uint32_t start = 100000;
    CTimer::m_snTimeInMilliseconds = start;
    g.Enable2PCountDown();
    const struct {
        uint32_t at;
        bool heard3, heard2, running;
    } steps[] = {{900, false, false, true}, {1500, true, false, true}, {2500, true, true, true}};
    for (const auto& s : steps) {
        CTimer::m_snTimeInMilliseconds = start + s.at;
        g.Draw2PCountDown();
        EXPECT_EQ(Minigame::ms_bCountDownSound[2], s.heard3) << s.at;
        EXPECT_EQ(Minigame::ms_bCountDownSound[1], s.heard2) << s.at;
        EXPECT_EQ(g.m_bCountDown, s.running) << s.at;
    }
    // Abandoned part-way: the next count-down sounds its numerals again.
    CTimer::m_snTimeInMilliseconds = start + 10000;
    g.Enable2PCountDown();
    EXPECT_FALSE(Minigame::ms_bCountDownSound[2]);
    CTimer::m_snTimeInMilliseconds += 1500;
    g.Draw2PCountDown();
    EXPECT_TRUE(Minigame::ms_bCountDownSound[2]);
    CTimer::m_snTimeInMilliseconds += 3000;
    g.Draw2PCountDown();
    EXPECT_FALSE(g.m_bCountDown) << "over after four seconds";
}

TEST_F(MinigameFramework, TimerSoundsTickFromTheNextTickAndRingTheBellAtOneSecond) {
    ASSERT_TRUE(Minigame::Create(Minigame::SHOOT_2P));
    Minigame& g = *Minigame::ms_pCurMinigame;
    g.m_fWarningTime = 30.0f;
    g.m_fNextTick = 5.0f;
    std::vector<float> ticks;
    bool warnedAt31 = false;
    for (float t = 40.0f; t > 0.0f; t -= 0.02f) {
        const float before = g.m_fNextTick;
        const bool warned = g.m_bTimerWarningPlayed;
        g.PlayTimerSounds(t);
        if (g.m_fNextTick != before) ticks.push_back(std::round(t));
        if (!warned && g.m_bTimerWarningPlayed) warnedAt31 = std::fabs(t - 31.0f) < 0.05f;
        if (g.m_bTimerBellPlayed) {
            EXPECT_NEAR(t, 1.0f, 0.03f) << "the bell rings at one second";
            break;
        }
    }
    EXPECT_EQ(ticks, (std::vector<float>{6, 5, 4, 3, 2}));
    EXPECT_TRUE(warnedAt31);
}

}  // namespace
