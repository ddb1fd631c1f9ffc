// The title's tune: asked of the second music player as the title comes up,
// with the street's music held off, and stopped as play begins; not asked
// once a tournament is won.
#include <gtest/gtest.h>

#include "game/audio/InteractiveMusic.h"
#include "game/audio/MusicPlayer.h"
#include "game/core/ZipHashFile.h"
#include "game/flow/FrontEndHooksInstall.h"
#include "game/frontend/FrontEnd.h"

namespace {

// Calls the installed front-end hooks prepareTitle and leaveTitle directly, with no frame run, and
// reads the outcome from the music players' priority and pending request and from the
// InteractiveMusic flag. The hooks, the tournament, the players and the flag are all statics
// shared with other tests. The fixture therefore saves the first two and clears the last two on
// both sides of a test.
class TitleMusic : public testing::Test {
protected:
    void SetUp() override {
        // Taken before InstallFrontEndHooks fills the table; a copy made after it would hand the
        // installed hooks on to later tests.
        savedHooks_ = FrontEnd::ms_Hooks;
        savedTournament_ = FrontEnd::m_Tournament;
        InstallFrontEndHooks();
        MusicPlayer::InitPlayers();
        InteractiveMusic::DisabledByScript = false;
    }
    void TearDown() override {
        MusicPlayer::InitPlayers();
        InteractiveMusic::DisabledByScript = false;
        FrontEnd::m_Tournament = savedTournament_;
        FrontEnd::ms_Hooks = savedHooks_;
    }
    static MusicPlayer& Second() { return MusicPlayer::Player(1); }

    FrontEndHooks savedHooks_;
    CMPTournament savedTournament_;
};

TEST_F(TitleMusic, TheTitlePlaysItsTuneOnTheSecondPlayerUntilPlayBegins) {
    FrontEnd::ms_Hooks.prepareTitle();
    EXPECT_TRUE(InteractiveMusic::DisabledByScript) << "the street's music gives way";
    EXPECT_EQ(Second().GetCurPriority(), MUSIC_PRIORITY_SCRIPT);
    EXPECT_EQ(Second().Pending().m_nHash, zipHashFile::Hash("MS_Gobble.vkx", true));
    EXPECT_FLOAT_EQ(Second().Pending().m_fVolume, 0.4f);
    EXPECT_TRUE(Second().Pending().m_bLooping);
    EXPECT_EQ(MusicPlayer::Player(0).GetCurPriority(), MUSIC_PRIORITY_NONE) << "the first player is left alone";

    FrontEnd::ms_Hooks.leaveTitle();
    EXPECT_EQ(Second().GetCurPriority(), MUSIC_PRIORITY_NONE) << "no tune carried into the game";
    EXPECT_FALSE(InteractiveMusic::DisabledByScript);
}

TEST_F(TitleMusic, AWonTournamentLeavesTheTuneToItsWinnersScreen) {
    struct Case {
        const char* name;
        int winsNeeded, p1Wins, p2Wins;
        bool tune;
    };
    // Won means that one player's wins have reached the number needed, and a need of 0 means no
    // tournament: 0 of 0 and 2 of 3 keep the tune, 3 of 3 drops it.
    const Case cases[] = {
        {"no tournament", 0, 0, 0, true},
        {"a tournament under way", 3, 2, 1, true},
        {"won by the second player", 3, 1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without fresh players the script priority from the case before would remain, so the
        // second case would prove nothing and the third would fail.
        MusicPlayer::InitPlayers();
        FrontEnd::m_Tournament.Reset();
        FrontEnd::m_Tournament.m_nWinsNeeded = c.winsNeeded;
        FrontEnd::m_Tournament.m_nP1Wins = c.p1Wins;
        FrontEnd::m_Tournament.m_nP2Wins = c.p2Wins;
        FrontEnd::ms_Hooks.prepareTitle();
        EXPECT_EQ(Second().GetCurPriority(), c.tune ? MUSIC_PRIORITY_SCRIPT : MUSIC_PRIORITY_NONE);
        EXPECT_TRUE(InteractiveMusic::DisabledByScript);
    }
}

}  // namespace
