/*
 * Checks how the player is brought back after a knock-out, an arrest, sleep or a lost mission.
 * KillPlayer or MissionFail records a restart reason, Update waits for the fade, and
 * ResurrectPlayer picks a place through SelectRestartPosition and leaves it in CGame's saved
 * fields. The place comes from overrides, tables of points filtered by hour and town zone, a
 * default, or the player's own position. The logic object is a singleton and most of the other
 * state is static, so the fixture resets it around each test; calls into other systems are checked
 * through the trace.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/anim/CutsceneMgr.h"
#include "game/camera/CameraManager.h"
#include "game/flow/EngineHooks.h"
#include "game/flow/Game.h"
#include "game/flow/GameLogic.h"
#include "game/minigames/Minigame.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/Clock.h"
#include "game/missions/MissionMgr.h"
#include "game/script/ScriptManager.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/areas/DATManager.h"
#include "game/world/World.h"
#include "engine/script/LuaParam.h"
#include "support/CacheDisc.h"
#include "support/ScriptTestSupport.h"
#include "support/ModelInfoTestSupport.h"
#include "support/StandIns.h"
#include "game/world/WorldQueryFixture.h"
#include "formats/WorldData.h"

namespace {

// Table points are given in degrees and come out in radians, while override headings come out as
// they went in.
constexpr float kDeg = 3.1415927f / 180.0f;
// Stands for no position, both for a point's alternative place and for its camera.
const CVector kNone(9999.0f, 9999.0f, 9999.0f);

// Town zones as squares: the carnival overlaps the rich quarter's east end.
//   ZoneRich      x -100..100,  y -100..100
//   ZoneCarnival  x   50..250,  y -100..100
//   ZoneSchool    x  400..600,  y -100..100
formats::DatPerimeter Square(float s) {
    // The corners are offsets from the trigger's position and s is half the side: 100 around x =
    // 150 covers 50 to 250.
    formats::DatPerimeter p;
    p.height = 50.0f;
    p.depth = 50.0f;
    p.corners = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
    return p;
}

// Gives the name and centre only; the outline belongs to the group the trigger is put in.
formats::DatTrigger Zone(const char* name, float x) {
    formats::DatTrigger t;
    t.name = name;
    t.position = {x, 0.0f, 0.0f};
    return t;
}

// Places chosen against the zones above: x = 75 lies in both the rich quarter and the carnival,
// which overlap from 50 to 100, while -50 and 200 lie in one zone each.
const CVector kRichOnly(-50.0f, 0.0f, 5.0f);
const CVector kRichAndCarnival(75.0f, 0.0f, 5.0f);
const CVector kCarnivalOnly(200.0f, 0.0f, 5.0f);
const CVector kSchool(500.0f, 10.0f, 5.0f);
const CVector kNowhere(-700.0f, -700.0f, 5.0f);

// A script that keeps a busted callback counting the arrests it is told of.
GameLogic* sKeepInto = nullptr;
// A script command is a plain function, so the logic object that receives the callback is passed
// through sKeepInto. Argument 0 is the Lua function, and nothing is returned to the script.
int cmdKeepBusted(lua_State* L) {
    LuaParam::GetFunction(L, 0, sKeepInto->BustedCallback());
    return 0;
}
// Counts every call and, separately, the calls made with true. The endless loop keeps the script
// alive, because a callback is dropped once its script has ended.
const char* const kBustedScript = R"(
arrests = 0
calls = 0
function main()
    KeepBusted(function(arrested) calls = calls + 1 if arrested then arrests = arrests + 1 end end)
    while true do Wait(0) end
end
function Arrests() return arrests end
function Calls() return calls end
)";
// Needs a script runtime that already holds busted.lua. The receiver is set and the command
// registered before the update, since that is when main runs and hands over its callback.
LuaScript* StartBustedScript(GameLogic* logic) {
    sKeepInto = logic;
    ScriptManager::RegisterFunction("KeepBusted", cmdKeepBusted);
    LuaScript* script = ScriptManager::LoadScript("busted.lua", true);
    CTimer::m_snTimeInMilliseconds += 10;
    ScriptManager::Update();
    return script;
}

class GameLogicTest : public ::testing::Test {
protected:
    // The ground probes and the clean-up walk the world's sectors and pools.
    static void SetUpTestSuite() {
        // Done once for the suite, because the pools and the world's sectors are shared static
        // state.
        CPools::Initialise();
        InstallGameHooks();  // the busted callback reaches the scripts through the script events
        CWorld::Initialise();
    }
    void SetUp() override {
        // The singleton still carries what earlier tests did. Init alone is not enough, since it
        // frees the tables but keeps the overrides.
        logic = GameLogic::getInstance();
        logic->Init();
        logic->ResetRespawnOverrides();
        CWorld::Player.Clear();
        g_Controller0Ped = &player;
        // Starts outside every zone, so an outdoor point cannot match until a test moves him.
        player.SetPosition(kNowhere);
        player.SetHeading(0.5f);
        CGame::currArea = 0;
        CGame::ResetShouldMovePlayer();
        CGame::m_sSavedPosition = CVector(0.0f, 0.0f, 0.0f);
        // Set to a value that no test expects, so that a camera of zeros after waking in place
        // proves that the field was written.
        CGame::m_sSavedCameraPosition = CVector(1.0f, 1.0f, 1.0f);
        Clock::ms_nGameClockHours = 12;
        Clock::ms_nGameClockMinutes = 30;
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = 0;
        trace::Clear();
        trace::Enable(true);
    }
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        // The ped is a member of the fixture, so the global pointer has to go before the ped does.
        g_Controller0Ped = nullptr;
        CWorld::Player.Clear();
        standins::ClearMissions();
        standins::SetShowingCompletion(false);
        Minigame::ms_bUberCompletion = false;
        // A failure screen draws the wide-screen borders.
        g_CameraManager.SetBorderMode(false);
        CCutsceneMgr::ms_cutsceneProcessing = false;
        CGame::currArea = 0;
        CGame::ResetShouldMovePlayer();
        Clock::ms_nGameClockHours = 12;
        // Killing the player fades out and pauses the game until the revive.
        CTimer::m_UserPause = false;
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = 0;
        g_CameraManager.m_fFadeAlpha = 0.0f;
        logic->Init();
        logic->ResetRespawnOverrides();
        // Present only in tests that loaded zones. The data manager is shut down before the disc
        // it was loaded from is removed.
        if (disc_) {
            DATManager::Shutdown();
            disc_.reset();
        }
    }

    // Loads the three town zones.
    void LoadZones() {
        formats::DatFile f;
        // One group with one outline serves the three triggers, so the zones differ only in name
        // and centre.
        f.groups.push_back(formats::DatTriggerGroup{Square(100.0f), {Zone("ZoneRich", 0.0f), Zone("ZoneCarnival", 150.0f),
                                                                     Zone("ZoneSchool", 500.0f)}});
        disc_ = std::make_unique<CacheDisc>(formats::BuildWorldDataArchive({{"zones.dat", formats::BuildDatText(f)}}));
        DATManager::Init();
        DATManager::LoadDat("zones.dat", static_cast<DATEnum>(2));
    }

    // An outdoor point open all day with no alternative place, unless the caller says otherwise.
    // The heading is in degrees.
    void AddKO(const CVector& at, int start = 0, int end = 24, float heading = 90.0f, int area = 0) {
        logic->AddKOStartPoint(at, heading, area, start, end, kNone, 0.0f, -1);
    }

    struct Choice {
        CVector position, camera;
        float heading = 0.0f;
        // No point or area in these tests uses -2, so a result that was not written stands out,
        // even against the -1 that means no area.
        int area = -2;
    };
    Choice Select(bool stayInPlace = false) {
        Choice c;
        logic->SelectRestartPosition(stayInPlace, &c.position, &c.heading, &c.area, &c.camera);
        return c;
    }

    // Compares the whole call with its arguments; the beginning of a call is not enough.
    static bool Traced(const std::vector<std::string>& calls, const std::string& call) {
        for (const std::string& c : calls) {
            if (c == call) return true;
        }
        return false;
    }

    GameLogic* logic = nullptr;
    CPlayerPed player;
    std::unique_ptr<CacheDisc> disc_;
};

TEST_F(GameLogicTest, HoursFitWithinTheWindowAndAcrossMidnight) {
    // Interior points test the hours without zones.
    const struct {
        // The start hour counts and the end hour does not: 20 to 6 takes 20, 23, 0 and 5 but not
        // 6. An end of 0 means midnight, so 22 to 0 takes 23 and refuses 0.
        int start, end, hour;
        bool fits;
    } cases[] = {
        {20, 6, 23, true},  {20, 6, 5, true},   {20, 6, 6, false},  {20, 6, 12, false}, {20, 6, 20, true},
        {20, 6, 19, false}, {20, 6, 0, true},   {8, 18, 8, true},   {8, 18, 17, true},  {8, 18, 18, false},
        {8, 18, 7, false},  {0, 24, 0, true},   {0, 24, 23, true},  {22, 0, 23, true},  {22, 0, 0, false},
        {22, 0, 21, false}, {0, 6, 0, true},    {0, 6, 6, false},
    };
    // The same area as the point's, so that the hour alone decides the match.
    CGame::currArea = 5;
    for (const auto& c : cases) {
        logic->Init();
        logic->AddInteriorKOStartPoint(5, CVector(1.0f, 2.0f, 3.0f), 0.0f, 5, c.start, c.end, kNone, 0.0f, -1);
        Clock::ms_nGameClockHours = c.hour;
        int index = -1;
        EXPECT_EQ(logic->MatchRestartPosition(logic->m_KOPoints, index), c.fits)
            << c.start << ".." << c.end << " at " << c.hour;
    }
}

TEST_F(GameLogicTest, InteriorPointsApplyOnlyInTheirAreaAndOutdoorPointsNeedASharedZone) {
    LoadZones();
    player.SetPosition(kSchool);
    // Added first and therefore in slot 0, so the index 2 expected outdoors shows that this slot
    // and the rich one were both passed over.
    logic->AddInteriorKOStartPoint(9, CVector(3.0f, 3.0f, 3.0f), 0.0f, 9, 0, 24, kNone, 0.0f, -1);
    AddKO(kRichOnly);
    AddKO(kSchool + CVector(20.0f, 0.0f, 0.0f));
    int index = -1;
    // Outdoors the interior point is never taken; the school point shares
    // the player's zone, the rich one does not.
    ASSERT_TRUE(logic->MatchRestartPosition(logic->m_KOPoints, index));
    EXPECT_EQ(index, 2);
    // In area 9 the interior point comes first.
    CGame::currArea = 9;
    ASSERT_TRUE(logic->MatchRestartPosition(logic->m_KOPoints, index));
    EXPECT_EQ(index, 0);
    // Outside every zone and every interior: no match.
    CGame::currArea = 0;
    player.SetPosition(kNowhere);
    EXPECT_FALSE(logic->MatchRestartPosition(logic->m_KOPoints, index));
}

TEST_F(GameLogicTest, TheRichZoneDoesNotCountWhereTheCarnivalOverlapsIt) {
    LoadZones();
    const struct {
        CVector playerAt, pointAt;
        bool matches;
    } cases[] = {
        {kRichAndCarnival, kRichOnly, false},         // the player stands in the carnival too
        {kRichOnly, kRichAndCarnival, false},         // the point does, and the carnival is not shared
        {kRichOnly, kRichOnly + CVector(5, 5, 0), true},
        {kRichAndCarnival, kCarnivalOnly, true},      // through the carnival itself
    };
    for (const auto& c : cases) {
        // Empties the table, so that the point added for this row is the only one that can match.
        logic->Init();
        player.SetPosition(c.playerAt);
        AddKO(c.pointAt);
        int index = -1;
        EXPECT_EQ(logic->MatchRestartPosition(logic->m_KOPoints, index), c.matches)
            << c.playerAt.x << " -> " << c.pointAt.x;
    }
}

TEST_F(GameLogicTest, APointGivesRadiansAndItsCameraOrItsAlternativePlace) {
    LoadZones();
    player.SetPosition(kSchool);
    // The reason chooses which table and override SelectRestartPosition looks at; here it is the
    // knock-out table.
    CWorld::Player.m_nRestartReason = GameLogic::STATE_KNOCKED_OUT;
    // The alternative place replaces position, heading and area together: 180 degrees become about
    // 3.1416 and the area 12 is used in place of 0.
    logic->AddKOStartPoint(kSchool, 90.0f, 0, 0, 24, CVector(7.0f, 8.0f, 9.0f), 180.0f, 12);
    // The camera is addressed by the alternative place, since that is where the player will stand.
    logic->SetKOCameraPos(CVector(7.0f, 8.0f, 9.0f), CVector(1.0f, 2.0f, 3.0f));
    Choice c = Select();
    EXPECT_EQ(c.position, CVector(7.0f, 8.0f, 9.0f));
    EXPECT_NEAR(c.heading, 180.0f * kDeg, 1e-5f);
    EXPECT_EQ(c.area, 12);
    EXPECT_EQ(c.camera, CVector(1.0f, 2.0f, 3.0f));

    logic->Init();
    // Without an alternative the point's own values count, so 90 degrees become about 1.5708, and
    // a camera that was not set comes back as kNone.
    logic->AddKOStartPoint(kSchool, 90.0f, 0, 0, 24, kNone, 0.0f, -1);
    Choice plain = Select();
    EXPECT_EQ(plain.position, kSchool);
    EXPECT_NEAR(plain.heading, 90.0f * kDeg, 1e-5f);
    EXPECT_EQ(plain.area, 0);
    EXPECT_EQ(plain.camera, kNone);
}

TEST_F(GameLogicTest, TablesFillTheFirstFreeSlotIgnoreAFullTableAndFreeByPosition) {
    // Hours 1 to 2 and area 3 differ from the values of an empty slot, so the checks after the
    // removal can tell a reset slot from one that was merely marked free.
    for (int i = 0; i < GameLogic::kNumStartPoints; ++i) AddKO(CVector(float(i), 0.0f, 0.0f), 1, 2, 10.0f, 3);
    // One point more than the table holds. It must be dropped without overwriting another, which
    // the loop and the check of slot 59 confirm.
    AddKO(CVector(500.0f, 0.0f, 0.0f));
    for (const StartPoint& p : logic->m_KOPoints) EXPECT_NE(p.m_vecPosition.x, 500.0f);
    EXPECT_EQ(logic->m_KOPoints[59].m_vecPosition.x, 59.0f);

    logic->SetKOCameraPos(CVector(4.0f, 0.0f, 0.0f), CVector(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(logic->m_KOPoints[4].m_vecCameraPosition, CVector(1.0f, 1.0f, 1.0f));

    // Removal finds the slot by position and leaves the others where they are; the gap at 4 is
    // what the next addition fills.
    logic->RemoveKOStartPoint(CVector(4.0f, 0.0f, 0.0f));
    const StartPoint& freed = logic->m_KOPoints[4];
    EXPECT_FALSE(freed.IsUsed());
    EXPECT_EQ(freed.m_nArea, -1);
    EXPECT_EQ(freed.m_nStartHour, 0);
    EXPECT_EQ(freed.m_nEndHour, 24);
    EXPECT_EQ(freed.m_vecCameraPosition, kNone);
    AddKO(CVector(600.0f, 0.0f, 0.0f));
    EXPECT_EQ(logic->m_KOPoints[4].m_vecPosition.x, 600.0f);
    // An interior area of -1 marks an outdoor point, so the reused slot does not pass for an
    // interior one.
    EXPECT_EQ(logic->m_KOPoints[4].m_nInteriorArea, -1);
}

TEST_F(GameLogicTest, CameraPositionsFollowThePlaceAPointReallyUses) {
    // The place a and the place b are shared by three points, so matching by registered position
    // and by the position really used give different results.
    const CVector a(1.0f, 0.0f, 0.0f), b(2.0f, 0.0f, 0.0f);
    const CVector camera(9.0f, 9.0f, 9.0f);
    logic->AddArrestedStartPoint(a, 0.0f, 0, 0, 24, kNone, 0.0f, -1);  // plain
    logic->AddArrestedStartPoint(a, 0.0f, 0, 0, 24, b, 0.0f, 4);       // goes to b instead
    logic->AddArrestedStartPoint(b, 0.0f, 0, 0, 24, kNone, 0.0f, -1);  // plain at b
    // Slot 1 was registered at a but sends the player to b, so setting the camera for a must leave
    // it out.
    logic->SetArrestedCameraPos(a, camera);
    EXPECT_EQ(logic->m_ArrestPoints[0].m_vecCameraPosition, camera);
    EXPECT_EQ(logic->m_ArrestPoints[1].m_vecCameraPosition, kNone);
    // Now both slots that end at b take the camera, the redirected one and the plain one.
    logic->SetArrestedCameraPos(b, camera);
    EXPECT_EQ(logic->m_ArrestPoints[1].m_vecCameraPosition, camera);
    EXPECT_EQ(logic->m_ArrestPoints[2].m_vecCameraPosition, camera);
}

TEST_F(GameLogicTest, OverridesBeatTheTablesForKnockOutAndArrestButNotForSleep) {
    LoadZones();
    player.SetPosition(kSchool);
    // In the player's own zone, so the table points would match if the overrides did not come
    // first.
    const CVector tableAt = kSchool + CVector(1.0f, 0.0f, 0.0f);
    logic->AddKOStartPoint(tableAt, 0.0f, 0, 0, 24, kNone, 0.0f, -1);
    logic->AddArrestedStartPoint(tableAt, 0.0f, 0, 0, 24, kNone, 0.0f, -1);
    // The first argument is the interior area; -1 makes this an outdoor point, chosen by zone.
    logic->AddInteriorAsleepStartPoint(-1, tableAt, 0.0f, 0, 0, 24, kNone, 0.0f, -1);
    // The headings are in radians and differ between the two overrides, so a mix-up of the
    // knock-out and arrest values would show.
    logic->SetOverrideKOPoint(CVector(11.0f, 0.0f, 0.0f), 1.25f, 7);
    logic->SetOverrideArrestPoint(CVector(22.0f, 0.0f, 0.0f), 2.5f, 8);

    // An arrest during a mission shares the arrest override. Sleep has no override and falls
    // through to its table point.
    const struct {
        int state;
        float x, heading;
        int area;
    } cases[] = {
        {GameLogic::STATE_KNOCKED_OUT, 11.0f, 1.25f, 7},
        {GameLogic::STATE_ARRESTED, 22.0f, 2.5f, 8},
        {GameLogic::STATE_MISSION_BUSTED, 22.0f, 2.5f, 8},
        {GameLogic::STATE_ASLEEP, tableAt.x, 0.0f, 0},
    };
    for (const auto& c : cases) {
        CWorld::Player.m_nRestartReason = static_cast<uint8_t>(c.state);
        Choice got = Select();
        EXPECT_EQ(got.position.x, c.x) << c.state;
        EXPECT_FLOAT_EQ(got.heading, c.heading) << c.state;
        EXPECT_EQ(got.area, c.area) << c.state;
    }
    // With the overrides gone the same knock-out finds the table point, which shows that it was
    // usable all along.
    logic->ResetRespawnOverrides();
    CWorld::Player.m_nRestartReason = GameLogic::STATE_KNOCKED_OUT;
    EXPECT_EQ(Select().position, tableAt);
    // Init frees the tables but leaves the overrides alone.
    logic->SetOverrideKOPoint(CVector(11.0f, 0.0f, 0.0f), 1.25f, 7);
    logic->Init();
    EXPECT_EQ(Select().position.x, 11.0f);
}

TEST_F(GameLogicTest, WithNoPointTheDefaultIsUsedElseThePlayerKeepsHisPlace) {
    CWorld::Player.m_nRestartReason = GameLogic::STATE_KNOCKED_OUT;
    player.SetPosition(CVector(40.0f, 50.0f, 6.0f));
    CGame::currArea = 3;
    // The last resort is the player's own position, heading and area, with no camera.
    Choice own = Select();
    EXPECT_EQ(own.position, CVector(40.0f, 50.0f, 6.0f));
    EXPECT_FLOAT_EQ(own.heading, player.GetHeading());
    EXPECT_EQ(own.area, 3);
    EXPECT_EQ(own.camera, kNone);

    // The default is taken although no zones are loaded and the player shares none with it. Its
    // heading is converted from degrees as for a table point.
    logic->SetDefaultKOStartPoint(CVector(1.0f, 2.0f, 3.0f), 45.0f, 0, 0, 24, kNone, 0.0f, -1);
    logic->SetDefaultKOCameraPos(CVector(4.0f, 5.0f, 6.0f));
    Choice def = Select();
    EXPECT_EQ(def.position, CVector(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(def.heading, 45.0f * kDeg, 1e-5f);
    EXPECT_EQ(def.camera, CVector(4.0f, 5.0f, 6.0f));

    // A failed mission (and a restart in place) keeps the player's place
    // even when he is in water.
    player.m_nPhysicsFlagsA |= CPhysical::kPfaInLiquid;
    // The liquid flag stays set through the checks below, and the default is still in place, so
    // only the reason and the stay-in-place argument decide which of the two positions comes back.
    CWorld::Player.m_nRestartReason = GameLogic::STATE_MISSION_FAILED;
    EXPECT_EQ(Select().position, CVector(40.0f, 50.0f, 6.0f));
    EXPECT_EQ(Select(true).position, CVector(40.0f, 50.0f, 6.0f));
    // A lost mission of another kind starts him at the default instead.
    CWorld::Player.m_nRestartReason = GameLogic::STATE_MISSION_KNOCKED_OUT;
    EXPECT_EQ(Select().position, CVector(1.0f, 2.0f, 3.0f));
}

TEST_F(GameLogicTest, SleepWithNoPointStaysInPlaceOrWakesAtTheHidingProp) {
    CWorld::Player.m_nRestartReason = GameLogic::STATE_ASLEEP;
    player.SetPosition(CVector(40.0f, 50.0f, 6.0f));
    Choice c = Select();
    // Nothing under him: the height stays.
    EXPECT_EQ(c.position, CVector(40.0f, 50.0f, 6.0f));
    // Choosing the player's own place for sleep also sets this flag; selection is therefore not
    // free of side effects.
    EXPECT_TRUE(logic->m_bStayInPlace);

    // Cleared by hand, so that the check after the next selection shows whether that call set it.
    logic->m_bStayInPlace = false;
    player.m_bInStealthProp = true;
    g_MissionMgr.m_vecStealthPropPosition = CVector(-3.0f, -4.0f, 1.0f);
    // The prop has a position but no area of its own in this test, so the area in the result is
    // the one the player is in.
    CGame::currArea = 2;
    c = Select();
    EXPECT_EQ(c.position, CVector(-3.0f, -4.0f, 1.0f));
    EXPECT_EQ(c.area, 2);
    EXPECT_FALSE(logic->m_bStayInPlace);

    // Held by someone, with no default: neither the prop nor stay-in-place.
    CEntity* holder = &player;
    // The prop flag is still set here, so the player's own position in the result shows that being
    // held takes precedence over it.
    player.m_pHeldBy = holder;
    c = Select();
    EXPECT_EQ(c.position, CVector(40.0f, 50.0f, 6.0f));
    EXPECT_FALSE(logic->m_bStayInPlace);
    // Cleared so that the ped does not go out of scope as its own holder.
    player.m_pHeldBy = nullptr;
}


TEST_F(GameLogicTest, StayingInPlaceStandsThePlayerOnTheGroundJustBelowHim) {
    // Two slots the booted game leaves free: emptying its model table would
    // shut down the models its world's entities still draw with.
    constexpr int kFloor = 7000, kPlayerModel = 7001;
    // Created only if missing, because a booted game's model table may already be in use.
    if (CModelInfo::ms_pedModelStore == nullptr) CModelInfo::Initialise();
    // The slots must be empty beforehand, since the clean-up sets them to null and would otherwise
    // drop somebody's model.
    ASSERT_EQ(CModelInfo::GetModelInfo(kFloor), nullptr);
    ASSERT_EQ(CModelInfo::GetModelInfo(kPlayerModel), nullptr);
    // The floor's top is at height 0 of its model and the body reaches 0.9 below its origin. With
    // the floor placed at 3.0, a player standing on it has his origin at 3.9.
    std::unique_ptr<CColModel> floor(query_fixture::BoxModel({-20, -20, -1}, {20, 20, 0}));
    std::unique_ptr<CColModel> body(query_fixture::BoxModel({-0.4f, -0.4f, -0.9f}, {0.4f, 0.4f, 0.9f}));
    CBaseModelInfo* floorInfo = AddTestModel(kFloor, "gl_floor", MODELINFO_SIMPLE);
    CBaseModelInfo* bodyInfo = AddTestModel(kPlayerModel, "gl_body", MODELINFO_PED);
    ASSERT_NE(floorInfo, nullptr);
    ASSERT_NE(bodyInfo, nullptr);
    floorInfo->SetColModel(*floor, false);
    bodyInfo->SetColModel(*body, false);
    auto* ground = new CBuilding();
    ground->SetModelIndexNoCreate(kFloor);
    ground->SetPosition(CVector(40.0f, 50.0f, 3.0f));
    ground->SetFlag(EF_USES_COLLISION, true);
    CWorld::Add(ground);
    player.SetModelIndexNoCreate(kPlayerModel);

    CWorld::Player.m_nRestartReason = GameLogic::STATE_ASLEEP;
    // The probe starts a metre above the player. From 2.5 it starts at 3.5, over the floor's top
    // at 3.0, and finds it. From 0.5 it starts at 1.5, below the whole slab, and finds nothing.
    const struct {
        float z, expected;
    } cases[] = {
        {9.0f, 3.9f},   // lying above the floor: his base on it
        {2.5f, 3.9f},   // sunk half a metre into it: the probe starts a metre up
        {0.5f, 0.5f},   // under the floor: no ground below, the height stays
    };
    for (const auto& c : cases) {
        player.SetPosition(CVector(40.0f, 50.0f, c.z));
        // Reset in each round, so the flag checked below was set by this selection.
        logic->m_bStayInPlace = false;
        EXPECT_NEAR(Select().position.z, c.expected, 1e-4f) << c.z;
        EXPECT_TRUE(logic->m_bStayInPlace);
    }

    // The player lets go of the model and the building leaves the world before anything is
    // deleted, so neither refers to freed data. The model slots are emptied before the floor's
    // model info goes.
    player.m_nModelIndex = -1;
    CWorld::Remove(ground);
    delete ground;
    CModelInfo::SetModelInfo(kFloor, nullptr);
    CModelInfo::SetModelInfo(kPlayerModel, nullptr);
    floorInfo->Shutdown();
    delete static_cast<CSimpleModelInfo*>(floorInfo);
}

TEST_F(GameLogicTest, MissionFailureSetsTheStateByItsFirstReason) {
    // Busted comes first and gives 4, then sleep gives 6, then a knock-out 5, and no reason at all
    // gives 3. Sleep together with a knock-out is therefore 6.
    const struct {
        bool busted, knockedOut, asleep;
        int state;
    } cases[] = {
        {true, true, true, 4}, {true, false, false, 4}, {false, true, true, 6},
        {false, false, true, 6}, {false, true, false, 5}, {false, false, false, 3},
    };
    for (const auto& c : cases) {
        logic->MissionFail(c.busted, c.knockedOut, c.asleep);
        EXPECT_EQ(CWorld::Player.m_nRestartReason, c.state) << c.busted << c.knockedOut << c.asleep;
    }
}

TEST_F(GameLogicTest, KillingThePlayerOutsideAMissionFadesOutAndShowsTheLargeCompletion) {
    // Passing out here still records state 1, the same as a knock-out; only the completion text
    // differs. An arrest gives state 2 and shows no completion.
    const struct {
        bool arrested, asleep;
        int state;
        const char* completion;
    } cases[] = {
        {false, false, 1, "Minigame::SetCompletion(DEAD, true)"},
        {false, true, 1, "Minigame::SetCompletion(SLEEP, true)"},
        {true, false, 2, nullptr},
    };
    for (const auto& c : cases) {
        trace::Clear();
        logic->Init();
        // The round before left the fade heading for covered, so it is reset for the check below
        // to prove that this call started one.
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = 0;
        logic->KillPlayer(c.arrested, !c.arrested, c.asleep);
        const std::vector<std::string> calls = trace::Take();
        EXPECT_EQ(CWorld::Player.m_nRestartReason, c.state);
        EXPECT_TRUE(logic->m_bWaitingForFade);
        EXPECT_EQ(g_CameraManager.m_FadeTarget, 1) << "fading out to covered";
        if (c.completion != nullptr) {
            EXPECT_TRUE(Traced(calls, c.completion)) << c.completion;
        } else {
            // Searching backwards from index 0 can match only at the very start, so this asks
            // whether the call begins with that name.
            for (const std::string& call : calls) EXPECT_EQ(call.rfind("Minigame::SetCompletion", 0), std::string::npos);
        }
    }
}

TEST_F(GameLogicTest, KillingThePlayerDuringAMissionFailsBothInstancesAndCallsBack) {
    // With the primary instance on a mission, KillPlayer passes the failure on and does not set a
    // restart reason itself.
    standins::SetPrimaryOnMission(true);
    CWorld::Player.SetSuppressFailDisplay(false);
    ScriptTestRuntime runtime({{"busted.lua", kBustedScript}});
    LuaScript* script = StartBustedScript(logic);
    // Makes sure that main has run and handed over its function, or the count of arrests below
    // would mean nothing.
    ASSERT_TRUE(logic->BustedCallback().IsValid());
    trace::Clear();
    logic->KillPlayer(true, false, false);
    std::vector<std::string> calls = trace::Take();
    // A sound device an earlier test left running may be serviced meanwhile.
    std::erase_if(calls, [](const std::string& call) { return call.rfind("AudioWii::", 0) == 0; });
    // The failure screen clears the HUD's big text and tutorial box, when an
    // earlier test made them.
    std::erase_if(calls, [](const std::string& call) { return call.rfind("HUD", 0) == 0; });
    // The complete list in order, so an extra call fails the test too. The two MissionFail calls
    // differ in their fifth argument, false for the first instance and true for the second.
    const std::vector<std::string> expected = {
        "GameLogic::KillPlayer(true, false, false)",
        "CMissionRunInst::MissionFail(false, true, false, true, false, null, false)",
        "CMissionRunInst::MissionFail(false, true, false, true, true, null, false)",
        // The primary runs the mission and shows its failure screen.
        "CMissionRunInst::FailureText(M_FAIL_BUSTED)",
        "Minigame::SetCompletion(M_FAIL, false)",
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(script->ExecuteFunctionCall("Arrests", 0, false), 1) << "called back with true";
    // The mission takes it from here: no state, no fade of our own.
    EXPECT_EQ(CWorld::Player.m_nRestartReason, 0);
    EXPECT_FALSE(logic->m_bWaitingForFade);

    // A refused failure while an instance is in state 12 fades out here;
    // the suppress flag keeps the primary's display off.
    standins::SetPrimaryTakesFailure(false);
    // This state together with the refused failure is what makes KillPlayer start the fade itself,
    // although a mission is on.
    standins::SetSecondaryState(12);
    CWorld::Player.SetSuppressFailDisplay(true);
    logic->KillPlayer(false, true, true);
    calls = trace::Take();
    EXPECT_TRUE(Traced(calls, "CMissionRunInst::MissionFail(false, false, true, true, false, null, true)"));
    EXPECT_TRUE(logic->m_bWaitingForFade);
    EXPECT_EQ(g_CameraManager.m_FadeTarget, 1) << "fading out to covered";
    // The fade is the only thing taken over from the case without a mission; the large completion
    // screen stays away.
    EXPECT_FALSE(Traced(calls, "Minigame::SetCompletion(SLEEP, true)"));
}

TEST_F(GameLogicTest, UpdateWaitsForTheFadeThenCallsBackClearsAndRevivesAtThePoint) {
    // A new script state unloads the zones of the one before it (a booted
    // game's): the zones load into this one.
    ScriptTestRuntime runtime({{"busted.lua", kBustedScript}});
    // Has to come after the runtime and before the selection, which matches the arrest point
    // through the school zone.
    LoadZones();
    player.SetPosition(kSchool);
    logic->AddArrestedStartPoint(kSchool + CVector(3.0f, 0.0f, 0.0f), 90.0f, 0, 0, 24, kNone, 0.0f, -1);
    LuaScript* script = StartBustedScript(logic);
    logic->KillPlayer(true, false, false);
    g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = 2;  // still fading
    // Read after KillPlayer, which may call back by itself, so that the comparison below counts
    // Update's call alone.
    const int calledBefore = script->ExecuteFunctionCall("Calls", 0, false);
    trace::Clear();
    logic->Update();
    // While the fade runs, Update records nothing beyond its own entry, and the restart reason
    // waits unchanged.
    EXPECT_EQ(trace::Take(), std::vector<std::string>{"GameLogic::Update"});
    EXPECT_EQ(CWorld::Player.m_nRestartReason, GameLogic::STATE_ARRESTED);

    g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = 1;
    logic->Update();
    const std::vector<std::string> calls = trace::Take();
    // A cursor into the trace that only moves forward, so the steps must appear in the listed
    // order while other calls may lie between them.
    size_t from = 0;
    EXPECT_EQ(script->ExecuteFunctionCall("Calls", 0, false), calledBefore + 1) << "once the fade is over";
    for (const char* step : {"MusicPlayer::StopMusicWithFade(0, -1)",
                             "GameLogic::ResurrectPlayer(false)", "CPlayerPed::ResetPunishmentPoints",
                             "CPlayerPed::ClearPlayerWeaponsOnBusted", "CPed::Reset",
                             "CPlayerInfo::MakePlayerSafe(false)", "CPlayerPed::SetInitialState",
                             "CheatInvulnerability::SetupPlayerAccordingly", "CameraManager::Reset"}) {
        bool found = false;
        // The cursor moves past a match before the loop stops, so the next step is sought after
        // it. A step that is missing uses up the rest of the trace and the steps behind it fail as
        // well.
        for (; from < calls.size() && !found; ++from) found = calls[from] == step;
        EXPECT_TRUE(found) << step;
    }
    // At least one, because KillPlayer may already have reported the arrest before Update did.
    EXPECT_GE(script->ExecuteFunctionCall("Arrests", 0, false), 1);
    EXPECT_EQ(CWorld::Player.m_nRestartReason, 0);
    EXPECT_FALSE(logic->m_bWaitingForFade);
    // The new place is handed over through CGame's saved fields, to be applied when the player is
    // moved; these checks do not look at the ped's own position.
    EXPECT_TRUE(CGame::ShouldMovePlayer());
    EXPECT_EQ(CGame::m_sPlayerPositioningMechanism, 1);
    EXPECT_EQ(CGame::m_sSavedPosition, kSchool + CVector(3.0f, 0.0f, 0.0f));
    EXPECT_NEAR(CGame::m_sSavedHeadingInRadians, 90.0f * kDeg, 1e-5f);
    EXPECT_EQ(CGame::m_sSavedAreaCode, 0);
    EXPECT_EQ(CGame::m_sSavedCameraPosition, kNone);
}

TEST_F(GameLogicTest, ACallbackWhoseScriptEndedIsReleasedUncalled) {
    ScriptTestRuntime runtime({{"busted.lua", kBustedScript}});
    LuaScript* script = StartBustedScript(logic);
    // Read while the script is alive, since the reference is -1 once the callback has been
    // dropped.
    const int reference = logic->BustedCallback().GetLuaFunc();
    script->Terminate(false);
    // The script leaves the manager in an update after Terminate, which the lookup by name below
    // confirms.
    CTimer::m_snTimeInMilliseconds += 10;
    ScriptManager::Update();
    ASSERT_EQ(ScriptManager::GetScriptByName("busted.lua"), nullptr);
    CWorld::Player.m_nRestartReason = GameLogic::STATE_KNOCKED_OUT;
    trace::Clear();
    logic->Update();
    const std::vector<std::string> calls = trace::Take();
    EXPECT_FALSE(Traced(calls, "CLuaFuncRef::Release(" + std::to_string(reference) + ")")) << "released with its thread";
    // Update drops the dead reference and still completes the revive, so the restart reason
    // returns to 0.
    EXPECT_EQ(logic->BustedCallback().GetLuaFunc(), -1);
    EXPECT_EQ(CWorld::Player.m_nRestartReason, 0);
}

TEST_F(GameLogicTest, NothingHappensDuringACutsceneOrASmallCompletionScreen) {
    // Set once for the whole test: as long as something holds Update back, the reason has to
    // survive to be handled later.
    CWorld::Player.m_nRestartReason = GameLogic::STATE_KNOCKED_OUT;
    CCutsceneMgr::ms_cutsceneProcessing = true;
    logic->Update();
    EXPECT_EQ(CWorld::Player.m_nRestartReason, GameLogic::STATE_KNOCKED_OUT);
    CCutsceneMgr::ms_cutsceneProcessing = false;
    standins::SetShowingCompletion(true);
    // A small completion screen holds the revive back; the same screen with this flag on does not.
    Minigame::ms_bUberCompletion = false;
    logic->Update();
    EXPECT_EQ(CWorld::Player.m_nRestartReason, GameLogic::STATE_KNOCKED_OUT);
    Minigame::ms_bUberCompletion = true;  // the "DEAD" screen does not hold it
    logic->Update();
    EXPECT_EQ(CWorld::Player.m_nRestartReason, 0);
}

TEST_F(GameLogicTest, PassingOutInTheSmallHoursWakesAtEightOnceAndPlaysTheWakeUp) {
    // Hours 2 to 7 jump to 8, while 0, 1 and anything from 8 on stay. The rows for 1, 2, 7 and 8
    // sit on the edges of that window.
    const struct {
        int hour, expected;
    } cases[] = {{3, 8}, {2, 8}, {7, 8}, {1, 1}, {0, 0}, {8, 8}, {10, 10}, {23, 23}};
    for (const auto& c : cases) {
        Clock::ms_nGameClockHours = c.hour;
        // Any value but 0 would do; it lets a jump to the full hour be told from a clock left
        // alone.
        Clock::ms_nGameClockMinutes = 40;
        CWorld::Player.m_nRestartReason = GameLogic::STATE_ASLEEP;
        trace::Clear();
        logic->Update();
        const std::vector<std::string> calls = trace::Take();
        EXPECT_EQ(Clock::ms_nGameClockHours, c.expected) << c.hour;
        // A jump lands on the full hour; otherwise the minutes stay.
        EXPECT_EQ(Clock::ms_nGameClockMinutes == 0, c.expected == 8 && c.hour != 8) << c.hour;
        EXPECT_TRUE(Traced(calls, "CPed::SetActionNode(/Global/Ambient/MissionSpec/WakeUp/WakeUp_Anywhere, "
                                  "Act/Anim/Ambient.act)"));
        // No point and no default: he wakes where he lay.
        EXPECT_FALSE(CGame::ShouldMovePlayer());
        // SetUp stored ones here, so the zeros were written by this revive.
        EXPECT_EQ(CGame::m_sSavedCameraPosition, CVector(0.0f, 0.0f, 0.0f));
        EXPECT_FALSE(logic->m_bStayInPlace);
        // The flag is cleared once he plays again.
        EXPECT_TRUE(logic->m_bEarlyMorning);
        // The first update set the early-morning flag, even for hours where the clock did not
        // move. This second one finds the player back in play and clears it.
        logic->Update();
        EXPECT_FALSE(logic->m_bEarlyMorning);
    }
}

TEST_F(GameLogicTest, ALostMissionJumpsTheClockOnlyForSleep) {
    // Hour 4 lies inside the window from 2 to 7, so a clock that stays put is due to the reason
    // and not to the hour.
    const struct {
        int state, expected;
    } cases[] = {{GameLogic::STATE_MISSION_ASLEEP, 8}, {GameLogic::STATE_MISSION_KNOCKED_OUT, 4},
                 {GameLogic::STATE_MISSION_FAILED, 4}};
    for (const auto& c : cases) {
        Clock::ms_nGameClockHours = 4;
        CWorld::Player.m_nRestartReason = static_cast<uint8_t>(c.state);
        CVector camera;
        // Called directly, without Update and its wait for the fade, to look at the revive alone.
        logic->ResurrectPlayer(false, camera);
        EXPECT_EQ(Clock::ms_nGameClockHours, c.expected) << c.state;
        EXPECT_EQ(CWorld::Player.m_nRestartReason, 0);
    }
}

TEST_F(GameLogicTest, HealthIsKeptOnlyAfterAPlainRestart) {
    // The 40 survives a failed mission or ordinary play, but not when the mission restarts in
    // place, nor after a knock-out, an arrest or sleep, which give 100.
    const struct {
        int state;
        bool inPlace;
        float health;
    } cases[] = {
        {GameLogic::STATE_MISSION_FAILED, false, 40.0f}, {GameLogic::STATE_PLAYING, false, 40.0f},
        {GameLogic::STATE_MISSION_FAILED, true, 100.0f}, {GameLogic::STATE_KNOCKED_OUT, false, 100.0f},
        {GameLogic::STATE_ARRESTED, false, 100.0f},      {GameLogic::STATE_MISSION_BUSTED, false, 100.0f},
        {GameLogic::STATE_MISSION_ASLEEP, false, 100.0f}, {GameLogic::STATE_ASLEEP, false, 100.0f},
    };
    for (const auto& c : cases) {
        // Set again in each round, because a row that refills the health would otherwise pass 100
        // on to the next.
        player.m_fHealth = 40.0f;
        CWorld::Player.m_nRestartReason = static_cast<uint8_t>(c.state);
        CVector camera;
        logic->ResurrectPlayer(c.inPlace, camera);
        EXPECT_EQ(player.m_fHealth, c.health) << c.state << " " << c.inPlace;
        // The in-place argument is also what marks the mission for a restart, whatever the reason
        // was.
        EXPECT_EQ(CGame::m_sbRestartMission, c.inPlace);
    }
    // Dead is dead: a health of 0 comes back full.
    player.m_fHealth = 0.0f;
    CVector camera;
    logic->ResurrectPlayer(false, camera);
    EXPECT_EQ(player.m_fHealth, 100.0f);
}

TEST_F(GameLogicTest, ReviveTakesThePlayerOutOfHisVehicleAndDestroysIt) {
    CPools::Initialise();
    // Taken from the vehicle pool and destroyed by the revive, so the test does not delete it.
    CVehicle* vehicle = new CAutomobile;
    ASSERT_NE(vehicle, nullptr);
    // Seat and ped are linked in both directions, as for a player who is really driving.
    vehicle->m_seatList.SetDriver(&player);
    player.m_pMyVehicle = vehicle;
    player.m_vecMoveSpeed = CVector(1.0f, 2.0f, 3.0f);
    player.m_bInStealthProp = true;
    CEntity* holder = &player;
    player.m_pHeldBy = holder;
    CWorld::Player.m_nRestartReason = GameLogic::STATE_KNOCKED_OUT;
    // Counted with the car in the pool; one fewer afterwards proves that it was destroyed and not
    // merely left by the player.
    const int used = CPools::ms_pVehiclePool->GetNoOfUsedSpaces();
    CVector camera;
    logic->ResurrectPlayer(false, camera);
    EXPECT_EQ(player.m_pMyVehicle, nullptr);
    EXPECT_EQ(CPools::ms_pVehiclePool->GetNoOfUsedSpaces(), used - 1);
    EXPECT_EQ(player.m_vecMoveSpeed, CVector(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(player.m_bInStealthProp);
    EXPECT_EQ(player.m_pHeldBy, nullptr);
}

}  // namespace
