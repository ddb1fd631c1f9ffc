// The restart-point commands, called from a running script: what they
// store in the game logic's tables and how the game logic then uses it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "formats/WorldData.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/core/GameState.h"
#include "game/flow/GameLogic.h"
#include "game/progress/Clock.h"
#include "game/script/LuaFuncRef.h"
#include "game/world/World.h"
#include "support/CacheDisc.h"
#include "support/ScriptTestSupport.h"

namespace {

// One list to build: its name, and the place and yaw in degrees of its only point. The commands
// store yaw minus 90 as the heading, so 180 becomes 90 and 0 becomes -90.
struct RestartListSpec {
    const char* name;
    CVector position;
    float yaw;
};

// Point lists of one point each, and none at all for "Empty".
class RestartPointCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The runtime's start resets the world data: it comes first.
        runtime_ = std::make_unique<ScriptTestRuntime>(std::initializer_list<std::pair<std::string, std::string>>{});
        formats::DatFile f;
        for (const RestartListSpec& s : {RestartListSpec{"Dorm", {10.0f, 20.0f, 3.0f}, 180.0f},
                                         RestartListSpec{"Porch", {1.0f, 2.0f, 3.0f}, 0.0f},
                                         RestartListSpec{"Lens", {7.0f, 8.0f, 9.0f}, 45.0f},
                                         RestartListSpec{"Empty", {}, 0.0f}}) {
            formats::DatPointList list;
            list.name = s.name;
            // The list itself is still written, so a script can name a list that exists but has no
            // point to give.
            if (std::string(s.name) != "Empty") {
                formats::DatPoint p;
                p.position = {s.position.x, s.position.y, s.position.z};
                p.yaw = s.yaw;
                list.points = {p};
            }
            f.pointLists.push_back(list);
        }
        // rest.dat exists only in this archive, so the disc has to be there before DATManager
        // loads it.
        disc_ = std::make_unique<CacheDisc>(formats::BuildWorldDataArchive({{"rest.dat", formats::BuildDatText(f)}}));
        DATManager::Init();
        DATManager::LoadDat("rest.dat", 5);  // kept while scripts come and go
        logic_ = GameLogic::getInstance();
        // The game logic is a shared instance; clearing its tables here lets every test count its
        // slots from 0.
        logic_->Init();
    }
    // Goes backwards through the set-up: the game logic lets go of its points and callback while
    // the runtime still exists, and the runtime goes last.
    void TearDown() override {
        logic_->Init();
        DATManager::Shutdown();
        disc_.reset();
        runtime_.reset();
    }

    static std::string Index(const char* name) { return std::to_string(g_PointListManager.GetPointListIndex(name)); }

    // Runs the script text with the list names $Dorm, $Porch, $Lens, $Empty
    // replaced by their indexes.
    void Run(std::string text) {
        for (const char* name : {"Dorm", "Porch", "Lens", "Empty"}) {
            const std::string key = std::string("$") + name;
            // Each search starts again from the front and ends because an index holds no "$". With
            // Dorm at index 0, "$Dorm, 4" becomes "0, 4". No list name may begin with another one,
            // or the shorter key would cut into the longer.
            for (size_t at = text.find(key); at != std::string::npos; at = text.find(key)) {
                text.replace(at, key.size(), Index(name));
            }
        }
        // A name of its own each time: a running script's name starts no second one.
        const std::string name = "wake" + std::to_string(runs_++) + ".lua";
        StartHandlerScript(name.c_str(), text);
    }

    std::unique_ptr<ScriptTestRuntime> runtime_;
    std::unique_ptr<CacheDisc> disc_;
    // Not owned: the instance outlives the fixture.
    GameLogic* logic_ = nullptr;
    int runs_ = 0;
};

// Four calls for Dorm fill slots 0 to 3 in order, with two, four, five and six arguments. The slot
// number therefore tells which call is being checked.
TEST_F(RestartPointCommands, ArgumentCountsDecideHoursAndSecondPoint) {
    // Without the list and its point the commands would store nothing, and the checks below would
    // fail for the wrong reason.
    ASSERT_GE(g_PointListManager.GetPointListIndex("Dorm"), 0);
    ASSERT_NE(g_PointListManager.GetPointList(g_PointListManager.GetPointListIndex("Dorm"))->Begin(), nullptr);
    Run("AddKORestartPoint($Dorm, 4) AddKORestartPoint($Dorm, 4, 22, 6) AddKORestartPoint($Dorm, 4, 22, 6, 9) "
        "AddKORestartPoint($Dorm, 4, 8, 17, $Porch, 11) AddArrestRestartPoint($Porch, 2, 1, 5, $Dorm, 3)");
    struct Expect {
        int start, end, altArea;
        bool alt;
    };
    // Two arguments give the whole day, 0 to 24, and four give the hours 22 to 6. Five are no
    // complete second point, and the hours fall back to 0 and 24 as well. Six set hours and second
    // point together.
    const Expect expected[] = {{0, 24, -1, false}, {22, 6, -1, false}, {0, 24, -1, false}, {8, 17, 11, true}};
    for (int i = 0; i < 4; ++i) {
        const StartPoint& p = logic_->m_KOPoints[i];
        ASSERT_TRUE(p.IsUsed()) << i;
        EXPECT_EQ(p.m_vecPosition, CVector(10.0f, 20.0f, 3.0f)) << i;
        EXPECT_FLOAT_EQ(p.m_fHeading, 90.0f) << "a quarter turn from the list's yaw";
        EXPECT_EQ(p.m_nArea, 4);
        EXPECT_EQ(p.m_nInteriorArea, -1);
        EXPECT_EQ(p.m_nStartHour, expected[i].start) << i;
        EXPECT_EQ(p.m_nEndHour, expected[i].end) << i;
        EXPECT_EQ(p.m_nAltArea, expected[i].altArea) << i;
        // UNINITIALISED_POSITION marks a missing second point, so it must be there exactly when no
        // second point was given.
        EXPECT_EQ(p.m_vecAltPosition == UNINITIALISED_POSITION, !expected[i].alt) << i;
    }
    EXPECT_EQ(logic_->m_KOPoints[3].m_vecAltPosition, CVector(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(logic_->m_KOPoints[3].m_fAltHeading, -90.0f);
    EXPECT_FALSE(logic_->m_KOPoints[4].IsUsed());
    EXPECT_EQ(logic_->m_ArrestPoints[0].m_nAltArea, 3);
    EXPECT_EQ(logic_->m_ArrestPoints[0].m_vecAltPosition, CVector(10.0f, 20.0f, 3.0f));
}

// The start hour counts and the end hour does not. With 22 to 6 the start is the larger number, so
// the span runs over midnight: 22, 23, 0 and 5 match, while 6, 12 and 21 do not.
TEST_F(RestartPointCommands, AnInteriorPointFrom22To6AppliesThroughTheNight) {
    Run("AddInteriorKORestartPoint(7, $Dorm, 4, 22, 6) AddInteriorAsleepRestartPoint(7, $Porch, 4, 0, 24, $Dorm, 9)");
    ASSERT_EQ(logic_->m_KOPoints[0].m_nInteriorArea, 7);
    EXPECT_EQ(logic_->m_SleepPoints[0].m_nAltArea, 9);
    // Area and clock are static and would carry over into later tests, so both are put back at the
    // end.
    const int savedArea = CGameState::currArea;
    const uint8_t savedHours = Clock::ms_nGameClockHours;
    // Equal to the point's interior area, which leaves the hour alone to decide the match.
    CGameState::currArea = 7;
    struct Hour {
        int hour;
        bool applies;
    };
    for (const Hour& h : {Hour{21, false}, Hour{22, true}, Hour{23, true}, Hour{0, true}, Hour{5, true},
                          Hour{6, false}, Hour{12, false}}) {
        Clock::ms_nGameClockHours = uint8_t(h.hour);
        int index = -1;
        EXPECT_EQ(logic_->MatchRestartPosition(logic_->m_KOPoints, index), h.applies) << h.hour;
    }
    CGameState::currArea = savedArea;
    Clock::ms_nGameClockHours = savedHours;
}

TEST_F(RestartPointCommands, RemoveFreesOnlyTheFirstOfTwoAndAFullListIgnoresMore) {
    std::string adds;
    // One call more than the table has slots.
    for (int i = 0; i < GameLogic::kNumStartPoints + 1; ++i) adds += "AddArrestRestartPoint($Porch, 1) ";
    Run("AddKORestartPoint($Dorm, 4) AddKORestartPoint($Dorm, 5) RemoveKORestartPoint($Dorm) "
        "RemoveKORestartPoint($Lens) " + adds);
    // Slot 0 is freed in place: the second Dorm point stays in slot 1 with its area 5. Removing
    // Lens, which no point uses, changes nothing.
    EXPECT_FALSE(logic_->m_KOPoints[0].IsUsed());
    EXPECT_EQ(logic_->m_KOPoints[1].m_nArea, 5);
    for (const StartPoint& p : logic_->m_ArrestPoints) EXPECT_TRUE(p.IsUsed());
}

TEST_F(RestartPointCommands, CameraGoesToEveryMatchAndANewDefaultClearsIt) {
    // Slots 0 and 2 hold Dorm, slot 1 holds Porch, and slot 3 holds Porch with Dorm as its second
    // point. For the defaults the order of calls matters: the knocked-out camera is set after its
    // point and stays, the arrest camera is set before its point and is lost.
    Run("AddKORestartPoint($Dorm, 4) AddKORestartPoint($Porch, 4) AddKORestartPoint($Dorm, 6) "
        "AddKORestartPoint($Porch, 4, 0, 24, $Dorm, 2) SetKORestartPointCameraPos($Dorm, $Lens) "
        "SetDefaultKOPoint($Porch, 1) SetDefaultKORestartCameraPos($Lens) "
        "SetDefaultArrestRestartCameraPos($Lens) SetDefaultArrestPoint($Dorm, 3)");
    const CVector lens(7.0f, 8.0f, 9.0f);
    EXPECT_EQ(logic_->m_KOPoints[0].m_vecCameraPosition, lens);
    EXPECT_EQ(logic_->m_KOPoints[1].m_vecCameraPosition, UNINITIALISED_POSITION);
    EXPECT_EQ(logic_->m_KOPoints[2].m_vecCameraPosition, lens) << "every match, not only the first";
    EXPECT_EQ(logic_->m_KOPoints[3].m_vecCameraPosition, lens) << "its second point matches";
    EXPECT_EQ(logic_->m_DefaultKOPoint.m_vecCameraPosition, lens);
    EXPECT_EQ(logic_->m_DefaultArrestPoint.m_vecCameraPosition, UNINITIALISED_POSITION)
        << "a new default point drops the earlier camera";
    EXPECT_EQ(logic_->m_DefaultArrestPoint.m_nArea, 3);
}

// A list without points, an index out of range and a negative one each leave the tables as they
// were. An unusable second list drops the whole call, not just the second half, so the later Porch
// call with area 8 lands in slot 0.
TEST_F(RestartPointCommands, ListsWithoutAPointAreIgnored) {
    Run("AddKORestartPoint($Empty, 4) AddKORestartPoint(9999, 4) AddKORestartPoint(-1, 4) "
        "AddKORestartPoint($Dorm, 4, 0, 24, $Empty, 2) SetDefaultAsleepPoint($Empty, 1) "
        "AddKORestartPoint($Porch, 8) SetKORestartPointCameraPos($Porch, $Empty)");
    EXPECT_EQ(logic_->m_KOPoints[0].m_nArea, 8);
    EXPECT_EQ(logic_->m_KOPoints[0].m_vecCameraPosition, UNINITIALISED_POSITION);
    EXPECT_FALSE(logic_->m_KOPoints[1].IsUsed());
    EXPECT_FALSE(logic_->m_DefaultSleepPoint.IsUsed());
}

// No restart point is added, so only the default can be chosen. Its yaw of 180 is stored as 90
// degrees and comes out as pi / 2 radians.
TEST_F(RestartPointCommands, TheDefaultPointRestartsFacingItsSavedHeading) {
    Run("SetDefaultKOPoint($Dorm, 4)");
    const uint8_t savedReason = CWorld::Player.m_nRestartReason;
    // The selection depends on the player's restart reason, which is shared state and is restored
    // right after the call.
    CWorld::Player.m_nRestartReason = GameLogic::STATE_KNOCKED_OUT;
    CVector position, camera;
    float heading = 0.0f;
    int area = -1;
    logic_->SelectRestartPosition(false, &position, &heading, &area, &camera);
    CWorld::Player.m_nRestartReason = savedReason;
    EXPECT_EQ(position, CVector(10.0f, 20.0f, 3.0f));
    EXPECT_NEAR(heading, float(M_PI / 2), 1e-5f);
    EXPECT_EQ(area, 4);
}

TEST_F(RestartPointCommands, TheBustedCallbackIsBoundKeptWithoutArgumentsAndClearedByNil) {
    struct Step {
        const char* call;
        bool bound;
    };
    // The steps build on each other: the call without arguments has to find the function bound by
    // the step before it, from another script. Only an explicit nil clears it.
    for (const Step& step : {Step{"RegisterCallbackOnBusted(function(arrested) end)", true},
                             Step{"RegisterCallbackOnBusted()", true}, Step{"RegisterCallbackOnBusted(nil)", false}}) {
        Run(step.call);
        EXPECT_EQ(logic_->BustedCallback().IsValid(), step.bound) << step.call;
    }
}

}  // namespace
