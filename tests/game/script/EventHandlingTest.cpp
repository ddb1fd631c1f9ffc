/*
 * Runs small Lua scripts that bind handlers to events, fires the events from C++ and checks which
 * handlers ran and in what order. The bindings live in manifests shared by the whole program, one
 * keyed by hash, one by ped and one global, so the fixture clears them around each test. The
 * scripts' handlers leave a trail that is read back by calling the script's Log and Last
 * functions: Log gives the handlers' numbers as decimal digits in running order, and Last the
 * value handed to the latest one. A ScriptTestRuntime has to exist before a script is started.
 */
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "engine/script/LuaParam.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/physics/Object.h"
#include "game/script/EventHandling.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "support/ScriptTestSupport.h"

namespace {

using namespace EventHandling;

CHashEventHandlingManifest& Hashes() { return CHashEventHandlingManifest::m_sHashEventHandlingManifest; }
// The ped that BindVictim binds to. A script cannot name a local C++ ped, so a test sets this
// before starting its script and clears it before the ped goes out of scope.
CPed* gVictim = nullptr;

// BindHash(key, event, f): registers the key and binds f (a refused key binds
// nothing). BindVictim(f): the victim's ped-hit handler.
int cmdBindHash(lua_State* L) {
    // LuaParam counts arguments from 0, while ScriptVM's stack indices count from 1.
    const uint32_t key = uint32_t(LuaParam::GetInt(L, 0));
    // Registering a key that is already present succeeds too, which lets one key collect handlers
    // for several events.
    if (Hashes().RegisterObject(key)) {
        if (CLuaFuncRef* slot = Hashes().GetHandlerLuaFuncRef(key, LuaParam::GetInt(L, 1))) {
            LuaParam::GetFunctionAllowNil(L, 2, *slot);
        }
    }
    return 0;
}
int cmdBindVictim(lua_State* L) {
    CPedEventHandlingManifest& m = CPedEventHandlingManifest::m_sPedEventHandlingManifest;
    if (m.RegisterObject(gVictim)) LuaParam::GetFunctionAllowNil(L, 0, *m.GetHandlerLuaFuncRef(gVictim, 0));
    return 0;
}

class EventHandlingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearAllManifests();
        CTimer::m_snTimeInMilliseconds = 100;
    }
    void TearDown() override { ClearAllManifests(); }
    // Both commands are registered before the script starts, because its setup text may call them.
    static LuaScript* Start(const char* name, const std::string& setup) {
        ScriptManager::RegisterFunction("BindHash", cmdBindHash);
        ScriptManager::RegisterFunction("BindVictim", cmdBindVictim);
        return StartHandlerScript(name, setup);
    }
    // Tests step a frame after Terminate, before they check which handlers are gone.
    static void Frame() { NextScriptFrame(); }
};

TEST_F(EventHandlingTest, SizingRefusesTheObjectPastTheRoomAndBelongsToItsScript) {
    ScriptTestRuntime runtime({});
    // Twenty-six keys go into room for 25, so only the last is refused and the count stays at 25.
    LuaScript* a = Start("a.lua", "SetNumberOfHandledHashEventObjects(25) "
                                  "for k = 1, 26 do BindHash(k, 0, Note(1)) end");
    EXPECT_EQ(Hashes().GetCount(), 25);
    EXPECT_FALSE(Hashes().IsHandled(26, 0)) << "refused, not bound over another entry's handler";
    EXPECT_TRUE(Hashes().IsHandled(1, 0));
    EXPECT_EQ(Hashes().GetOwner(), a->GetID());
    // The first script still owns the manifest, so this request leaves the room at 25 instead of
    // making it 40.
    Start("b.lua", "SetNumberOfHandledHashEventObjects(40)");
    EXPECT_EQ(Hashes().GetCapacity(), 25) << "another owner's entries stay";
    a->Terminate(false);
    Frame();
    EXPECT_EQ(Hashes().GetCount(), 0);
    EXPECT_EQ(Hashes().GetOwner(), -1);
    // Without sizing, ten objects.
    Start("c.lua", "for k = 1, 11 do BindHash(k, 0, Note(1)) end");
    EXPECT_EQ(Hashes().GetCount(), 10);
}

TEST_F(EventHandlingTest, DeregisteringAndAScriptsEndKeepOthersHandlers) {
    ScriptTestRuntime runtime({});
    LuaScript* a = Start("a.lua", "BindHash(7, 3, Note(1)) BindHash(7, 4, Note(2)) BindHash(8, 3, Note(3))");
    Start("b.lua", "BindHash(7, 5, Note(4))");
    // Key 8 has this one handler, so the count drops from two entries to one.
    Hashes().DeregisterHandler(8, 3);
    EXPECT_EQ(Hashes().GetCount(), 1) << "its only handler gone, the entry goes";
    Hashes().DeregisterHandler(7, 3);
    EXPECT_TRUE(Hashes().IsHandled(7, 4)) << "one of three gone, the entry stays";
    // No handler was bound for event 99; the call must leave key 7 as it is.
    Hashes().DeregisterHandler(7, 99);
    a->Terminate(false);
    Frame();
    ASSERT_EQ(Hashes().GetCount(), 1);
    EXPECT_FALSE(Hashes().IsHandled(7, 4));
    EXPECT_TRUE(Hashes().IsHandled(7, 5)) << "the other script's handler and key stay";
    // Erase drops the whole entry, although a handler is still bound to it.
    Hashes().Erase(7);
    EXPECT_EQ(Hashes().GetCount(), 0);
}

TEST_F(EventHandlingTest, PedHitRunsPoolZeroPoolOneThenTheVictim) {
    ScriptTestRuntime runtime({});
    CPed victim;
    gVictim = &victim;
    LuaScript* s = Start("hit.lua", "RegisterGlobalEventHandler(7, Note(1)) RegisterGlobalEventHandler(7, Note(2), 1) "
                                    "BindVictim(Note(3))");
    // Cleared first, so that the check after the trigger can tell a restored value from the script
    // that ran the handlers.
    ScriptManager::SetCurrentScript(nullptr);
    EXPECT_TRUE(EventTriggers::TriggerOnPedHit(&victim, nullptr));
    EXPECT_EQ(ScriptManager::GetCurrentScriptNoAssert(), nullptr) << "the current script is restored";
    // The digits 1, 2, 3 stand for pool 0, pool 1 and the victim's own handler.
    EXPECT_EQ(s->ExecuteFunctionCall("Log", 0, false), 123);
    EXPECT_EQ(s->ExecuteFunctionCall("Last", 0, false), -1) << "no attacker";
    // RegisterGlobalEventHandler(e, nil, 1) removes pool 0's handler only.
    ScriptTestRuntime::Add("off.lua", HandlerScript("RegisterGlobalEventHandler(7, nil, 1)"));
    ScriptManager::LoadScript("off.lua", true);
    Frame();
    EXPECT_FALSE(CEventHandlingManifest::m_sEventHandlingManifest.IsHandled(7, 0));
    EXPECT_TRUE(CEventHandlingManifest::m_sEventHandlingManifest.IsHandled(7, 1));
    gVictim = nullptr;
}

TEST_F(EventHandlingTest, AHandlerWhoseThreadEndedIsNotRunAndTheOthersAre) {
    ScriptTestRuntime runtime({});
    CPed victim;
    gVictim = &victim;
    LuaScript* gone = Start("gone.lua", "RegisterGlobalEventHandler(7, Note(1))");
    LuaScript* stays = Start("stays.lua", "RegisterGlobalEventHandler(7, Note(2), 1)");
    // The script stays loaded (with only its namespace) but the thread that
    // registered the handler is gone.
    const int goneId = gone->GetID();
    // Set before Terminate so that the script stays loaded when its thread ends; the lookup by ID
    // below depends on that.
    gone->SetFinishWhenIdle(false);
    gone->Terminate(false);
    Frame();
    ASSERT_NE(ScriptManager::GetScriptByID(goneId), nullptr);
    // The victim is passed as its own attacker, which gives Last a known ID to return.
    EXPECT_TRUE(EventTriggers::TriggerOnPedHit(&victim, &victim));
    EXPECT_EQ(stays->ExecuteFunctionCall("Log", 0, false), 2);
    EXPECT_EQ(stays->ExecuteFunctionCall("Last", 0, false), int(victim.GetUniqueId()));
    EXPECT_FALSE(CEventHandlingManifest::m_sEventHandlingManifest.IsHandled(7, 0)) << "its thread went";
    gVictim = nullptr;
}

// An object made from a placed dummy, and broken: its placement hash's
// handler and the global one run, in their orders, given the object's pool
// handle.
TEST_F(EventHandlingTest, ObjectsOfferTheirPlacementHashAndPoolHandle) {
    CPools::Initialise();
    ScriptTestRuntime runtime({});
    auto* object = new CObject();
    object->m_nPlacementId = 0x5150u;
    const int handle = CPools::GetObjectIndex(object);
    ASSERT_GE(handle, 0);
    // Handlers 1 and 2 answer creation, 3 and 4 breaking; 1 and 4 hang on the placement hash, 2
    // and 3 are global.
    LuaScript* s = Start("crate.lua", "BindHash(0x5150, 0, Note(1)) RegisterGlobalEventHandler(0, Note(2)) "
                                      "RegisterGlobalEventHandler(1, Note(3)) BindHash(0x5150, 3, Note(4))");
    EXPECT_TRUE(EventTriggers::TriggerOnObjectCreated(object));
    EXPECT_EQ(s->ExecuteFunctionCall("Log", 0, false), 12);
    EXPECT_EQ(s->ExecuteFunctionCall("Last", 0, false), handle);
    EXPECT_TRUE(EventTriggers::TriggerOnObjectBroken(object));
    // The log keeps growing: creation added 12, hash before global, and breaking added 34, global
    // before hash.
    EXPECT_EQ(s->ExecuteFunctionCall("Log", 0, false), 1234);

    // Another placement's object runs only the global handlers.
    object->m_nPlacementId = 0x7777u;
    EXPECT_TRUE(EventTriggers::TriggerOnObjectCreated(object));
    EXPECT_TRUE(EventTriggers::TriggerOnObjectBroken(object));
    // With a hash nobody bound, creation adds only 2 and breaking only 3, so 1234 becomes 123423.
    EXPECT_EQ(s->ExecuteFunctionCall("Log", 0, false), 123423);
    delete object;
}

}  // namespace
