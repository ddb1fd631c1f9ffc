// The race panel: placeholders without a race, the timer stopping at the
// player's finish, gap reports spaced out; and when the clock warnings
// count as shown.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/core/MinigameService.h"
#include "game/flow/EngineHooks.h"
#include "game/hud/Font.h"
#include "game/hud/HUDClockWarnings.h"
#include "game/hud/HUDRacing.h"
#include "game/progress/Clock.h"

namespace {

class RaceDouble final : public IMinigameService {
public:
    int CurrentMinigameNumber() override { return 15; }
    bool CurrentMinigameRunning() override { return true; }
    bool GetRaceStanding(RaceStanding& out) override {
        out = standing;
        return true;
    }
    RaceStanding standing;
};

class RacePanel : public ::testing::Test {
protected:
    void SetUp() override {
        CTimer::m_snTimeInMilliseconds = 100000;
        saved = &MinigameService();
        SetMinigameService(&race);
    }
    void TearDown() override {
        SetMinigameService(saved);
        CTimer::m_snTimeInMilliseconds = savedClock;
        CFont::DrawFonts();
    }
    uint32_t savedClock = CTimer::m_snTimeInMilliseconds;
    IMinigameService* saved = nullptr;
    RaceDouble race;
};

TEST_F(RacePanel, WithoutARaceShowsThePlaceholdersGreyed) {
    SetMinigameService(nullptr);
    HUDRacing panel;
    panel.StartRace();  // started, but no race minigame runs
    panel.Draw();
    EXPECT_STREQ(panel.ValueKey(0), "RACE_NOTIMER");
    EXPECT_STREQ(panel.ValueKey(2), "RACE_NOLAP");
    panel.EndRace();
    EXPECT_EQ(panel.MainColour().green, HUDRacing::kColIdle.green);
}

// The timer runs while the player races and stands once he has finished.
TEST_F(RacePanel, TimerStopsAtThePlayersFinish) {
    race.standing = {3, 4, 0, 2, false, false};
    HUDRacing panel;
    panel.StartRace();
    CTimer::m_snTimeInMilliseconds += 61230;
    panel.Draw();
    EXPECT_STREQ(panel.ValueKey(0), "RACE_TIMER");
    EXPECT_EQ(panel.ElapsedMs(), 61230u);
    race.standing.playerFinished = true;
    CTimer::m_snTimeInMilliseconds += 5000;
    panel.Draw();
    EXPECT_EQ(panel.ElapsedMs(), 61230u);
}

// A gap report is taken only ten seconds after the last one taken.
TEST_F(RacePanel, GapReportsAreSpacedOut) {
    HUDRacing panel;
    panel.StartRace();
    CTimer::m_snTimeInMilliseconds += 1000;
    panel.UpdateTimingAheadBehind(1500);
    CTimer::m_snTimeInMilliseconds += 5000;
    panel.UpdateTimingAheadBehind(-700);
    EXPECT_EQ(panel.GapMs(), 1500);
    CTimer::m_snTimeInMilliseconds += 5001;
    panel.UpdateTimingAheadBehind(-700);
    EXPECT_EQ(panel.GapMs(), -700);
}

TEST_F(RacePanel, ClockWarningsShowOnlyWhileThePlayerIsFree) {
    InstallGameHooks();  // the clock the warnings read
    HUDClockWarnings warnings;
    warnings.Reset();
    EXPECT_TRUE(warnings.GetVisibility());
    Clock::m_bPaused = true;
    EXPECT_FALSE(warnings.GetVisibility());
    warnings.m_bLocked = true;  // locked: its own flag
    EXPECT_TRUE(warnings.GetVisibility());
    Clock::m_bPaused = false;
}

}  // namespace
