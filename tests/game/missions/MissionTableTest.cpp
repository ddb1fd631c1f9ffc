/*
 * Small mission tables are built on the global manager, from entry lists through Use or from tree
 * text, and the tests check what g_MissionMgr and the statistics sources then report. Many tests
 * write State(i) or the primary instance by hand instead of playing a mission, then call
 * UpdateActivations(true) or Frame so that the manager reacts. Missions are addressed by their
 * index in tree order, so the expected numbers depend on the order of the entries. The manager and
 * the clocks are global: what a test sets on them outside the table, it has to put back itself.
 */
#include "game/missions/MissionTestFixture.h"

namespace {

using MissionTable = MissionFixture;

TEST_F(MissionTable, RecordsAreReadByFieldNameOverTheirDefaults) {
    // The first entry names no fields, so its record shows the defaults; the second overrides
    // them.
    Use({{"Plain", "", ""},
         {"Dusk", "m_Name \"Dusk\" m_ScriptName \"Scripts/Dusk.lua\" m_Title \"DUSK_T\" m_bShowTitle 0 m_nType 3 "
                  "m_bSetClock 1 m_nHour 19 m_nMinute 45 m_nEntryFee 250 m_NoMoneyText \"NO_CASH\" m_bAlliesAllowed 0",
          ""}});
    ASSERT_EQ(g_MissionMgr.GetMissionsNum(), 2);
    const CMissionData& plain = g_MissionMgr.Data(0);
    EXPECT_EQ(plain.m_bShowTitle, 1);
    EXPECT_EQ(plain.m_bAlliesAllowed, 1);
    EXPECT_EQ(plain.m_nType, kMissionTypeNormal);
    // A text that was never set reads as null, not as an empty string.
    EXPECT_EQ(plain.m_ScriptName.GetString(), nullptr);
    const CMissionData& dusk = g_MissionMgr.Data(1);
    EXPECT_STREQ(dusk.m_Name.GetString(), "Dusk");
    EXPECT_STREQ(dusk.m_Title.GetString(), "DUSK_T");
    EXPECT_STREQ(dusk.m_NoMoneyText.GetString(), "NO_CASH");
    EXPECT_EQ(dusk.m_bShowTitle, 0);
    EXPECT_EQ(dusk.m_nType, kMissionTypeSecondary);
    EXPECT_EQ(dusk.m_nHour, 19);
    EXPECT_EQ(dusk.m_nMinute, 45);
    EXPECT_EQ(dusk.m_nEntryFee, 250);
    EXPECT_EQ(dusk.m_bAlliesAllowed, 0);
    // Outside the table: the first mission's record.
    EXPECT_EQ(&g_MissionMgr.Data(-1), &g_MissionMgr.Data(0));
    EXPECT_EQ(&g_MissionMgr.Data(2), &g_MissionMgr.Data(0));
}

// Banks are walked in order, but the search stops at a playable that is a mission. First is 0 and
// hides Inner below it; Debug comes before Second inside Chapter, so Late is 1 and Second is 2.
// NotAMission plays no MissionData track and gets no index.
TEST_F(MissionTable, MissionsAreFoundDepthFirstAndNotSearchedBelow) {
    const std::string text = R"(track mark Print s32 8 1
track md MissionData
bank MissionBank {
  playable First play md {
    playable Inner play md
  }
  bank Chapter {
    bank Debug {
      playable Late play md
    }
    playable Second play md
  }
  leaf NotAMission play mark
}
)";
    m_Table = std::make_unique<missiontest::MissionTable>(text);
    ASSERT_EQ(g_MissionMgr.GetMissionsNum(), 3);
    EXPECT_EQ(g_MissionMgr.FindMission("First"), 0);
    EXPECT_EQ(g_MissionMgr.FindMission("Late"), 1);
    EXPECT_EQ(g_MissionMgr.FindMission("Second"), 2);
    EXPECT_EQ(g_MissionMgr.FindMission("Inner"), -1);
    EXPECT_EQ(g_MissionMgr.FindMission("NotAMission"), -1);
    // Late lies under the bank Debug, while Second has only Chapter and MissionBank above it.
    EXPECT_TRUE(g_MissionMgr.IsDebugMission(1));
    EXPECT_FALSE(g_MissionMgr.IsDebugMission(2));
    EXPECT_TRUE(g_MissionMgr.DoesMissionHaveParentNodeNamed(2, HashUCstring("Chapter")));
}

TEST_F(MissionTable, ATreeWithDamagedRecordsIsRefusedByNameAndLeavesNoMissions) {
    // A value past the record's size, a byte over half a text word.
    for (const char* fields : {"s32 400 7", "u8 30 1", "s32 118 1"}) {
        const std::string text = std::string("track bad MissionData ") + fields +
                                 "\ntrack good MissionData\nbank MissionBank {\n  playable A play good\n  playable B play bad\n}\n";
        std::string error;
        auto tree = missiontest::CompileTree(text, &error);
        EXPECT_EQ(tree, nullptr) << fields;
        EXPECT_NE(error.find("Missions.cat"), std::string::npos) << error;
        // The refused tree is null, so InitFromTree is handed a null pointer and must leave the
        // manager uninitialised. Term comes first to drop any table the manager still holds.
        g_MissionMgr.Term();
        g_MissionMgr.InitFromTree(tree.get());
        EXPECT_FALSE(g_MissionMgr.IsInitialised());
        EXPECT_EQ(g_MissionMgr.GetMissionsNum(), 0);
        // Starting and updating with no missions has to leave the primary instance idle, even
        // though index 0 names no record.
        g_MissionMgr.MissionStart(0, false);
        g_MissionMgr.Update();
        EXPECT_EQ(g_MissionMgr.PrimInst().GetState(), CMissionRunInst::kIdle);
    }
}

// Types 9 and -1 are dropped before indices are given out, so the rest close up: D is the fourth
// entry but mission 1.
TEST_F(MissionTable, RecordsOfUnknownTypesAreLeftOutAndTheRestKeepTheirOrder) {
    Use({{"A", "m_nType 1", ""}, {"B", "m_nType 9", ""}, {"C", "m_nType -1", ""}, {"D", "m_nType 5", ""}});
    EXPECT_EQ(g_MissionMgr.GetMissionsNum(), 2);
    EXPECT_EQ(g_MissionMgr.FindMission("A"), 0);
    EXPECT_EQ(g_MissionMgr.FindMission("D"), 1);
    EXPECT_EQ(g_MissionMgr.FindMission("B"), -1);
}

TEST_F(MissionTable, NamesNotInTheTableCountAsNotPassed) {
    Use({{"Won", "", ""}});
    // A single success is enough for a mission to count as passed.
    g_MissionMgr.State(0).m_nSuccesses = 1;
    EXPECT_TRUE(g_MissionMgr.IsMissionPassed("Won"));
    EXPECT_FALSE(g_MissionMgr.IsMissionPassed("Lost"));
    EXPECT_FALSE(g_MissionMgr.IsMissionPassed(nullptr));
    EXPECT_EQ(g_MissionMgr.FindMissionByKey(HashUCstring("Won")), 0);
    EXPECT_EQ(g_MissionMgr.FindMissionByKey(HashUCstring("Lost")), -1);
    // A key is the hash of the node's name; 0 matches no mission here and gives -1, just as an
    // unknown name does.
    EXPECT_EQ(g_MissionMgr.FindMissionByKey(0), -1);
}

// The name is what stands between the last folder separator and the .lua ending, whose case does
// not matter. Another ending, or a text that is only "lua", gives null.
TEST_F(MissionTable, MissionNamesComeFromTheScriptFileName) {
    struct Case {
        const char* script;
        const char* name;
    };
    const Case cases[] = {
        {"Scripts\\\\Chapter1/Quay_01.lua", "Quay_01"}, {"Quay_02.LUA", "Quay_02"}, {"Scripts/Quay_03.luc", nullptr},
        {"lua", nullptr},
    };
    std::vector<missiontest::MissionEntry> entries;
    int n = 0;
    for (const Case& c : cases) entries.push_back({"M" + std::to_string(n++), std::string("m_ScriptName \"") + c.script + "\"", ""});
    // This entry has a name of its own and no script, so its name comes from m_Name. It follows
    // the four cases and is therefore mission 4.
    entries.push_back({"Named", "m_Name \"Lantern\"", ""});
    Use(entries);
    char buffer[64];
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const char* got = g_MissionMgr.GetMissionName(i, buffer, sizeof(buffer));
        if (cases[i].name == nullptr)
            EXPECT_EQ(got, nullptr) << cases[i].script;
        else
            EXPECT_STREQ(got, cases[i].name) << cases[i].script;
    }
    EXPECT_STREQ(g_MissionMgr.GetMissionName(4, buffer, sizeof(buffer)), "Lantern");
    EXPECT_EQ(g_MissionMgr.GetMissionName(-1, buffer, sizeof(buffer)), nullptr);
    // Four bytes hold three letters and the terminator, so "Quay_02" comes back as "Qua".
    char small[4];
    EXPECT_STREQ(g_MissionMgr.GetMissionName(1, small, sizeof(small)), "Qua") << "cut to the buffer";
}

TEST_F(MissionTable, MissionLogAndTriggersFollowTypesAndRuns) {
    Use({{"Story", "m_nType 0", ""}, {"Side", "m_nType 3", ""}, {"Class", "m_nType 1", ""},
         {"Veiled", "m_nType 3 m_bHidden 1", ""}});
    // With a success everywhere, only the type and the hidden flag can keep a mission out of the
    // log: Class is left out by its type, Veiled by m_bHidden.
    for (int i = 0; i < 4; ++i) g_MissionMgr.State(i).m_nSuccesses = 1;
    EXPECT_TRUE(g_MissionMgr.IsShownInMissionLog(0));
    EXPECT_TRUE(g_MissionMgr.IsShownInMissionLog(1));
    EXPECT_FALSE(g_MissionMgr.IsShownInMissionLog(2));
    EXPECT_FALSE(g_MissionMgr.IsShownInMissionLog(3));
    // A secondary mission needs its success to be listed, so taking it away removes Side again.
    g_MissionMgr.State(1).m_nSuccesses = 0;
    EXPECT_FALSE(g_MissionMgr.IsShownInMissionLog(1));

    EXPECT_TRUE(g_MissionMgr.ShouldShowTrigger(0, true));
    CMissionRunInst& prim = g_MissionMgr.PrimInst();
    // Setting the mission and state directly makes Story count as running without a start, its
    // script or its fades.
    prim.m_nMission = 0;
    prim.m_nState = CMissionRunInst::kRunning;
    EXPECT_TRUE(g_MissionMgr.ShouldShowTrigger(0, false));
    EXPECT_FALSE(g_MissionMgr.ShouldShowTrigger(1, false));
    EXPECT_FALSE(g_MissionMgr.ShouldShowTrigger(0, true));
    EXPECT_TRUE(g_MissionMgr.ShouldShowTrigger(2, true)) << "a class shows while no class runs";
    // Now the running mission is itself a class, so the class trigger that showed a moment ago is
    // hidden.
    prim.m_nMission = 2;
    EXPECT_FALSE(g_MissionMgr.ShouldShowTrigger(2, false));
    // The primary instance belongs to the global manager, so the values set by hand are cleared
    // before the next test.
    prim.Init();
}

// Data(-1) returns the first record, so reading a type through it would treat "no mission" as the
// class Lesson. The two calls made while Story runs tell them apart: -1 stays hidden, 0 shows.
TEST_F(MissionTable, ATriggerOfNoMissionTakesNoTypeFromTheFirstRecord) {
    Use({{"Lesson", "m_nType 1", ""}, {"Story", "m_nType 0", ""}});
    EXPECT_TRUE(g_MissionMgr.ShouldShowTrigger(-1, true)) << "shown while nothing runs";
    CMissionRunInst& prim = g_MissionMgr.PrimInst();
    prim.m_nMission = 1;
    prim.m_nState = CMissionRunInst::kRunning;
    // The first record is a class, which would show; no mission is not one.
    EXPECT_FALSE(g_MissionMgr.ShouldShowTrigger(-1, false));
    EXPECT_TRUE(g_MissionMgr.ShouldShowTrigger(0, false));
    prim.Init();
}

// Two banks at different depths share the name Art, and a group covers both. In tree order Zero is
// 0, ArtA 1, ArtB 2 and ArtC 3.
TEST_F(MissionTable, GroupCountsAddTheGroupsMissions) {
    const std::string text = R"(track mark Print s32 8 1
track md MissionData
bank MissionBank {
  playable Zero play md
  bank Term {
    bank Art {
      playable ArtA play md
      playable ArtB play md
    }
  }
  bank Art {
    playable ArtC play md
  }
}
)";
    m_Table = std::make_unique<missiontest::MissionTable>(text);
    for (int i = 0; i < 4; ++i) {
        // Each mission gets a different count, 1 to 4, so a wrong member shows in the sum:
        // including Zero would give 10 instead of 9.
        g_MissionMgr.State(i).m_nAttempts = uint16_t(i + 1);
        g_MissionMgr.State(i).m_nSuccesses = 1;
    }
    // ArtA 2 + ArtB 3 in the first group, ArtC 4 in the second.
    EXPECT_EQ(g_MissionMgr.GetGroupAttemptCount(ActionTreeName("Art"), nullptr), 9);
    EXPECT_EQ(g_MissionMgr.GetGroupSuccessCount(ActionTreeName("Art"), nullptr), 3);
    EXPECT_EQ(g_MissionMgr.GetGroupActiveMissionData(ActionTreeName("Art"), nullptr), nullptr);
    // Only the active flag is set, on ArtC in the second bank, which shows that the search does
    // not end with the first bank of that name.
    g_MissionMgr.State(3).Set(CMissionState::kActive, true);
    EXPECT_EQ(g_MissionMgr.GetGroupActiveMissionData(ActionTreeName("Art"), nullptr), &g_MissionMgr.Data(3));
}

TEST_F(MissionTable, StatisticsReadTheTableAndSeeItsCountsMove) {
    IStatsSources& game = GameStatsSourcesInstance();
    // Read before the new table is built, because the test can only tell that the generation
    // changed by comparing it with the old value.
    const uint32_t table = game.missionTableGeneration;
    m_Table = std::make_unique<missiontest::MissionTable>(R"(track mark Print s32 8 1
track md MissionData
track mdu MissionData m_bUpgrade 1
bank MissionBank {
  playable Zero play md {
    leaf Active play mark
  }
  bank Term {
    bank Art {
      playable ArtA play md
      playable ArtB play mdu
    }
  }
}
)");
    EXPECT_NE(game.missionTableGeneration, table) << "a rebuilt table";
    EXPECT_EQ(game.MissionsNum(), 3);
    std::vector<int> art;
    game.MissionsOfGroup(HashUCstring("Art"), art);
    EXPECT_EQ(art, (std::vector<int>{1, 2}));
    // An ancestor at any height counts: ArtB sits in Art, which sits in Term. Index 7 lies outside
    // the table and is under nothing.
    EXPECT_TRUE(game.MissionUnderNode(2, HashUCstring("Term")));
    EXPECT_FALSE(game.MissionUnderNode(0, HashUCstring("Term")));
    EXPECT_FALSE(game.MissionUnderNode(7, HashUCstring("Term")));
    // ArtB is the one mission that plays mdu, the track with m_bUpgrade set.
    EXPECT_TRUE(game.MissionUpgrade(2));
    EXPECT_FALSE(game.MissionUpgrade(1));
    EXPECT_FALSE(game.MissionPassed(-1));

    // A start counts an attempt, but not while the mission runs; its end
    // moves the counts again.
    g_MissionMgr.UpdateActivations(true);
    uint32_t counts = game.missionCountsGeneration;
    g_MissionMgr.MissionStart(0, false);
    ASSERT_TRUE(g_MissionMgr.IsMissionRunning(0));
    EXPECT_NE(game.missionCountsGeneration, counts);
    // Mission 7 does not exist and adds nothing to the sums, so they are those of Zero alone.
    const int zero[] = {0, 7};
    // Starting from -1 proves that SumGroupCounts writes both results even when they are zero.
    int attempts = -1, successes = -1;
    game.SumGroupCounts(zero, 2, attempts, successes);
    EXPECT_EQ(attempts, 0);
    EXPECT_EQ(successes, 0);
    // The start has already moved the generation, so it is read again to catch the change made by
    // the stop alone.
    counts = game.missionCountsGeneration;
    g_MissionMgr.StopAllMissions();
    EXPECT_NE(game.missionCountsGeneration, counts);
    game.SumGroupCounts(zero, 2, attempts, successes);
    EXPECT_EQ(attempts, 1);

    g_MissionMgr.State(1).m_nSuccesses = 1;
    EXPECT_TRUE(game.MissionPassed(1));
    EXPECT_EQ(game.MissionsShownInLog(), 1);
}

// Only the first track of the node Active is looked at, and only while the mission is offered.
// Plain has a lock track with icon 6, but behind a print track, so it gives -1; Waiting begins
// with the lock, but its condition keeps it from being offered.
TEST_F(MissionTable, RadarIconsComeFromTheOfferedTriggersFirstTrack) {
    m_Table = std::make_unique<missiontest::MissionTable>(R"(track mark Print s32 8 1
track md MissionData
track lock MissionDoorLockTrack m_nRadarIcon 6 m_DoorName DT_SHED
track door MissionDoorTriggerTrack m_nRadarIcon 9
condition never MissionCond m_MissionName NoSuchRun
bank MissionBank {
  playable Locked play md {
    leaf Active play lock play mark
  }
  playable Door play md {
    leaf Active play door
  }
  playable Plain play md {
    leaf Active play mark play lock
  }
  playable Waiting if never play md {
    leaf Active play lock
  }
}
)");
    g_MissionMgr.UpdateActivations(true);
    const struct {
        int mission;
        int icon;
    } cases[] = {{0, 6}, {1, 9}, {2, -1}, {3, -1}, {-1, -1}, {9, -1}};
    for (const auto& c : cases) EXPECT_EQ(g_MissionMgr.GetRadarIconForActiveMission(c.mission), c.icon) << c.mission;
}

// Of 104 missions Task7 fails its condition, which leaves 103 for 100 slots. Tasks 0 to 100
// without 7 fill them, and 101, 102 and 103 wait.
TEST_F(MissionTable, ThreeMissionsAreTestedAFrameAndAFullTableRefusesTheNext) {
    std::vector<missiontest::MissionEntry> entries;
    for (int i = 0; i < 104; ++i) entries.push_back({"Task" + std::to_string(i), "", i == 7 ? "no" : ""});
    Use(entries, "condition no False\n");
    Frame();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g_MissionMgr.State(i).Has(CMissionState::kActive), i < 3) << i;
    // With the frame above this makes 41 frames of three tests each, 123 in all, enough to reach
    // every one of the 104 missions.
    for (int frame = 0; frame < 40; ++frame) Frame();
    int offered = 0;
    for (int i = 0; i < 104; ++i) offered += g_MissionMgr.State(i).Has(CMissionState::kActive);
    EXPECT_EQ(offered, 100);
    EXPECT_FALSE(g_MissionMgr.State(7).Has(CMissionState::kActive)) << "its condition fails";
    EXPECT_FALSE(g_MissionMgr.State(103).Has(CMissionState::kActive)) << "waits for a slot";
    // A slot freed: the first waiting mission takes it.
    g_MissionMgr.State(0).m_nSuccesses = 1;
    g_MissionMgr.UpdateActivations(true);
    EXPECT_FALSE(g_MissionMgr.State(0).Has(CMissionState::kActive));
    EXPECT_TRUE(g_MissionMgr.State(101).Has(CMissionState::kActive));
    EXPECT_FALSE(g_MissionMgr.State(102).Has(CMissionState::kActive));
}

TEST_F(MissionTable, ForcedMissionsStayAndAMissedClassMarksEveryOfferedClass) {
    Use({{"Forced", "", "no"}, {"Math", "m_nType 1", "gone"}, {"Gym", "m_nType 1", ""}},
        "condition no False\ncondition gone False\n");
    // Forced and Math have failing conditions, so this flag alone gets them offered; Gym has no
    // condition and needs no help.
    g_MissionMgr.State(0).Set(CMissionState::kForcedAvailable, true);
    g_MissionMgr.State(1).Set(CMissionState::kForcedAvailable, true);
    g_MissionMgr.UpdateActivations(true);
    EXPECT_TRUE(g_MissionMgr.State(0).Has(CMissionState::kActive));
    EXPECT_TRUE(g_MissionMgr.State(1).Has(CMissionState::kActive));
    EXPECT_TRUE(g_MissionMgr.State(2).Has(CMissionState::kActive));
    // Math stops being available: it plays "Missed" and Gym counts as attempted too.
    g_MissionMgr.State(1).Set(CMissionState::kForcedAvailable, false);
    trace::Clear();
    g_MissionMgr.UpdateActivations(true);
    EXPECT_FALSE(g_MissionMgr.State(1).Has(CMissionState::kActive));
    EXPECT_TRUE(g_MissionMgr.State(2).Has(CMissionState::kAttempted));
    EXPECT_TRUE(g_MissionMgr.State(0).Has(CMissionState::kActive)) << "still forced";
}

TEST_F(MissionTable, TutorialsRunOneAtATimeAndExpireWhenMoreThanFourAreOffered) {
    // Four offered tutorials are the most that wait for completion; with a fifth, the current one
    // expires by time.
    for (int count : {4, 5}) {
        std::vector<missiontest::MissionEntry> entries;
        for (int i = 0; i < count; ++i) entries.push_back({"Tip" + std::to_string(i), "m_nType 4", ""});
        Use(entries);
        // The clock is set before anything is offered, so the jump below lies 120001 ms later,
        // just over two minutes.
        CTimer::m_snTimeInMilliseconds = 1000;
        g_MissionMgr.UpdateActivations(true);
        EXPECT_TRUE(g_MissionMgr.State(0).Has(CMissionState::kForcedAvailable));
        Frame();
        EXPECT_EQ(g_MissionMgr.m_nCurrentTutorial, 0);
        CTimer::m_snTimeInMilliseconds = 1000 + 120001;
        Frame();
        if (count == 4) {
            EXPECT_EQ(g_MissionMgr.m_nCurrentTutorial, 0) << "waits for its complete track";
            EXPECT_EQ(g_MissionMgr.State(0).m_nSuccesses, 0);
            // Set by hand in place of the complete track; the next frame turns it into a success.
            g_MissionMgr.m_bTutorialCompleteRequest = true;
            Frame();
        }
        EXPECT_EQ(g_MissionMgr.State(0).m_nSuccesses, 1) << count;
        EXPECT_FALSE(g_MissionMgr.State(0).Has(CMissionState::kActive));
        // The finished tutorial has also given up its slot, and after one more frame Tip1 is the
        // current one.
        EXPECT_EQ(g_MissionMgr.FindMissionInstSlot(0), -1);
        Frame();
        EXPECT_EQ(g_MissionMgr.m_nCurrentTutorial, 1) << "the next tutorial";
    }
    // The fixture does not reset this clock, so a later test would otherwise start at 121001 ms.
    CTimer::m_snTimeInMilliseconds = 0;
}

TEST_F(MissionTable, PausedTutorialsStepByTheLimitedPauseClock) {
    Use({{"Tip", "m_nType 4", ""}});
    g_MissionMgr.UpdateActivations(true);
    CTimer::m_snTimeInMillisecondsPauseMode = 5000;
    // Five milliseconds before the pause clock. The step must bring this up to 5000 from that
    // clock, and must pick the tutorial without a call to Update.
    g_MissionMgr.m_nLastForcedTutorialTime = 4995;
    g_MissionMgr.ForceUpdateTutorials();
    EXPECT_EQ(g_MissionMgr.m_nLastForcedTutorialTime, 5000u);
    EXPECT_EQ(g_MissionMgr.m_nCurrentTutorial, 0) << "tutorials update while paused";
    CTimer::m_snTimeInMillisecondsPauseMode = 0;
}

}  // namespace
