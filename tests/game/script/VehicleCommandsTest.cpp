// The vehicle, garage and tagging commands as scripts use them: where a car
// may be made and a bike may always be, what an area search hands back,
// which speed a rider is sent with, what a script's end takes with it, how
// a garage takes its doors, and what handles that name nothing and strings
// in place of numbers give.
#include <gtest/gtest.h>

#include <cfloat>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "formats/WorldData.h"
#include "game/ai/MoveObjectives.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointListManager.h"
#include "game/areas/TriggerManager.h"
#include "game/core/Pools.h"
#include "game/flow/ScriptHooks.h"
#include "game/peds/Ped.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/script/ScriptResourceHooks.h"
#include "game/script/commands/GarageCommands.h"
#include "game/script/commands/TaggingCommands.h"
#include "game/script/commands/VehicleCommands.h"
#include "game/script/commands/VehicleDrivingCommands.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Bike.h"
#include "game/weapons/Tagging.h"
#include "support/CacheDisc.h"
#include "support/ColTestModels.h"
#include "support/JoinText.h"
#include "support/ScriptTestSupport.h"
#include "support/TestVehicle.h"

namespace {

// Sets up a car world with two test vehicle models and one data archive, then reaches the commands
// by two routes. Call and Make push numbers and invoke a command directly, while Start and Search
// run it inside a loaded script. At turns a handle back into its vehicle, so checks can look into
// the pool itself. The archive is built once for the suite; the world, hooks, script runtime and
// script state are set up for each test and taken down after it.
constexpr int kVanModel = 11801, kCycleModel = 11802;

class VehicleCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        formats::DatFile f;
        formats::DatTriggerGroup group;
        group.perimeter = formats::BoxPerimeter(3.0f, 4.0f, 2.5f, 0.5f);
        formats::DatTrigger shed;
        shed.name = "ToolShed";
        shed.position = {50.0f, 60.0f, 1.0f};
        group.triggers.push_back(shed);
        f.groups.push_back(group);
        // Makes one list of three points, one more than the two doors a garage keeps. The count
        // becomes part of the name, giving ShedDoors3.
        for (int n : {3}) {
            formats::DatPointList list;
            list.name = JoinText("ShedDoors", std::to_string(n));
            for (int i = 0; i < n; ++i) {
                formats::DatPoint p;
                p.position = {50.0f + float(i), 56.0f, 1.0f};
                p.yaw = 90.0f * float(i);
                list.points.push_back(p);
            }
            f.pointLists.push_back(list);
        }
        disc_ = std::make_unique<CacheDisc>(formats::BuildWorldDataArchive({{"shed.dat", formats::BuildDatText(f)}}));
    }
    static void TearDownTestSuite() { disc_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(testvehicle::StartCarWorld());
        // The x and y values are half sizes but z is the full height, so the van is 1.8 wide, 4.4
        // long and 1.2 high.
        Describe(kVanModel, "testvan", "saloon", 0, CVector(0.9f, 2.2f, 1.2f));
        Describe(kCycleModel, "testcycle", "bicycle", 1, CVector(0.3f, 0.9f, 1.0f));
        // Whatever loading prints to the error stream is caught and thrown away, to keep it out of
        // the test's output.
        testing::internal::CaptureStderr();
        DATManager::Init();
        DATManager::LoadDat("shed.dat", 5);
        testing::internal::GetCapturedStderr();
        InstallScriptHooks();
        runtime_ = std::make_unique<ScriptTestRuntime>(std::initializer_list<std::pair<std::string, std::string>>{});
        L = ScriptVM::Open();
    }
    void TearDown() override {
        ScriptVM::Close(L);
        runtime_.reset();
        // Empty hooks replace the installed ones, so that later tests do not call into this test's
        // setup.
        SetScriptResourceHooks({});
        ScriptManager::SetPoolHooks({});
        // TearDown also runs when SetUp failed early, so the pool may not exist. Vehicles that the
        // test left behind are deleted slot by slot.
        for (int i = 0; CPools::ms_pVehiclePool != nullptr && i < CPools::ms_pVehiclePool->GetSize(); ++i) {
            if (CVehicle* v = CPools::ms_pVehiclePool->GetSlot(i)) DeleteVehicle(uint16_t(CPools::ms_pVehiclePool->GetIndex(v)));
        }
        // The fixture owns the rider. In tests without one the pointer is null, and deleting null
        // does nothing.
        delete rider_;
        rider_ = nullptr;
        DATManager::Shutdown();
        // The model table is global, so it is started afresh and the two test models do not carry
        // over.
        CModelInfo::Initialise();
    }

    // Registers a vehicle model with a single box as its collision shape, standing on z = 0. Class
    // and handling are given by the caller, so one function serves both car and bike.
    void Describe(int index, const char* name, const char* handling, int vehicleClass, const CVector& half) {
        coltest::ModelDesc body;
        body.boxes.push_back(coltest::Box({-half.x, -half.y, 0.0f}, {half.x, half.y, half.z}));
        // models_ holds the collision model for the whole test, because the model info is handed
        // its col pointer below.
        models_.push_back(coltest::MakeModel(body));
        CVehicleModelInfo* mi = CModelInfo::AddVehicleModel(index, name, false);
        ASSERT_NE(mi, nullptr);
        mi->m_vehicleClass = static_cast<int8_t>(vehicleClass);
        mi->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId(handling));
        mi->SetColModel(models_.back()->col, false);
    }

    // Calls a command directly with numbers; its results follow them.
    int Call(int (*command)(lua_State*), std::initializer_list<double> args) {
        ScriptVM::SetTop(L, 0);
        for (double a : args) ScriptVM::PushNumber(L, a);
        return command(L);
    }
    int Make(int model, float x, float y) {
        Call(cmdVehicleCreateXYZ, {double(model), x, y, 0.0});
        // Four arguments take indexes 0 to 3, so the handle is at 4; it is -1 when nothing was
        // made.
        return LuaParam::GetInt(L, 4);
    }
    // A negative handle means that no vehicle was made and gives null without asking the pool.
    static CVehicle* At(int handle) { return handle < 0 ? nullptr : CPools::ms_pVehiclePool->GetAt(handle); }
    // What a script's call of the area search found: its handles in order;
    // {-1} when it answered nil.
    std::vector<int> Search(const std::string& args) {
        // The script walks the table up to its first gap, then stores the count and the first two
        // handles, with -2 for a missing one. A nil answer is stored as -1, which keeps it apart
        // from an empty table with count 0.
        LuaScript* s = Start("local t = VehicleFindInAreaXYZ(" + args + ") if t == nil then handles[1] = -1 "
                             "else local n = 0 while t[n + 1] do n = n + 1 end handles[1] = n handles[2] = t[1] or -2 handles[3] = t[2] or -2 end");
        // -99 says that the script did not load, so this failure is not taken for an empty search.
        if (s == nullptr) return {-99};
        const int n = s->ExecuteFunctionCall("H1", 0, false);
        std::vector<int> found = n < 0 ? std::vector<int>{-1} : std::vector<int>{};
        for (int i = 0; i < n && i < 2; ++i) found.push_back(s->ExecuteFunctionCall(i == 0 ? "H2" : "H3", 0, false));
        // Just two handles are read back. The extra -3 makes the comparison fail when the search
        // found more than expected.
        if (n > 2) found.push_back(-3);
        // The script is ended and given a frame to go, so repeated searches in one test do not
        // pile up scripts. The vehicles were made by direct calls, outside the script, and stay
        // for the next search.
        s->Terminate(false);
        NextScriptFrame();
        return found;
    }
    // Loads the text as a handler script and runs one frame, so its commands have been carried out
    // when it returns. The text stores what it wants checked in the handles table, and H1 to H3
    // return the entries one at a time, since a call from the test yields a single integer.
    LuaScript* Start(const std::string& text) {
        // The running number gives each script of a test its own file name.
        const std::string name = "garagescript" + std::to_string(runs_++) + ".lua";
        ScriptTestRuntime::Add(name, "handles = {}\nfunction H1() return handles[1] end function H2() return handles[2] end\n"
                                         "function H3() return handles[3] end\n" +
                                         HandlerScript(text));
        LuaScript* s = ScriptManager::LoadScript(name.c_str(), true);
        NextScriptFrame();
        return s;
    }

    static inline std::unique_ptr<CacheDisc> disc_;
    std::vector<std::unique_ptr<coltest::Model>> models_;
    std::unique_ptr<ScriptTestRuntime> runtime_;
    lua_State* L = nullptr;
    CPed* rider_ = nullptr;
    int runs_ = 0;
};

TEST_F(VehicleCommands, ACarIsRefusedWhereAnotherStandsABikeIsNot) {
    const int first = Make(kVanModel, 10.0f, 10.0f);
    ASSERT_NE(At(first), nullptr);
    EXPECT_FALSE(At(first)->IsBike());
    // The centres are 1 and 0.5 apart while the van is 1.8 by 4.4, so the two boxes would overlap.
    EXPECT_EQ(Make(kVanModel, 11.0f, 10.5f), -1) << "a car on the first car's spot";
    const int bike = Make(kCycleModel, 11.0f, 10.5f);
    ASSERT_NE(At(bike), nullptr) << "a bike skips the test";
    EXPECT_TRUE(At(bike)->IsBike());
    EXPECT_NE(static_cast<CBike*>(At(bike))->m_bikeFlags & CBike::kParked, 0) << "a new bike stands parked";
    EXPECT_GE(Make(kVanModel, 40.0f, 10.0f), 0) << "a free spot";
    EXPECT_EQ(Make(12345, 70.0f, 10.0f), -1) << "a number that names no vehicle";
}

TEST_F(VehicleCommands, AnAreaSearchGivesNilForNothingAndBikesOnlyWhenAsked) {
    const int car = Make(kVanModel, 0.0f, 0.0f);
    const int bike = Make(kCycleModel, 4.0f, 0.0f);
    ASSERT_GE(car, 0);
    ASSERT_GE(bike, 0);
    struct Case {
        const char* args;
        std::vector<int> found;
    };
    // Results come from the pool's last slot downwards, so the larger handle is expected first,
    // whichever vehicle has it.
    const int high = car > bike ? car : bike, low = car > bike ? bike : car;
    // The bike stands 4 from the centre: radius 10 takes in both vehicles and 3.9 misses it. A
    // fifth argument of true leaves out the car, while false gives the same as no argument.
    for (const Case& c : {Case{"200, 200, 0, 10", {-1}}, Case{"0, 0, 0, 10, true", {bike}},
                          Case{"0, 0, 0, 10", {high, low}}, Case{"0, 0, 0, 10, false", {high, low}},
                          Case{"0, 0, 0, 3.9", {car}}}) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Search(c.args), c.found) << "nil (-1) for nothing; the pool walked from its last slot";
    }
}

TEST_F(VehicleCommands, ARiderIsSentWithTheGivenSpeedOnlyForFiveArguments) {
    const int bike = Make(kCycleModel, 0.0f, 0.0f);
    ASSERT_GE(bike, 0);
    // The bike has no rider yet, so this call has nobody to send and simply must return.
    Call(cmdVehicleMoveToXYZ, {double(bike), 5, 5, 0, 0.9});
    rider_ = new CPed();
    At(bike)->m_seatList.SetDriver(rider_);
    struct Case {
        std::initializer_list<double> args;
        float speed;
    };
    // The speed is read when there are exactly five arguments. With four or six the rider gets
    // 0.5, even though the six-argument call also has 0.9 in fifth place.
    for (const Case& c : {Case{{double(bike), 5, 5, 0, 0.9}, 0.9f}, Case{{double(bike), 5, 5, 0}, 0.5f},
                          Case{{double(bike), 5, 5, 0, 0.9, 1}, 0.5f}}) {
        SCOPED_TRACE(c.args.size());
        // Emptying the queue first means that the one objective found afterwards comes from this
        // call.
        rider_->m_ObjectiveQueue.ClearObjectives();
        EXPECT_EQ(Call(cmdVehicleMoveToXYZ, c.args), 0);
        ASSERT_EQ(rider_->m_ObjectiveQueue.GetNumObjectives(), 1u);
        auto* move = static_cast<MoveToPosObjective*>(rider_->m_ObjectiveQueue.GetObjective(0));
        EXPECT_FLOAT_EQ(move->m_fSpeed, c.speed);
        EXPECT_EQ(move->m_vecTarget, CVector(5.0f, 5.0f, 0.0f));
    }
    // The rider leaves the seat before TearDown deletes the bike and then the rider, so the bike
    // does not go with a driver still in it.
    At(bike)->m_seatList.SetDriver(nullptr);
    rider_->m_ObjectiveQueue.ClearObjectives();
}

TEST_F(VehicleCommands, AScriptsEndTakesItsVehiclesButNotOnesMadeAmbient) {
    // The vans stand 30 apart, so the second is not refused for lack of room. Both are made by the
    // script, and the second is then handed over.
    LuaScript* s = Start("handles[1] = VehicleCreateXYZ(11801, 0, 0, 0) handles[2] = VehicleCreateXYZ(11801, 30, 0, 0) "
                         "VehicleMakeAmbient(handles[2], false)");
    ASSERT_NE(s, nullptr);
    const int kept = s->ExecuteFunctionCall("H1", 0, false);
    const int handedOver = s->ExecuteFunctionCall("H2", 0, false);
    ASSERT_NE(At(kept), nullptr);
    ASSERT_NE(At(handedOver), nullptr);
    EXPECT_EQ(At(kept)->m_createdBy, CREATOR_SCRIPT);
    EXPECT_EQ(At(handedOver)->m_createdBy, CREATOR_AMBIENT);
    s->Terminate(false);
    // The script's vehicles are looked for after another frame, in which the ended script is
    // cleared away.
    NextScriptFrame();
    EXPECT_EQ(At(kept), nullptr) << "the purge deleted the script's own";
    EXPECT_NE(At(handedOver), nullptr) << "the ambient one stays";
}

TEST_F(VehicleCommands, HandlesThatNameNothingAndStringsGiveTheFallbacks) {
    const int gone = Make(kVanModel, 0.0f, 0.0f);
    Call(cmdVehicleDelete, {double(gone)});
    ASSERT_EQ(At(gone), nullptr);
    // The same spot is free again after the delete. The new van must get a different handle, or
    // the old one would name it and the checks below would mean nothing.
    const int again = Make(kVanModel, 0.0f, 0.0f);
    ASSERT_NE(again, gone) << "the slot's reuse counter moved on";
    // 1e12 does not fit in 32 bits. The last handle has the same low 16 bits as the live van's and
    // would reach it if the number were cut to 16 bits.
    for (double handle : {double(gone), -1.0, 2147483647.0, 1e12, double(again + 0x10000)}) {
        SCOPED_TRACE(handle);
        ASSERT_EQ(Call(cmdVehicleGetPosXYZ, {handle}), 3);
        // One argument was passed, so the results start at index 1. A position that cannot be
        // given is FLT_MAX, not 0, which could be a real place.
        EXPECT_EQ(LuaParam::GetFloat(L, 1), FLT_MAX);
        Call(cmdVehicleIsValid, {handle});
        EXPECT_FALSE(LuaParam::GetBool(L, 1));
        Call(cmdVehicleGetModelId, {handle});
        EXPECT_EQ(LuaParam::GetInt(L, 1), 0);
        Call(cmdVehicleGetHealth, {handle});
        EXPECT_EQ(LuaParam::GetFloat(L, 1), 0.0f);
        Call(cmdVehicleIsModel, {handle, double(kVanModel)});
        EXPECT_FALSE(LuaParam::GetBool(L, 2));
        // These two calls use the live handle and vary the flag number; the check is that they
        // return no results.
        EXPECT_EQ(Call(cmdVehicleSetEntityFlag, {double(again), 59, 1}), 0);
        EXPECT_EQ(Call(cmdVehicleSetEntityFlag, {double(again), -1, 1}), 0);
        EXPECT_EQ(Call(cmdVehicleDelete, {handle}), 0);
    }
    // The loop tried to delete through each of the bad handles, so the van still being there shows
    // that none of them resolved to it.
    ASSERT_NE(At(again), nullptr) << "no stale handle reached the live vehicle";
    Call(cmdVehicleIsValid, {double(again)});
    EXPECT_TRUE(LuaParam::GetBool(L, 1));
    // Call pushes numbers only, so strings are put on the stack by hand.
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushString(L, "x");
    cmdVehicleIsValid(L);
    EXPECT_FALSE(LuaParam::GetBool(L, 1)) << "a string is no handle";
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushString(L, "van");
    ScriptVM::PushString(L, "east");
    ScriptVM::PushNumber(L, 0);
    ScriptVM::PushNumber(L, 0);
    ASSERT_EQ(cmdVehicleCreateXYZ(L), 1);
    EXPECT_EQ(LuaParam::GetInt(L, 4), -1) << "a string for the model makes nothing";
}

TEST_F(VehicleCommands, AGarageKeepsTwoDoorsAndSaysSoOnce) {
    const int shed = g_TriggerManager.GetTriggerIndex("ToolShed");
    ASSERT_GE(shed, 0);
    const int none = -1;  // no list: no door points
    const int three = g_PointListManager.GetPointListIndex("ShedDoors3");
    ASSERT_GE(three, 0);
    // The garage list is global. Emptying it makes the first garage added number 0.
    Call(cmdGarageClearAll, {});
    testing::internal::CaptureStderr();
    Call(cmdGarageAdd, {double(shed), double(none)});
    const int first = LuaParam::GetInt(L, 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no doors is no fault";
    // One capture spans both adds, so a message given a second time would be found by the second
    // search of the text.
    testing::internal::CaptureStderr();
    Call(cmdGarageAdd, {double(shed), double(three)});
    const int second = LuaParam::GetInt(L, 2);
    Call(cmdGarageAdd, {double(shed), double(three)});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1) << "a garage of three door points is still made";
    const size_t at = said.find("first two door points");
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find("first two door points", at + 1), std::string::npos) << "said once";
    Call(cmdGarageAdd, {-1.0, double(three)});
    // The point list is valid here, so the missing trigger alone causes the refusal.
    EXPECT_EQ(LuaParam::GetInt(L, 2), -1) << "no trigger, no garage";
}

TEST_F(VehicleCommands, AFinishedTagIsReadOnceAndOnlyForItsPed) {
    struct Case {
        std::initializer_list<double> args;
        bool finished;
    };
    // The finished tag belongs to ped 9. Asking for 7 answers false, no argument accepts whichever
    // ped it was, and a second argument changes nothing.
    for (const Case& c : {Case{{7}, false}, Case{{}, true}, Case{{9}, true}, Case{{9, 1}, true}}) {
        SCOPED_TRACE(c.args.size());
        // Set again for each case, because a query uses the tag up.
        g_Tagging.SetTagCompleted(0x1234u, 9u);
        ASSERT_EQ(Call(cmdTaggingPedHasJustFinished, c.args), 2);
        // The two results follow the arguments, so their place moves with the number passed.
        const int base = int(c.args.size());
        EXPECT_EQ(LuaParam::GetBool(L, base), c.finished);
        if (!c.finished) {
            EXPECT_EQ(LuaParam::GetInt(L, base + 1), 0);
        }
        // The second query names no ped and would accept any tag still held. It also answers false
        // after the query for ped 7, so asking for the wrong ped uses up the tag too.
        Call(cmdTaggingPedHasJustFinished, {});
        EXPECT_FALSE(LuaParam::GetBool(L, 0)) << "the tag was used up";
    }
}

}  // namespace
