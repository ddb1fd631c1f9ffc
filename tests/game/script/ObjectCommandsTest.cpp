// The object commands as scripts use them: made objects stand where asked
// (on the ground when asked below it), belong to their script and go with
// it, handles that are stale, reused, huge or not numbers name nothing, a
// full pool makes nothing, and searches, breaks and hash ids answer for the
// objects they name.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/flow/ScriptHooks.h"
#include "game/physics/Object.h"
#include "game/physics/ObjectData.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/script/ScriptResourceHooks.h"
#include "game/script/commands/ObjectCommands.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/world/World.h"
#include "support/JoinText.h"
#include "support/ScriptTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// The script texts below spell these indices out as 8811 and 8812, so a change here has to be made
// there too.
constexpr int kBogCrate = 8811, kPeatStool = 8812;
// The collision box reaches this far below the model's origin. An object set down at height z
// therefore has its position at z + 0.5.
constexpr float kCrateBase = 0.5f;

// Reaches the object commands in two ways. Start runs text as a real script, whose objects land in
// that script's m_Objects and go when it ends; Call runs a single command on the bare state L, and
// IntResult and BoolResult read its results. Ambient makes objects outside both. The models and
// the break record are shared by the suite, while the runtime, the hooks and the Lua state belong
// to one test, and TearDown empties the object pool for the next.
class ObjectCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
        crateCol_.m_boundingBox.Set({-0.5f, -0.5f, -kCrateBase}, {0.5f, 0.5f, kCrateBase});
        crateCol_.m_boundingSphere.Set(0.8f, CVector());
        for (auto [model, name] : {std::pair<int, const char*>{kBogCrate, "bogcrate"}, {kPeatStool, "peatstool"}}) {
            CModelInfo::AddSimpleModel(model, name)->SetColModel(crateCol_, false);
            // Loaded, so that making one asks nothing of the disc.
            if (CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model)) info->m_status = STREAMSTATE_LOADED;
        }
        // A record, so that the crate can break.
        records_[0].m_hitPointsAndTargetable = 2 * 10 + 1;
        // The global record table is pointed at the suite's single entry. The crate is tied to it
        // by data index 0; the stool is given none.
        CObjectData::ms_aObjectInfo = records_;
        CObjectData::ms_nObjectIndex = 1;
        CModelInfo::GetModelInfo(kBogCrate)->m_objectDataIndex = 0;
    }
    // Takes the suite's record and models out of the globals, so that a later suite does not meet
    // them.
    static void TearDownTestSuite() {
        CObjectData::ms_aObjectInfo = nullptr;
        CObjectData::ms_nObjectIndex = 0;
        CModelInfo::Initialise();
    }
    void SetUp() override {
        // Whatever Init writes to stderr is caught and thrown away, to keep it out of the test
        // output.
        testing::internal::CaptureStderr();
        DATManager::Init();
        testing::internal::GetCapturedStderr();
        InstallScriptHooks();
        // The runtime starts without scripts; Start adds each one under its own name.
        runtime_ = std::make_unique<ScriptTestRuntime>(std::initializer_list<std::pair<std::string, std::string>>{});
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
    }
    // Three points along x; a script's frame may reset the world's lists,
    // so each script gets its own.
    void MakeList() {
        testing::internal::CaptureStderr();
        // Shutting down and starting again renews the tables, so the list of an earlier script is
        // gone and list_ names the new one.
        DATManager::Shutdown();
        DATManager::Init();
        testing::internal::GetCapturedStderr();
        auto* list = new PointList();
        for (float x : {3.0f, 6.0f, 9.0f}) {
            auto* point = new WorldPoint();
            point->m_vecPosition = CVector(x, 1.0f, 2.0f);
            list->AddPoint(point);
        }
        // Scripts name a list by its pool index, so that is what replaces $List in their text.
        list_ = DATManager::ms_pPointListPool->GetIndexFromPool(list);
    }
    // The runtime is dropped while the hooks are still installed, and only then are they emptied.
    // ClearObjects afterwards takes what no script removed, such as the objects made by Ambient.
    void TearDown() override {
        ScriptVM::Close(L);
        runtime_.reset();
        SetScriptResourceHooks({});
        ScriptManager::SetPoolHooks({});
        ClearObjects();
        DATManager::Shutdown();
    }
    static void ClearObjects() {
        CPool<CObject, CObject>* pool = CPools::ms_pObjectPool;
        // Walks by slot, because free slots lie between used ones and answer null.
        for (int i = 0; i < pool->GetSize(); ++i) {
            if (CObject* object = pool->GetSlot(i)) {
                // Out of the world before it is deleted, or the world would keep a pointer to
                // freed memory.
                CWorld::Remove(object);
                delete object;
            }
        }
    }

    // A script whose first frame runs the text; Handle(s, i) answers
    // handles[i].
    LuaScript* Start(const std::string& text) {
        // The counter gives bog0.lua, bog1.lua and so on, so a test that calls Start in a loop
        // registers new text each time.
        const std::string name = "bog" + std::to_string(runs_++) + ".lua";
        MakeList();
        std::string setup = text;
        // Each replacement removes one "$List" and puts in digits, so searching again from the
        // start comes to an end.
        for (size_t at = setup.find("$List"); at != std::string::npos; at = setup.find("$List"))
            setup.replace(at, 5, std::to_string(list_));
        // ExecuteFunctionCall finds functions by name, so the table is read through global
        // functions. There are three of them, which makes handles[3] the last a test can ask for.
        ScriptTestRuntime::Add(name, "handles = {}\nfunction H1() return handles[1] end function H2() return handles[2] end\n"
                                     "function H3() return handles[3] end\n" + HandlerScript(setup));
        LuaScript* s = ScriptManager::LoadScript(name.c_str(), true);
        // The text runs in this frame; before it, handles is still empty.
        NextScriptFrame();
        return s;
    }
    static int Handle(LuaScript* s, int i) {
        const std::string function = JoinText("H", std::to_string(i));
        return s->ExecuteFunctionCall(function.c_str(), 0, false);
    }
    // Arguments are numbers, or strings where given as text.
    struct Arg {
        // The constructors are implicit, so that one braced list can mix whole numbers, fractions
        // and text.
        Arg(int n) : number(n) {}
        Arg(double n) : number(n) {}
        Arg(const char* s) : text(s) {}
        double number = 0.0;
        // Null marks a number. An empty string is not null and so still goes to the command as
        // text.
        const char* text = nullptr;
    };
    int Call(int (*command)(lua_State*), std::initializer_list<Arg> args) {
        ScriptVM::SetTop(L, 0);
        for (const Arg& a : args) {
            if (a.text != nullptr)
                ScriptVM::PushString(L, a.text);
            else
                ScriptVM::PushNumber(L, a.number);
        }
        // Kept for IntResult and BoolResult, which therefore answer for the latest Call only.
        args_ = static_cast<int>(args.size());
        return command(L);
    }
    // LuaParam counts from 0: after four arguments, index 4 is the first result, and i counts on
    // from there.
    int IntResult(int i) { return LuaParam::GetInt(L, args_ + i); }
    bool BoolResult(int i) { return LuaParam::GetBool(L, args_ + i); }
    // An object no script owns, made the way the world makes its own.
    static CObject* Ambient(int model, CVector at) {
        auto* object = new CObject(model, false);
        // The world kind sets it apart from script-made objects, which carry the mission kind.
        object->m_nObjectKind = OBJECT_KIND_WORLD;
        object->SetPosition(at);
        CWorld::Add(object);
        return object;
    }

    // Static, since SetUpTestSuite fills them before any instance of the fixture exists.
    static inline CColModel crateCol_;
    static inline CObjectData records_[1];
    std::unique_ptr<ScriptTestRuntime> runtime_;
    lua_State* L = nullptr;
    int list_ = -1;
    int runs_ = 0;
    int args_ = 0;
};

// A height of -20 or less asks for the ground instead. For list points the index counts from 1, is
// the first point when left out, and is the last point when too large.
TEST_F(ObjectCommands, AnObjectStandsOnItsHeightOrOnTheGroundBelowTheLowest) {
    struct Case {
        const char* call;
        CVector at;
    };
    const float ground = CWorld::FindGroundZForCoord(4.0f, 5.0f, 1);
    for (const Case& c : {
             // -19.9 is still taken as a height and gives -19.4, while -20 and -75 both end at
             // ground + 0.5. Of the three list points, no index gives x = 3, index 2 gives x = 6,
             // and index 5, past the end, gives x = 9.
             Case{"ObjectCreateXYZ(8811, 4, 5, -19.9)", CVector(4.0f, 5.0f, -19.9f + kCrateBase)},
             Case{"ObjectCreateXYZ(8811, 4, 5, -20)", CVector(4.0f, 5.0f, ground + kCrateBase)},
             Case{"ObjectCreateXYZ(\"bogcrate\", 4, 5, -75)", CVector(4.0f, 5.0f, ground + kCrateBase)},
             Case{"ObjectCreatePoint(8811, $List)", CVector(3.0f, 1.0f, 2.0f + kCrateBase)},
             Case{"ObjectCreatePoint(8811, $List, 2)", CVector(6.0f, 1.0f, 2.0f + kCrateBase)},
             Case{"ObjectCreatePoint(8811, $List, 5)", CVector(9.0f, 1.0f, 2.0f + kCrateBase)},
         }) {
        SCOPED_TRACE(c.call);
        LuaScript* s = Start(std::string("handles[1] = ") + c.call);
        ASSERT_NE(s, nullptr);
        const CObject* object = ScriptObject(Handle(s, 1));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->m_nModelIndex, kBogCrate);
        EXPECT_EQ(object->m_nObjectKind, OBJECT_KIND_MISSION) << "the engine never deletes it on its own";
        EXPECT_FALSE(object->CanBeDeleted());
        EXPECT_FLOAT_EQ(object->GetPosition().x, c.at.x);
        EXPECT_FLOAT_EQ(object->GetPosition().y, c.at.y);
        EXPECT_FLOAT_EQ(object->GetPosition().z, c.at.z);
        // The script's list holds this one handle, which is what its cleanup goes by.
        ASSERT_EQ(s->m_Objects.GetSize(), 1u);
        EXPECT_EQ(s->m_Objects[0], Handle(s, 1));
        // Ends the script and lets a frame pass, so that this case's crate is gone before the next
        // one is made.
        s->Terminate(false);
        NextScriptFrame();
    }
}

// Three script objects meet three treatments: the first is marked with ObjectDontCleanup, the
// second is left alone, and the third is deleted by the script itself. The ambient stool shares a
// model with two of them, so the purge must go by ownership and not by model.
TEST_F(ObjectCommands, ThePurgeTakesTheScriptsObjectsButLeavesAnAmbientOne) {
    CObject* ambient = Ambient(kPeatStool, CVector(1.0f, 1.0f, 0.0f));
    const int ambientHandle = CPools::GetObjectIndex(ambient);
    LuaScript* s = Start("handles[1] = ObjectCreateXYZ(8811, 1, 1, 0) handles[2] = ObjectCreateXYZ(8812, 2, 2, 0) "
                         "handles[3] = ObjectCreateXYZ(8812, 3, 3, 0) ObjectDelete(handles[3]) "
                         "ObjectDontCleanup(handles[1])");
    ASSERT_NE(s, nullptr);
    const int first = Handle(s, 1), second = Handle(s, 2), deleted = Handle(s, 3);
    EXPECT_EQ(ScriptObject(deleted), nullptr);
    EXPECT_EQ(s->m_Objects.GetSize(), 2u) << "a deleted object leaves the script's list";
    s->Terminate(false);
    NextScriptFrame();
    EXPECT_EQ(ScriptObject(first), nullptr) << "kept for cleanup anyway";
    EXPECT_EQ(ScriptObject(second), nullptr);
    EXPECT_EQ(ScriptObject(ambientHandle), ambient);
}

// A handle holds the slot above its low eight bits and the slot's reuse count in them. Deleting an
// object and making another fills the same slot under a new count, which is how an old handle is
// told from the new one.
TEST_F(ObjectCommands, StaleReusedHugeAndNonNumberHandlesNameNothing) {
    ASSERT_EQ(Call(cmdObjectCreateXYZ, {kBogCrate, 0, 0, 0}), 1);
    const int stale = IntResult(0);
    Call(cmdObjectDelete, {stale});
    // The freed slot is taken again under a new reuse count.
    Call(cmdObjectCreateXYZ, {kPeatStool, 0, 0, 0});
    const int reused = IntResult(0);
    // The slots must match and the handles differ, as 0x301 and 0x302 would for slot 3; otherwise
    // the stale handle would prove nothing.
    ASSERT_EQ(reused >> 8, stale >> 8);
    ASSERT_NE(reused, stale);

    // Besides the stale handle these are the -1 of a failed creation, values beyond a 32-bit
    // integer, and 65535, which splits into slot 255 and count 255.
    for (double handle : {double(stale), -1.0, 1e12, -1e12, 65535.0, 0.5e10}) {
        SCOPED_TRACE(handle);
        ASSERT_EQ(Call(cmdObjectIsModel, {handle, kPeatStool}), 1);
        EXPECT_FALSE(BoolResult(0));
        Call(cmdObjectIsDestroyed, {handle});
        EXPECT_FALSE(BoolResult(0));
        // The live stool stands inside this box, so a handle that reached it by mistake would
        // answer true.
        Call(cmdObjectIsInAreaXYZ, {handle, 0, 0, 0, 50, 0});
        EXPECT_FALSE(BoolResult(0));
        // The second handle is valid, so the false can only come from the first.
        Call(cmdObjectIsInAreaObject, {handle, reused, 0, 50, 0});
        EXPECT_FALSE(BoolResult(0));
        EXPECT_EQ(Call(cmdObjectBreak, {handle}), 0);
        EXPECT_EQ(Call(cmdObjectMakeTargetable, {handle, 1}), 0);
        EXPECT_EQ(Call(cmdObjectDelete, {handle}), 0);
    }
    // Text where a handle or a number belongs reads as 0: a handle like any
    // other, never a fault.
    for (const char* text : {"crate", "", "1e999"}) {
        EXPECT_EQ(Call(cmdObjectIsModel, {text, text}), 1) << text;
        // How many objects are found does not matter here; the command only has to answer with at
        // least one result.
        EXPECT_EQ(Call(cmdObjectFindInArea, {text, text, text, text}) >= 1, true) << text;
        EXPECT_EQ(Call(cmdObjectTypeIsInTrigger, {text, text}), 1) << text;
        EXPECT_EQ(Call(cmdObjectHashIDToPoolIndex, {text}), 1) << text;
    }
    const CObject* kept = ScriptObject(reused);
    ASSERT_NE(kept, nullptr) << "no stale handle reached the new object";
    EXPECT_FALSE(kept->GetFlag(41));

    // The same questions with the live handle answer true, so the refusals above were due to the
    // handles and not to the other arguments.
    Call(cmdObjectIsModel, {reused, kPeatStool});
    EXPECT_TRUE(BoolResult(0));
    Call(cmdObjectIsInAreaXYZ, {reused, 0, 0, 0, 1, 0});
    EXPECT_TRUE(BoolResult(0));
    Call(cmdObjectIsInAreaObject, {reused, reused, 0, 1, 0});
    EXPECT_TRUE(BoolResult(0));

    // "8811x" begins with a real index but is not cut down to it. A name is taken whole or not at
    // all.
    for (const char* model : {"nosuchmodel", "", "8811x"}) {
        Call(cmdObjectCreateXYZ, {model, "a", "b", "c"});
        EXPECT_EQ(IntResult(0), -1) << model;
    }
    Call(cmdObjectCreateXYZ, {99999, 0, 0, 0});
    EXPECT_EQ(IntResult(0), -1) << "an index no model has";
}

TEST_F(ObjectCommands, AFullPoolMakesNothingAndListsNothing) {
    std::vector<CObject*> filler;
    // The pool is filled before the script starts, so both creations meet it full. ClearObjects
    // frees the filler in TearDown.
    while (CPools::ms_pObjectPool->GetNoOfUsedSpaces() < CPools::ms_pObjectPool->GetSize())
        filler.push_back(Ambient(kPeatStool, CVector(500.0f, 500.0f, 0.0f)));
    LuaScript* s = Start("handles[1] = ObjectCreateXYZ(8811, 1, 1, 0) handles[2] = ObjectCreatePoint(8811, $List, 2)");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Handle(s, 1), -1);
    EXPECT_EQ(Handle(s, 2), -1);
    // The -1 of a failed creation must not be entered in the script's list as if it were a handle.
    EXPECT_EQ(s->m_Objects.GetSize(), 0u);
}

// The result is true followed by the handles, or false alone. The number of results tells a script
// how many objects were found.
TEST_F(ObjectCommands, FindInAreaPushesEveryHandleInTheBoxInSlotOrder) {
    ASSERT_EQ(Call(cmdObjectFindInArea, {300, 300, 0, 5}), 1) << "nothing: false alone";
    EXPECT_FALSE(BoolResult(0));

    CObject* near = Ambient(kBogCrate, CVector(301.0f, 301.0f, 0.0f));
    // Exactly 5 from the centre on each axis, a corner of the box. It is about 8.7 away in a
    // straight line, so a test by distance would miss it.
    CObject* edge = Ambient(kPeatStool, CVector(305.0f, 295.0f, 5.0f));
    Ambient(kBogCrate, CVector(301.0f, 301.0f, 5.1f));  // above the box
    // Outside on x alone: 294.5 is 5.5 below the centre.
    Ambient(kBogCrate, CVector(294.5f, 300.0f, 0.0f));
    CObject* leaving = Ambient(kBogCrate, CVector(300.0f, 300.0f, 0.0f));
    // At the very centre, but flagged for removal. It still holds its slot and must be passed
    // over.
    leaving->SetFlag(EF_REMOVE, true);

    // Three results: true and two handles. The near crate was made first and so comes first in
    // slot order.
    ASSERT_EQ(Call(cmdObjectFindInArea, {300, 300, 0, 5}), 3);
    EXPECT_TRUE(BoolResult(0));
    EXPECT_EQ(IntResult(1), CPools::GetObjectIndex(near));
    EXPECT_EQ(IntResult(2), CPools::GetObjectIndex(edge)) << "bounds included";
}

TEST_F(ObjectCommands, BreakingHonoursVulnerabilityAndHashIdsFindTheirSlot) {
    CObject* crate = Ambient(kBogCrate, CVector());
    CObject* other = Ambient(kBogCrate, CVector(2.0f, 0.0f, 0.0f));
    const int handle = CPools::GetObjectIndex(crate);

    // Takes a model index, not a handle: 1 makes the objects of that model invulnerable and 0
    // lifts it again.
    Call(cmdObjectToggleVulnerability, {kBogCrate, 1});
    Call(cmdObjectBreak, {handle});
    Call(cmdObjectIsDestroyed, {handle});
    EXPECT_FALSE(BoolResult(0)) << "an invulnerable object does not break";
    Call(cmdObjectToggleVulnerability, {kBogCrate, 0});
    Call(cmdObjectBreak, {handle, 0});
    Call(cmdObjectIsDestroyed, {handle});
    EXPECT_TRUE(BoolResult(0));
    // The second crate has the same model. Breaking works on the one object, though vulnerability
    // is set by model.
    EXPECT_FALSE(other->IsDestroyed());

    // The id is set by hand from mixed case. The hash ignores case, so "mire_gate" from the script
    // leads to the same object.
    other->m_nPlacementId = HashUCstring("Mire_Gate");
    // Arg has no form for a hash id, so from here on the stack is laid by hand and results are
    // read at a literal index: 1 after one argument, 2 after two.
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushString(L, "mire_gate");
    ASSERT_EQ(cmdObjectNameToHashID(L), 1);
    const unsigned id = LuaParam::GetHashID(L, 1);
    EXPECT_EQ(id, HashUCstring("MIRE_GATE"));
    ScriptVM::SetTop(L, 0);
    LuaParam::PushHashID(L, id);
    cmdObjectHashIDToPoolIndex(L);
    const int slot = LuaParam::GetInt(L, 1);
    EXPECT_EQ(slot, CPools::GetObjectIndex(other) >> 8) << "a slot, not a handle";
    ScriptVM::SetTop(L, 0);
    // One more than the id matches no placed object, and -1 is the answer for that.
    LuaParam::PushHashID(L, id + 1);
    cmdObjectHashIDToPoolIndex(L);
    EXPECT_EQ(LuaParam::GetInt(L, 1), -1);
    ScriptVM::SetTop(L, 0);
    LuaParam::PushHashID(L, id);
    LuaParam::PushHashID(L, HashUCstring("Mire_Gate"));
    cmdCompareHashIDs(L);
    EXPECT_TRUE(LuaParam::GetBool(L, 2));
}

}  // namespace
