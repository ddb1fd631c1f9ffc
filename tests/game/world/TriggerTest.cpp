/*
 * Checks triggers from the data file to the script: how a block is read into a record, which
 * points lie in its volume, and which events peds and projectiles fire. Most tests build a DAT
 * text, load it through the fixture and then look the triggers up by name in the global
 * g_TriggerManager. The event tests go on to start a Lua script that registers handlers, move a
 * ped or projectile, call GenerateEvents and ask the script what it noted. The triggers must be
 * loaded before the script registers, since its handlers name them. The last test feeds damaged
 * blocks to the same loader.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/peds/Ped.h"
#include "game/peds/Population.h"
#include "game/peds/AreaPopulationInfo.h"
#include "game/script/EventHandling.h"
#include "game/weapons/Doors.h"
#include "game/areas/DATManager.h"
#include "game/areas/Perimeter.h"
#include "game/physics/Projectile.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/peds/AreaAmbientVehicleInfo.h"
#include "game/peds/AreaPopulationInfo.h"
#include "WorldDataFixture.h"
#include "base/Timer.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "support/ScriptTestSupport.h"
#include "support/StandIns.h"

namespace {

using EventHandling::CTriggerEventHandlingManifest;
using formats::DatFile;
using formats::DatTrigger;
using formats::DatTriggerGroup;

// Adds a short way to load one group to the world data fixture. Triggers of a group share its
// perimeter, and each has its own position, yaw and height scale.
class TriggerTest : public WorldDataTest {
protected:
    // One group of triggers over perimeter, loaded as "t.dat".
    void LoadGroup(const formats::DatPerimeter& perimeter, const std::vector<DatTrigger>& triggers) {
        DatFile f;
        f.groups.push_back(DatTriggerGroup{perimeter, triggers});
        Mount({{"t.dat", formats::BuildDatText(f)}});
        // A failed ASSERT in a helper leaves only the helper and not the test that called it. The
        // tests therefore check the looked-up trigger for null themselves before they use it.
        ASSERT_EQ(Load("t.dat"), "");
    }
};

// A script whose handlers write what fired into a number, one digit per
// event: 1 entered, 2 inside, 3 left, 4 entered by a projectile; Count()
// gives how many fired.
const char* const kWatcher = R"(
log = 0
count = 0
local function Note(code) return function(t, who) log = log * 10 + code count = count + 1 end end
function main()
    for _, e in ipairs({0, 1}) do RegisterTriggerEventHandler(TRIGGER.Watched, e, Note(1), 0) end
    for _, e in ipairs({3, 4}) do RegisterTriggerEventHandler(TRIGGER.Watched, e, Note(3), 0) end
    RegisterTriggerEventHandler(TRIGGER.Watched, 5, Note(2), 0)
    RegisterTriggerEventHandler(TRIGGER.Watched, 2, Note(4), 0)
    RegisterTriggerEventHandler(TRIGGER._Other, 2, Note(4))  -- a leading _ is skipped
    while true do Wait(0) end
end
function Log() local l = log log = 0 return l end
function Count() local c = count count = 0 return c end
)";

// Starts the watcher over the loaded triggers (its registrations run in its
// first frame).
LuaScript* Watch(const char* watched) {
    // The script text is a template: each "Watched" in it is replaced by the trigger to watch
    // before the script is added.
    std::string text = kWatcher;
    // The search goes on one character past the last hit. Starting again at the hit itself would
    // never end when the trigger's name is "Watched" too. The 7 below is the length of that word.
    for (size_t at = text.find("Watched"); at != std::string::npos; at = text.find("Watched", at + 1)) {
        text.replace(at, 7, watched);
    }
    // The script has to be added before it is loaded by name, and the calling test must already
    // have made its ScriptTestRuntime.
    ScriptTestRuntime::Add("watcher.lua", text);
    LuaScript* script = ScriptManager::LoadScript("watcher.lua", true);
    // Time moves on before the Update that runs the script's main. Until that Update has run, no
    // handler is registered and GenerateEvents would have nothing to report to.
    CTimer::m_snTimeInMilliseconds += 10;
    ScriptManager::Update();
    return script;
}

TEST_F(TriggerTest, YawIsReadInDegreesAndStoredInRadians) {
    const struct {
        float degrees;
        float radians;
    } cases[] = {{-90.0f, 4.712389f}, {400.0f, 40.0f * 3.1415927f / 180.0f}, {90.0f, 1.5707964f}, {0.0f, 0.0f}};
    // Angles are brought into one turn before they are converted: -90 becomes 270 degrees, which
    // is 4.712389, and 400 becomes 40. All four triggers go into one group, told apart by the
    // number in their names.
    std::vector<DatTrigger> triggers;
    for (size_t i = 0; i < std::size(cases); ++i) {
        DatTrigger t = NamedTrigger(("Yaw" + std::to_string(i)).c_str());
        t.yaw = cases[i].degrees;
        triggers.push_back(t);
    }
    LoadGroup(Square(1.0f), triggers);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Trigger* t = g_TriggerManager.GetTrigger(("Yaw" + std::to_string(i)).c_str());
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->m_fYaw, cases[i].radians, 1e-5f) << cases[i].degrees;
    }
}

TEST_F(TriggerTest, ReadsTheBlockIntoTheRecord) {
    DatTrigger t = NamedTrigger("DT_Library", 10.0f, 20.0f, 1.0f);
    t.area = 14;
    t.yawPitchRoll = {15.0f, 0.0f, 5.0f};
    t.zHeight = 2.5f;
    t.missionSpecific = true;
    t.locked = true;
    t.population = true;
    // The fields are the total, the numbers by type, and then the cars, so type 1 gets 2. A period
    // other than the first is filled, to show that the periods keep their places.
    t.populationPeriods[1] = {5, {0, 2}, 1, 0};
    t.ambientVehicles = true;
    t.vehiclePeriods[2] = {3, {0, 0, 1}};
    DatTrigger plain = NamedTrigger("Garden");
    // Other triggers may be listed with the area already, so the test compares against this count
    // and not against a fixed number.
    const int before = CPopulation::GetAreaInfo(14)->GetNumTriggers();
    LoadGroup(Square(2.0f, 4.0f, 0.5f), {t, plain});
    // The lookup ignores case: the block is called "DT_Library".
    const Trigger* library = g_TriggerManager.GetTrigger("dt_library");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->m_nAreaCode, 14);
    EXPECT_EQ(library->m_vecPosition.y, 20.0f);
    EXPECT_EQ(library->m_vecYawPitchRoll.z, 5.0f);
    EXPECT_EQ(library->m_fHeightScale, 2.5f);
    // The plain Garden trigger below has 0x08 as well, so that bit does not come from the options
    // set here. The other three bits do.
    EXPECT_EQ(library->m_nFlags, 0x80 | 0x40 | 0x10 | 0x08);
    EXPECT_EQ(library->m_nKind, 2);
    // A trigger read from a DAT belongs to no placement slot, which -1 stands for.
    EXPECT_EQ(library->m_nPlacementSlot, -1);
    ASSERT_NE(library->m_pPopulationInfo, nullptr);
    ASSERT_NE(library->m_pAmbientVehicleInfo, nullptr);
    EXPECT_EQ(library->m_pPopulationInfo->GetInfo(1).m_nTotal, 5);
    EXPECT_EQ(library->m_pPopulationInfo->GetInfo(1).GetNumOfType(1), 2);
    EXPECT_EQ(library->m_pPopulationInfo->GetInfo(1).m_nCars, 1);
    EXPECT_EQ(library->m_pAmbientVehicleInfo->GetInfo(2).GetNumOfType(2), 1);
    // The trigger's z plus the perimeter's height times the trigger's own scale: 1 + 2.5 * 4 = 11.
    EXPECT_FLOAT_EQ(library->GetHighestPointZ(), 1.0f + 2.5f * 4.0f);
    EXPECT_EQ(CPopulation::GetAreaInfo(14)->GetNumTriggers(), before + 1) << "listed with its area";
    // The block after the optional ones is still read in step.
    const Trigger* garden = g_TriggerManager.GetTrigger("Garden");
    ASSERT_NE(garden, nullptr);
    EXPECT_EQ(garden->m_nFlags, 0x08);
    // Unloading must also take the trigger off its area's list, or the area would go on counting a
    // trigger that is gone.
    DATManager::UnloadDat(2);
    EXPECT_EQ(CPopulation::GetAreaInfo(14)->GetNumTriggers(), before);
}

TEST(TriggerNames, DoorTransitionsNeedMoreThanThePrefix) {
    const struct {
        const char* name;
        bool door;
    } cases[] = {{"DT_A", true}, {"_DT_Gym", true}, {"DT_", false}, {"dt_Gym", false}, {"XDT_Gym", false}, {"", false}};
    // One leading underscore is skipped, then "DT_" must follow in capitals with at least one more
    // character. So "_DT_Gym" passes, while "DT_" alone and "dt_Gym" do not. A null name is simply
    // no door.
    for (const auto& c : cases) EXPECT_EQ(Trigger::IsDoorTransition(c.name), c.door) << c.name;
    EXPECT_FALSE(Trigger::IsDoorTransition(nullptr));
}

TEST_F(TriggerTest, VolumeIsStrictAtTheBottomAndTheTop) {
    DatTrigger t = NamedTrigger("Box", 0.0f, 0.0f, 10.0f);
    t.zHeight = 1.0f;
    // A square reaching 1 each way, 2 high and 1 deep. With the trigger at z = 10 and a scale of
    // 1, the volume runs from 9 to 12, both ends excluded.
    LoadGroup(Square(1.0f, 2.0f, 1.0f), {t});
    const Trigger* box = g_TriggerManager.GetTrigger("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsPointWithin3D(CVector(0.0f, 0.0f, 9.0f)));   // z - depth
    EXPECT_TRUE(box->IsPointWithin3D(CVector(0.0f, 0.0f, 9.01f)));
    EXPECT_TRUE(box->IsPointWithin3D(CVector(0.0f, 0.0f, 11.99f)));
    EXPECT_FALSE(box->IsPointWithin3D(CVector(0.0f, 0.0f, 12.0f)));  // the top
    EXPECT_FALSE(box->IsPointWithin3D(CVector(1.5f, 0.0f, 10.0f)));
    // The extra argument widens the outline: 1.5 lies outside the reach of 1 but inside 1 + 0.6.
    EXPECT_TRUE(box->IsPointWithin3D(CVector(1.5f, 0.0f, 10.0f), 0.6f));
    EXPECT_TRUE(g_TriggerManager.IsPointInATriggerOfType(2, CVector(0.5f, 0.5f, 10.0f)));
    EXPECT_FALSE(g_TriggerManager.IsPointInATriggerOfType(3, CVector(0.5f, 0.5f, 10.0f)));

    CVector p(5.0f, 0.5f, 20.0f);
    // The point is moved in place, each coordinate to the nearest limit: x from 5 to 1 and z from
    // 20 to 12, while y was inside and stays. The new z lies exactly on the top, which
    // IsPointWithin3D counts as outside.
    EXPECT_TRUE(box->ConstrainPoint(p, 0.0f));
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.5f, 1e-5f);
    EXPECT_EQ(p.z, 12.0f);
    // Without a perimeter nothing is inside.
    Trigger bare;
    EXPECT_FALSE(bare.IsPointWithin3D(CVector(0.0f, 0.0f, 0.0f)));
}

TEST_F(TriggerTest, YawTurnsTheVolume) {
    formats::DatPerimeter wide;
    wide.height = 2.0f;
    wide.depth = 1.0f;
    // A strip 8 long and 2 wide, so that a quarter turn changes which points are inside. Unturned,
    // both answers below would be the other way round: the first point is 3 off along y, the
    // second 3 off along x.
    wide.corners = {{-4.0f, -1.0f}, {4.0f, -1.0f}, {4.0f, 1.0f}, {-4.0f, 1.0f}};
    DatTrigger t = NamedTrigger("Turned", 10.0f, 5.0f);
    t.yaw = 90.0f;
    LoadGroup(wide, {t});
    const Trigger* turned = g_TriggerManager.GetTrigger("Turned");
    ASSERT_NE(turned, nullptr);
    // Turned a quarter, the long side runs along y.
    EXPECT_TRUE(turned->IsPointWithin3D(CVector(10.0f, 8.0f, 0.5f)));
    EXPECT_FALSE(turned->IsPointWithin3D(CVector(13.0f, 5.0f, 0.5f)));
    // Going into the trigger's own frame and back must give the same point. Yaw turns about the
    // vertical, so z comes through exactly.
    const CVector q = turned->WorldToTrigger(CVector(11.0f, 7.0f, 3.0f));
    const CVector back = turned->TriggerToWorld(q);
    EXPECT_NEAR(back.x, 11.0f, 1e-5f);
    EXPECT_NEAR(back.y, 7.0f, 1e-5f);
    EXPECT_EQ(back.z, 3.0f);
    // Measured from the centre to the farthest corner, 4 along and 1 across: sqrt(16 + 1), about
    // 4.12.
    EXPECT_NEAR(turned->CalculateMaxRadiusFromInnerPoint(CVector2D(10.0f, 5.0f)), std::sqrt(17.0f), 1e-5f);
    EXPECT_EQ(turned->CalculateCenterPoint().x, 10.0f);
}

TEST_F(TriggerTest, PedEventsEnterContainAndExitInOrder) {
    LoadGroup(Square(1.0f), {NamedTrigger("Watched"), NamedTrigger("Other", 50.0f)});
    Trigger* watched = g_TriggerManager.GetTrigger("Watched");
    ScriptTestRuntime runtime({});
    LuaScript* script = Watch("Watched");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(CTriggerEventHandlingManifest::GetNthTrigger(0, 0), watched);
    EXPECT_TRUE(CTriggerEventHandlingManifest::NthTriggerHasPedEvent(0, 0));
    EXPECT_FALSE(CTriggerEventHandlingManifest::NthTriggerHasPedEvent(0, 1)) << "Other has a projectile handler only";
    EXPECT_TRUE(CTriggerEventHandlingManifest::NthTriggerHasProjectileEvent(0, 1));
    CPed ped;
    ped.SetPosition(5.0f, 0.0f, 0.5f);
    g_TriggerManager.GenerateEvents(&ped);
    // Log() clears what it returns, so each check sees only the events since the one before.
    EXPECT_EQ(script->ExecuteFunctionCall("Log", 0, false), 0);
    ped.SetPosition(0.0f, 0.0f, 0.5f);
    g_TriggerManager.GenerateEvents(&ped);
    g_TriggerManager.GenerateEvents(&ped);
    ped.SetPosition(0.0f, 0.0f, 5.0f);
    g_TriggerManager.GenerateEvents(&ped);
    g_TriggerManager.GenerateEvents(&ped);
    // The first call inside fires both entered and inside, giving 12. The second adds another 2,
    // the first call outside adds 3, and the last one adds nothing. Events 0 and 1 both note a 1,
    // so the single 1 shows that one entry fires just one of them.
    EXPECT_EQ(script->ExecuteFunctionCall("Log", 0, false), 1223) << "entered, inside twice, left";
    // Leaving drops the record, so a ped that comes back is treated as entering anew.
    EXPECT_EQ(g_TriggerManager.GetNumPedRecords(), 0u);

    // Watched for the player peds only: another ped fires nothing.
    watched->m_nFlags |= Trigger::kFlagPlayersOnly;
    ped.SetPosition(0.0f, 0.0f, 0.5f);
    g_TriggerManager.GenerateEvents(&ped);
    EXPECT_EQ(script->ExecuteFunctionCall("Log", 0, false), 0);
    // Types 13 and 14 both pass the players-only test, as the ped in the block below shows. The
    // same ped, standing still, now counts as entering.
    ped.m_nPedType = 13;
    g_TriggerManager.GenerateEvents(&ped);
    EXPECT_EQ(script->ExecuteFunctionCall("Log", 0, false), 12);
    // A ped's records go with the ped.
    {
        // The inner block ends this ped's life while it is still inside the trigger. Its record
        // must go at that point, or the manager would keep a record for a ped that no longer
        // exists; the first ped's record stays.
        CPed passing;
        passing.SetPosition(0.0f, 0.0f, 0.5f);
        passing.m_nPedType = 14;
        g_TriggerManager.GenerateEvents(&passing);
        EXPECT_EQ(g_TriggerManager.GetNumPedRecords(), 2u);
    }
    EXPECT_EQ(g_TriggerManager.GetNumPedRecords(), 1u);
    // Forgets the ped although it is still standing inside.
    g_TriggerManager.ClearEvents(&ped);
    EXPECT_EQ(g_TriggerManager.GetNumPedRecords(), 0u);

    // The script's end takes its handlers: nothing is watched any more.
    script->Terminate(false);
    CTimer::m_snTimeInMilliseconds += 10;
    ScriptManager::Update();
    EXPECT_EQ(CTriggerEventHandlingManifest::GetNthTrigger(0, 0), nullptr);
    EXPECT_EQ(CTriggerEventHandlingManifest::GetNthTrigger(0, 1), nullptr);
}

TEST_F(TriggerTest, RecordsAreCappedAndGoWithTheirTrigger) {
    LoadGroup(Square(1.0f), {NamedTrigger("Crowded"), NamedTrigger("Other", 50.0f)});
    ScriptTestRuntime runtime({});
    LuaScript* script = Watch("Crowded");
    // One more than the manager can hold, and all of them stay alive through the test, so that no
    // record is freed by a ped's end.
    std::vector<CPed> peds(TriggerManager::kMaxPedRecords + 1);
    for (CPed& ped : peds) {
        ped.SetPosition(0.0f, 0.0f, 0.5f);
        g_TriggerManager.GenerateEvents(&ped);
    }
    EXPECT_EQ(g_TriggerManager.GetNumPedRecords(), TriggerManager::kMaxPedRecords);
    // Each recorded ped fires entered and inside within its one call, hence twice the cap. Count
    // is used here because Log grows by a digit with every event, too long for a number with this
    // many peds.
    EXPECT_EQ(script->ExecuteFunctionCall("Count", 0, false), int(2 * TriggerManager::kMaxPedRecords))
        << "the last ped fired nothing";

    std::vector<CProjectile> projectiles(TriggerManager::kMaxProjectileRecords + 1);
    for (CProjectile& p : projectiles) {
        p.SetPosition(0.0f, 0.0f, 0.5f);
        g_TriggerManager.GenerateEvents(&p);
        // Projectiles have only the entered event, so the repeated call adds nothing. The one past
        // the cap fires on neither call, since without a record its entry is not reported.
        g_TriggerManager.GenerateEvents(&p);  // entered once only
    }
    EXPECT_EQ(script->ExecuteFunctionCall("Count", 0, false), int(TriggerManager::kMaxProjectileRecords));

    // Deleting the trigger drops its records and its watch.
    DATManager::UnloadDat(2);
    EXPECT_EQ(g_TriggerManager.GetNumPedRecords(), 0u);
    EXPECT_EQ(g_TriggerManager.GetNumProjectileRecords(), 0u);
    EXPECT_EQ(CTriggerEventHandlingManifest::GetNthTrigger(0, 0), nullptr);
}

TEST_F(TriggerTest, DoorStateWithoutAPropIsKeptByName) {
    LoadGroup(Square(1.0f), {NamedTrigger("DT_Gym"), NamedTrigger("DT_Pool")});
    Trigger* gym = g_TriggerManager.GetTrigger("DT_Gym");
    Trigger* pool = g_TriggerManager.GetTrigger("DT_Pool");
    // Opened, locked and locked to peds are three separate states, and each name has its own set.
    // Changing the gym must not show up on the pool, nor must a lock show up as a lock to peds.
    gym->SetDoorOpened(true);
    gym->SetDoorLocked(true);
    pool->SetDoorLockedToPeds(true);
    EXPECT_TRUE(gym->GetDoorOpened());
    EXPECT_TRUE(gym->GetDoorLocked());
    EXPECT_FALSE(gym->GetDoorLockedToPeds());
    EXPECT_FALSE(pool->GetDoorOpened());
    EXPECT_TRUE(pool->GetDoorLockedToPeds());
    // Confirms what the test rests on: there is no prop here that could have held the state.
    EXPECT_EQ(g_TriggerManager.GetProp(g_TriggerManager.GetTriggerIndex("DT_Gym")), nullptr);
}

TEST_F(TriggerTest, PlacementSlotRemovalTakesOnlyThatSlot) {
    LoadGroup(Square(1.0f), {NamedTrigger("Placed"), NamedTrigger("FromDat")});
    Trigger* placed = g_TriggerManager.GetTrigger("Placed");
    // Triggers from a DAT start with slot -1, so this one is moved to slot 4 by hand to look as if
    // a placement had made it. Removing slot 3 must leave both triggers, and removing slot 4 must
    // leave FromDat.
    placed->m_nPlacementSlot = 4;
    g_TriggerManager.Remove(3);
    EXPECT_NE(g_TriggerManager.GetTrigger("Placed"), nullptr);
    g_TriggerManager.Remove(4);
    EXPECT_EQ(g_TriggerManager.GetTrigger("Placed"), nullptr);
    EXPECT_NE(g_TriggerManager.GetTrigger("FromDat"), nullptr);
    EXPECT_EQ(Used(DATManager::ms_pPerimeterPool), 2);  // the group's perimeter is not of slot 4
    EXPECT_EQ(g_TriggerManager.GetTriggerIndex(placed), -1);
}

}  // namespace

namespace {

// A trigger's population block cut short anywhere, or holding words and
// overlarge values, loads without reading past it: each period keeps at
// most its 12 numbers, a number its low 8 bits.
TEST_F(TriggerTest, DamagedPopulationBlocksStayInBounds) {
    // Gives a complete, valid file with one trigger whose first period is full with 12 numbers.
    // The damage is done to the text afterwards.
    auto text = [](const std::string& name) {
        DatTrigger t = NamedTrigger(name.c_str());
        t.population = true;
        t.populationPeriods[0] = {9, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2, 1};
        DatFile f;
        f.groups.push_back(DatTriggerGroup{Square(1.0f), {t}});
        return formats::BuildDatText(f);
    };
    WorldDataTest::Dats dats;
    for (int k = 0; k < 6; ++k) {
        std::string s = text("Cut" + std::to_string(k));
        const size_t from = s.find("POPULATIONDATA"), to = s.find("HASAMBIENTVEHICLEDATA");
        // Keeps k fifths of the population block. At 0 the file ends just before the block, at 5
        // just after it, and the steps between can end in the middle of a line or a word.
        dats.push_back({"cut" + std::to_string(k) + ".dat", s.substr(0, from + (to - from) * size_t(k) / 5)});
    }
    // The first hit of each text lies in the first period, the only one filled above. One change
    // puts a word where a number belongs, the other a number too large for a byte.
    std::string odd = text("Odd");
    odd.replace(odd.find("TOTAL 9"), 7, "TOTAL many");
    odd.replace(odd.find("NERD 2"), 6, "NERD 99999");
    dats.push_back({"odd.dat", odd});
    Mount(dats);
    for (const auto& [name, body] : dats) {
        Load(name.c_str());
        // The files are named cut0.dat to cut5.dat, so the character at index 3 is the number in
        // the trigger's name.
        const std::string trigger = name == "odd.dat" ? "Odd" : "Cut" + name.substr(3, 1);
        const Trigger* t = g_TriggerManager.GetTrigger(trigger.c_str());
        // A cut file may leave no trigger, or one without population data. Both outcomes are
        // accepted; the limit is checked only where a block was read.
        if (t == nullptr || t->m_pPopulationInfo == nullptr) continue;
        for (int p = 0; p < 4; ++p) EXPECT_LE(t->m_pPopulationInfo->GetInfo(p).m_aNumbers.GetSize(), 12u) << name;
    }
    const Trigger* odd_ = g_TriggerManager.GetTrigger("Odd");
    ASSERT_NE(odd_, nullptr);
    ASSERT_NE(odd_->m_pPopulationInfo, nullptr);
    // 99999 is 390 * 256 + 159, so the low 8 bits give 159.
    EXPECT_EQ(odd_->m_pPopulationInfo->GetInfo(0).GetNumOfType(1), 99999 & 0xFF);
    // The last of the twelve numbers still arrives in its place, so neither the word nor the
    // overlarge value put the reader out of step.
    EXPECT_EQ(odd_->m_pPopulationInfo->GetInfo(0).GetNumOfType(11), 12);
}

}  // namespace
