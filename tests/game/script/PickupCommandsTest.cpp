// The pickup commands as a script uses them: what it lays is listed as its
// own and goes with it, a deletion takes the pickup off that list, stale
// handles answer as nothing, points choose place and heading, and the
// area and model sweeps remove only what they name.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/actiontree/ActionNode.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "formats/WorldData.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointListManager.h"
#include "game/flow/ScriptHooks.h"
#include "game/progress/Pickups.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/script/ScriptResourceHooks.h"
#include "game/script/commands/PickupCommands.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "support/JoinText.h"
#include "support/ScriptTestSupport.h"
#include "support/TuningTreeDisc.h"
#include "support/WorldTestSupport.h"

namespace {

// The scripts inside the tests write these models as plain 8801, 8802 and 8803, so a change here
// must be made there too.
constexpr int kMarsh = 8801, kReed = 8802, kLantern = 8803;

// A keg record that a sweep of everything leaves lying.
const char* const kKegTree = R"(
track kegpickup PickupButes m_nAmount 7 m_nRemovedByRemoveAll 0
bank GlobalsBank {
  playable Globals {
    bank PickupData {
      leaf Keg play kegpickup
    }
  }
}
)";

// Fixture that drives the pickup commands in two ways. Start runs them inside a real script, which
// shows ownership and the purge, while Call runs one directly on the Lua state L and leaves its
// results on the stack. The suite mounts one disc with the keg record and the point list, and each
// test begins with an empty pickup table.
class PickupCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        // Two points: heading 90 degrees, then 0 degrees.
        formats::DatFile f;
        formats::DatPointList ditch;
        ditch.name = "MarshDitch";
        formats::DatPoint p;
        p.position = {10.0f, 20.0f, 1.0f};
        p.yaw = 90.0f;
        ditch.points.push_back(p);
        p.position = {30.0f, 40.0f, 2.0f};
        p.yaw = 0.0f;
        ditch.points.push_back(p);
        f.pointLists = {ditch};
        disc_ = MountTuningTree(kKegTree, formats::BuildWorldDataArchive({{"marsh.dat", formats::BuildDatText(f)}}));
    }
    static void TearDownTestSuite() {
        // The tuning data and the action tree are shut down before the disc they were mounted from
        // is released.
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
        disc_.reset();
    }
    void SetUp() override {
        // Standard error is captured while the data loads and the text is dropped, which keeps
        // loading messages out of the test output.
        testing::internal::CaptureStderr();
        DATManager::Init();
        DATManager::LoadDat("marsh.dat", 5);
        testing::internal::GetCapturedStderr();
        InstallScriptHooks();
        CPickups::Init();
        CPickups::IgnoreDistance = false;
        runtime_ = std::make_unique<ScriptTestRuntime>(std::initializer_list<std::pair<std::string, std::string>>{});
        // This state belongs to the direct calls. The scripts made by Start are loaded through the
        // script manager instead.
        L = ScriptVM::Open();
        // The index is looked up by name because scripts and commands take a number. A negative
        // index would make every point test meaningless, so setup stops there.
        ditch_ = g_PointListManager.GetPointListIndex("MarshDitch");
        ASSERT_GE(ditch_, 0);
    }
    void TearDown() override {
        ScriptVM::Close(L);
        runtime_.reset();
        // Empty hooks replace the installed ones, so nothing set up for this test is called in a
        // later one.
        SetScriptResourceHooks({});
        ScriptManager::SetPoolHooks({});
        CPickups::Init();
        CPickups::IgnoreDistance = false;
        DATManager::Shutdown();
    }

    // A script whose first frame runs the text; Hi() answers handles[i].
    LuaScript* Start(const std::string& text) {
        // The running number gives each script its own name, marsh0.lua then marsh1.lua, so two
        // scripts in one test stay apart.
        const std::string name = "marsh" + std::to_string(runs_++) + ".lua";
        std::string setup = text;
        // Writes numbers over the placeholders, $Ditch becoming the list's index and $Gone
        // becoming -1. Each search starts from the beginning again, which ends because the number
        // put in never contains the key.
        for (const auto& [key, value] : {std::pair<std::string, int>{"$Ditch", ditch_}, {"$Gone", -1}}) {
            for (size_t at = setup.find(key); at != std::string::npos; at = setup.find(key))
                setup.replace(at, key.size(), std::to_string(value));
        }
        // The handles table is global so that the getters, called later from C++, see what the
        // first frame stored. Only H1 to H3 exist, so a script can report at most three handles.
        ScriptTestRuntime::Add(name, "handles = {}\nfunction H1() return handles[1] end function H2() return handles[2] end\n"
                                         "function H3() return handles[3] end\n" + HandlerScript(setup));
        LuaScript* s = ScriptManager::LoadScript(name.c_str(), true);
        // The text runs in this frame, so the handles are ready by the time the script is
        // returned.
        NextScriptFrame();
        return s;
    }
    static int Handle(LuaScript* s, int i) {
        const std::string function = JoinText("H", std::to_string(i));
        return s->ExecuteFunctionCall(function.c_str(), 0, false);
    }
    // Calls a query command directly; the results follow the arguments.
    int Call(int (*command)(lua_State*), std::initializer_list<double> args) {
        // Clearing the stack fixes where the results land. Positions count from 0, so after one
        // argument the first result is at 1, and after five it is at 5.
        ScriptVM::SetTop(L, 0);
        for (double a : args) ScriptVM::PushNumber(L, a);
        return command(L);
    }
    // Lays a pickup without a script, so no script lists it or takes it away when it ends.
    static int Lay(int model, CVector at) { return CPickups::GenerateNewOne(at, model, false, nullptr, nullptr, 0); }
    static int LiveCount() {
        int n = 0;
        // Counts used slots over the whole table, which also finds a stray pickup whose handle no
        // test holds.
        for (const CPickup& p : CPickups::aPickUps) n += p.Has(CPickup::kInUse) ? 1 : 0;
        return n;
    }

    static inline std::unique_ptr<CacheDisc> disc_;
    std::unique_ptr<ScriptTestRuntime> runtime_;
    lua_State* L = nullptr;
    int ditch_ = -1;
    int runs_ = 0;
};

TEST_F(PickupCommands, AScriptsPickupsGoWithItAndADeletedOneLeavesItsList) {
    LuaScript* first = Start("handles[1] = PickupCreateXYZ(8801, 1, 2, 3) handles[2] = PickupCreateXYZ(8802, 5, 5, 0) "
                             "PickupDelete(handles[1])");
    LuaScript* second = Start("handles[1] = PickupCreateXYZ(8803, 9, 9, 0)");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The handles are read now, while both scripts are still running and can answer.
    const int gone = Handle(first, 1), kept = Handle(first, 2), other = Handle(second, 1);
    EXPECT_EQ(CPickups::Get(gone), nullptr) << "deleted";
    ASSERT_NE(CPickups::Get(kept), nullptr);
    EXPECT_EQ(CPickups::Get(kept)->m_nOwnerScript, first->GetID());
    ASSERT_EQ(first->m_Pickups.size(), 1u) << "the deleted one is off the list";
    EXPECT_EQ(first->m_Pickups[0], kept);

    // A frame has to run after the termination before the purge can be checked.
    first->Terminate(false);
    NextScriptFrame();
    EXPECT_EQ(CPickups::Get(kept), nullptr) << "the purge removed it";
    ASSERT_NE(CPickups::Get(other), nullptr) << "another script's pickup stays";
    EXPECT_EQ(CPickups::Get(other)->m_nModel, kLantern);
    EXPECT_EQ(LiveCount(), 1);
}

TEST_F(PickupCommands, LiveAndStaleHandlesAnswerAsTheyShould) {
    const int live = Lay(kMarsh, CVector(4.0f, 5.0f, 6.0f));
    const int stale = Lay(kReed, CVector(7.0f, 8.0f, 9.0f));
    // Removing the pickup while keeping its handle is what makes the handle stale.
    CPickups::RemovePickup(stale, true);
    struct Case {
        int handle;
        CVector at;
        bool pickedUp;
    };
    // The live pickup was laid at height 6.0 and reads 6.1, since laying raises it by 0.1. The
    // stale handle and -1 must both answer with a default position and as picked up.
    for (const Case& c : {Case{live, CVector(4.0f, 5.0f, 6.1f), false}, Case{stale, CVector(), true},
                          Case{-1, CVector(), true}}) {
        SCOPED_TRACE(c.handle);
        ASSERT_EQ(Call(cmdPickupGetXYZ, {double(c.handle)}), 3) << "always three results";
        EXPECT_FLOAT_EQ(LuaParam::GetFloat(L, 1), c.at.x);
        EXPECT_FLOAT_EQ(LuaParam::GetFloat(L, 2), c.at.y);
        EXPECT_FLOAT_EQ(LuaParam::GetFloat(L, 3), c.at.z);
        ASSERT_EQ(Call(cmdPickupIsPickedUp, {double(c.handle)}), 1);
        EXPECT_EQ(LuaParam::GetBool(L, 1), c.pickedUp);
        EXPECT_EQ(Call(cmdPickupDelete, {double(c.handle)}), 0);
        // The delete just above has already run, so even the first handle names nothing by now.
        EXPECT_EQ(Call(cmdPickupIsInAreaXYZ, {double(c.handle), 4, 5, 6, 10, 0}), 0) << "the script sees nil";
    }
    EXPECT_EQ(CPickups::Get(live), nullptr) << "a live handle is deleted";
    // A pickup may keep its slot and still count as picked up: clearing its present flag is
    // enough, without removing it.
    const int taken = Lay(kMarsh, CVector());
    CPickups::Get(taken)->m_bPresent = 0;  // waiting to come back
    Call(cmdPickupIsPickedUp, {double(taken)});
    EXPECT_TRUE(LuaParam::GetBool(L, 1));
}

TEST_F(PickupCommands, CreationPicksItsPointHeadingAndRecord) {
    struct Case {
        const char* call;
        CVector at;
        // False when the call leaves the heading open. Only its range can be checked then, not its
        // value.
        bool exactHeading;
        float heading;
        // True when the keg record should be in force, which shows as an amount of 7 instead of 1.
        bool keg;
    };
    const float quarter = 3.14159265f / 2.0f;
    for (const Case& c : {
             // Without an index the first point is used, and without the 0 after the index the
             // heading is spread at random. A fixed heading is the point's yaw less 90 degrees:
             // yaw 90 gives 0 and yaw 0 gives minus a quarter turn. A 0 after the record's name
             // turns the record off, and an unknown name falls back to the amount of 1.
             Case{"PickupCreatePoint(8801, $Ditch)", CVector(10.0f, 20.0f, 1.1f), false, 0.0f, false},
             Case{"PickupCreatePoint(8801, $Ditch, 2, 0)", CVector(30.0f, 40.0f, 2.1f), true, -quarter, false},
             Case{"PickupCreatePoint(8801, $Ditch, 1, 0, \"Keg\")", CVector(10.0f, 20.0f, 1.1f), true, 0.0f, true},
             Case{"PickupCreateXYZ(8801, 1, 2, 3, \"Keg\")", CVector(1.0f, 2.0f, 3.1f), true, 0.0f, true},
             Case{"PickupCreateXYZ(8801, 1, 2, 3, \"Keg\", 0)", CVector(1.0f, 2.0f, 3.1f), true, 0.0f, false},
             Case{"PickupCreateXYZ(8801, 1, 2, 3, \"Nowhere\")", CVector(1.0f, 2.0f, 3.1f), true, 0.0f, false},
         }) {
        SCOPED_TRACE(c.call);
        CPickups::Init();
        LuaScript* s = Start(std::string("handles[1] = ") + c.call);
        const CPickup* p = CPickups::Get(Handle(s, 1));
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->m_vecPos.x, c.at.x);
        EXPECT_FLOAT_EQ(p->m_vecPos.y, c.at.y);
        EXPECT_FLOAT_EQ(p->m_vecPos.z, c.at.z);
        if (c.exactHeading) {
            EXPECT_NEAR(p->m_fHeading, c.heading, 1e-5f);
        } else {
            EXPECT_LE(std::fabs(p->m_fHeading), 3.14159265f + 1e-5f) << "spread over the whole circle";
        }
        ASSERT_NE(p->m_pButes, nullptr);
        EXPECT_EQ(p->m_pButes->m_nAmount, c.keg ? 7 : 1);
        EXPECT_EQ(s->m_Pickups.size(), 1u);
        // Ending the script and running a frame lets its purge happen before the next case lays a
        // pickup.
        s->Terminate(false);
        NextScriptFrame();
    }
}

TEST_F(PickupCommands, APickupThatCannotBeMadeIsAnsweredButNotListed) {
    // Two bad lists, -1 and 99999, and a missing ped. Each call still answers -1, but that -1 must
    // not enter the list the script's purge works from.
    LuaScript* s = Start("handles[1] = PickupCreatePoint(8801, $Gone) handles[2] = PickupCreateFromPed(8801, nil) "
                         "handles[3] = PickupCreatePoint(8801, 99999)");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Handle(s, i), -1) << i;
    EXPECT_EQ(s->m_Pickups.size(), 0u);
    EXPECT_EQ(LiveCount(), 0);
}

TEST_F(PickupCommands, SweepsRemoveOnlyWhatTheyName) {
    // Two pickups lie within 5 of the origin and two far outside. Marsh lies in both places, so a
    // sweep by area and a sweep by model give different results.
    const int nearMarsh = Lay(kMarsh, CVector(0.0f, 0.0f, 0.0f));
    const int nearReed = Lay(kReed, CVector(1.0f, 0.0f, 0.0f));
    const int farMarsh = Lay(kMarsh, CVector(50.0f, 0.0f, 0.0f));
    const int farLantern = Lay(kLantern, CVector(60.0f, 0.0f, 0.0f));

    Call(cmdPickupFindInArea, {kReed, 0, 0, 0, 5});
    EXPECT_TRUE(LuaParam::GetBool(L, 5));
    Call(cmdPickupFindInArea, {kLantern, 0, 0, 0, 5});
    EXPECT_FALSE(LuaParam::GetBool(L, 5)) << "the lantern lies far off";

    Call(cmdPickupDestroyTypeInAreaXYZ, {0, 0, 0, 5, kReed});
    EXPECT_NE(CPickups::Get(nearMarsh), nullptr);
    EXPECT_EQ(CPickups::Get(nearReed), nullptr);
    // The same sweep with the fifth argument left out. Only the near marsh is still there to be
    // removed, as the reed went before.
    Call(cmdPickupDestroyTypeInAreaXYZ, {0, 0, 0, 5});
    EXPECT_EQ(CPickups::Get(nearMarsh), nullptr) << "without a model, every kind";
    EXPECT_NE(CPickups::Get(farMarsh), nullptr) << "outside the radius";

    // With a model given, distance plays no part: the marsh at 50 goes and the lantern at 60
    // stays.
    Call(cmdPickupRemoveAll, {kMarsh});
    EXPECT_EQ(CPickups::Get(farMarsh), nullptr);
    EXPECT_NE(CPickups::Get(farLantern), nullptr);

    // The keg record sets m_nRemovedByRemoveAll to 0, so this lantern should outlive the sweep
    // that takes the plain one.
    LuaScript* s = Start("handles[1] = PickupCreateXYZ(8803, 80, 0, 0, \"Keg\")");
    const int kept = Handle(s, 1);
    Call(cmdPickupRemoveAll, {});
    EXPECT_EQ(CPickups::Get(farLantern), nullptr);
    EXPECT_NE(CPickups::Get(kept), nullptr) << "its record keeps it from a sweep of everything";

    ScriptVM::SetTop(L, 0);
    // The flag is pushed by hand because Call can pass numbers only.
    ScriptVM::PushBool(L, true);
    cmdPickupSetIgnoreRespawnDistance(L);
    EXPECT_TRUE(CPickups::IgnoreDistance);
}

// Each row answers with its own number of results however few arguments,
// or text in place of numbers, a script passes.
TEST_F(PickupCommands, EveryRowKeepsItsResultCountForShortAndTextArguments) {
    struct Row {
        int (*command)(lua_State*);
        int results;
    };
    const Row rows[] = {{cmdPickupCreateXYZ, 1},       {cmdPickupGetXYZ, 3},
                        {cmdPickupDelete, 0},          {cmdPickupRequestModel, 1},
                        {cmdPickupIsInAreaXYZ, 0},     {cmdPickupMakeTargetable, 0},
                        {cmdPickupFindInArea, 1},      {cmdPickupIsPickedUp, 1},
                        {cmdPickupCreatePoint, 1},     {cmdPickupCreateFromPed, 1},
                        {cmdPickupSetIgnoreRespawnDistance, 0}, {cmdPickupDestroyTypeInAreaXYZ, 0},
                        {cmdPickupRemoveAll, 0}};
    for (int args = 0; args <= 6; ++args) {
        for (const Row& row : rows) {
            ScriptVM::SetTop(L, 0);
            // Even places get a word and odd places get numeric text too large for a float, whose
            // limit is about 3.4e38. Both kinds must pass through argument reading without
            // changing the result count.
            for (int i = 0; i < args; ++i) ScriptVM::PushString(L, i % 2 == 0 ? "reed" : "1e40");
            // Lua takes the returned number as the count of results on the stack, so it has to
            // stay the same whatever was passed.
            EXPECT_EQ(row.command(L), row.results) << args << " arguments";
        }
    }
}

}  // namespace
