// The script runtime against the game's own pools: what a script's purge
// deletes once the game has installed its hooks, the events props raise, the
// ped and prop handler commands, vehicles and paths named by scripts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include <string>

#include "base/Hash.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/ai/DockManager.h"
#include "game/ai/POIManager.h"
#include "game/ai/PathManager.h"
#include "game/ai/PatrolManager.h"
#include "game/ai/PatrolPath.h"
#include "game/core/Pools.h"
#include "game/core/ScriptEvents.h"
#include "game/flow/GameStreamingStores.h"
#include "game/flow/ScriptHooks.h"
#include "game/peds/Ped.h"
#include "game/peds/SpawnManager.h"
#include "game/script/EventHandling.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptEntities.h"
#include "game/script/ScriptEventsImpl.h"
#include "game/script/ScriptManager.h"
#include "game/script/ScriptResourceHooks.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/vehicles/Automobile.h"
#include "game/weapons/PropAnim.h"
#include "game/areas/DATManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "support/ScriptTestSupport.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"
#include "support/StandIns.h"

namespace {

using namespace EventHandling;

// Runs small Lua scripts against the game's own pools and managers and checks what is left in
// them. A test makes peds, vehicles, props or paths in C++ or lets a script's commands make them,
// ends the script or raises an event, and then looks the objects up again by handle or id. SetUp
// installs the hooks that tie scripts to the game, and TearDown takes them out. The pools,
// manifests and managers are global, so a test must delete or reset what its script leaves behind.
class ScriptWorldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CPools::Initialise(); }
    void SetUp() override {
        DATManager::Init();
        ClearAllManifests();
        InstallScriptHooks();
        InstallGameStreamingStores();
        SetScriptEvents(&TheScriptEvents());
        CTimer::m_snTimeInMilliseconds = 100;
    }
    // The hooks are global, so they are replaced with empty ones or null before a later suite in
    // the same program runs. The player pointer is cleared too, because a test may have aimed it
    // at a ped it has since deleted.
    void TearDown() override {
        ClearAllManifests();
        SetScriptEvents(nullptr);
        SetScriptResourceHooks({});
        ScriptManager::SetPoolHooks({});
        SetStreamingStores(nullptr);
        g_Controller0Ped = nullptr;
        DATManager::Shutdown();
    }
    static LuaScript* Start(const char* name, const std::string& setup) { return StartHandlerScript(name, setup); }
    static void Frame() { NextScriptFrame(); }
    // One more script frame runs after Terminate, and the tests check a purge's results only after
    // it. The pointer must not be used once this returns, as the script may be gone.
    static void End(LuaScript* s) {
        s->Terminate(false);
        Frame();
    }
    // A prop placed with a trigger of its own (index 1 up), or with the
    // world's first trigger when trigger is null.
    static CPropAnim* Prop(Trigger* trigger, uint32_t hash) {
        auto* prop = new CPropAnim();
        prop->m_pTrigger = trigger != nullptr ? trigger : g_TriggerManager.GetTrigger(0);
        prop->m_nHashID = hash;
        // Only a trigger of the prop's own points back at the prop. On the shared first trigger
        // the link runs one way, and a test that needs trigger 0 to lead to its prop sets and
        // clears m_pProp itself.
        if (trigger != nullptr) trigger->m_pProp = prop;
        return prop;
    }
    static Trigger* NamedTrigger(const char* name) {
        auto* trigger = new Trigger(-2);
        trigger->m_nNameHash = HashUCstring(name);
        return trigger;
    }
};

TEST_F(ScriptWorldTest, APurgeDeletesWhatTheScriptMadeAndHandsOverThePlayersRide) {
    ScriptTestRuntime runtime({});
    // Ids keep the ped's slot in their low 8 bits, as handles name peds.
    auto* guard = new CPed();
    // Adding a multiple of 256 changes the count and leaves the slot alone: a ped with id 3 would
    // get 3 + 10496 = 10499, and 10499 modulo 256 is 3 again.
    const uint32_t guardId = guard->GetUniqueId() + 256u * 41u;
    standins::SetUniqueId(*guard, guardId);
    auto* driver = new CPed();  // not the script's, riding the script's van
    standins::SetUniqueId(*driver, driver->GetUniqueId() + 256u * 42u);
    auto* player = new CPed();
    const uint32_t playerId = player->GetUniqueId();
    auto* van = new CAutomobile();
    auto* cart = new CAutomobile();
    player->m_pMyVehicle = cart;
    driver->m_pMyVehicle = van;
    // Both vehicles belong to the script and both have a rider from outside it. Naming one rider
    // as the player is what separates the cart, which stays, from the van, which goes.
    g_Controller0Ped = player;
    const int vanHandle = CPools::ms_pVehiclePool->GetIndex(van);
    const int cartHandle = CPools::ms_pVehiclePool->GetIndex(cart);

    LuaScript* s = Start("heist.lua", "");
    s->AddPed(guardId);
    s->AddPed(77);  // already gone: skipped
    s->AddVehicle(vanHandle);
    s->AddVehicle(cartHandle);
    End(s);

    // Deleted objects are looked up by id or handle, since the pointers guard and van are dangling
    // by now. For the same reason the clean-up below leaves those two out.
    EXPECT_EQ(GetScriptPed(guardId), nullptr);
    EXPECT_EQ(GetScriptPed(playerId), player);
    EXPECT_EQ(CPools::ms_pVehiclePool->GetAt(vanHandle), nullptr);
    EXPECT_EQ(driver->m_pMyVehicle, nullptr) << "no ped keeps riding a deleted vehicle";
    ASSERT_EQ(CPools::ms_pVehiclePool->GetAt(cartHandle), cart) << "the player's ride stays";
    EXPECT_EQ(cart->m_createdBy, 1) << "as an ambient vehicle";
    delete cart;
    delete player;
    delete driver;
}

// The counts run 1 + 2 + 1 = 4, then 2 once the mill's pair has gone, then 1 after the ferry's;
// the last docker belongs to no script. ReInitialise comes first because these sums hold only from
// an empty list.
TEST_F(ScriptWorldTest, AScriptsDockersGoWithItsPurgeAndNoOtherOnes) {
    ScriptTestRuntime runtime({});
    CDockManager::ReInitialise();
    ASSERT_NE(CDockManager::AddDocker(0, 0, -2), nullptr);  // made by no script
    LuaScript* mill = Start("mill.lua", "AreaAddDocker(0, 0) AreaAddDocker(0, 0)");
    LuaScript* ferry = Start("ferry.lua", "AreaAddDocker(0, 0)");
    EXPECT_EQ(CDockManager::GetDockerCount(), 4u);
    End(mill);
    EXPECT_EQ(CDockManager::GetDockerCount(), 2u);
    End(ferry);
    EXPECT_EQ(CDockManager::GetDockerCount(), 1u);
    CDockManager::Shutdown();
}

TEST_F(ScriptWorldTest, AScriptsSpawnersGoWithItsPurgeAndNoOtherOnes) {
    ScriptTestRuntime runtime({});
    CSpawnManager::ReInitialise();
    LuaScript* fair = Start("fair.lua", "log = AreaAddAmbientSpawner(1, 1, 0, 0)");
    LuaScript* quay = Start("quay.lua", "log = AreaAddAmbientSpawner(1, 1, 0, 0)");
    // Each script kept its spawner's handle in log, so both handles are read out while the scripts
    // still run; after End there is no script left to ask.
    const int fairSpawner = fair->ExecuteFunctionCall("Log", 0, false);
    const int quaySpawner = quay->ExecuteFunctionCall("Log", 0, false);
    ASSERT_NE(CSpawnManager::GetSpawner(fairSpawner), nullptr);
    ASSERT_NE(CSpawnManager::GetSpawner(quaySpawner), nullptr);
    End(fair);
    EXPECT_EQ(CSpawnManager::GetSpawner(fairSpawner), nullptr);
    EXPECT_NE(CSpawnManager::GetSpawner(quaySpawner), nullptr);
    End(quay);
    EXPECT_EQ(CSpawnManager::GetSpawner(quaySpawner), nullptr);
    CSpawnManager::Shutdown();
}

// The two paths differ only in hash and owner: the first belongs to the script, the second to the
// next id up. The survivor is then found at index 0, so removal closes the gap, and an index taken
// before a purge may name another path after it.
TEST_F(ScriptWorldTest, APurgeEndsThePatrolPathsTheScriptOwns) {
    ScriptTestRuntime runtime({});
    LuaScript* s = Start("beats.lua", "");
    const uint32_t hashes[] = {0x5101, 0x5102};
    const int owners[] = {s->GetID(), s->GetID() + 1};
    for (int i = 0; i < 2; ++i) {
        Path* path = PathManager::NewPlaced(1, hashes[i], 5);
        ASSERT_NE(path, nullptr);
        path->m_nPatrolType = 0;
        CPatrolManager::AddPatrolPath(path, owners[i]);
    }
    ASSERT_EQ(CPatrolManager::GetNumPatrolPaths(), 2);
    End(s);
    ASSERT_EQ(CPatrolManager::GetNumPatrolPaths(), 1);
    EXPECT_EQ(CPatrolManager::GetPatrolPath(0)->m_nOwnerScript, owners[1]);
    CPatrolManager::ReInitialise();
}

TEST_F(ScriptWorldTest, AVehicleArgumentIsItsPoolHandleAndAStaleOneIsNone) {
    ScriptTestRuntime runtime({});
    auto* van = new CAutomobile();
    const int handle = CPools::ms_pVehiclePool->GetIndex(van);
    lua_State* L = ScriptManager::GetRoot();
    const int top = ScriptVM::GetTop(L);
    // On a stack of top values the first push takes zero-based index top and the second top + 1.
    // The handle stays there while the vehicles change, so the same argument is read once live and
    // once stale.
    LuaParam::PushInt(L, handle);
    LuaParam::PushInt(L, -1);
    // Arguments count from the bottom of the stack.
    const int base = top;
    EXPECT_EQ(LuaParam::GetVehicle(L, base), van);
    EXPECT_EQ(LuaParam::GetVehicle(L, base + 1), nullptr);
    delete van;
    auto* other = new CAutomobile();  // may take the same slot, with a new count
    EXPECT_EQ(LuaParam::GetVehicle(L, base), nullptr) << "the old handle is stale";
    delete other;
    ScriptVM::SetTop(L, top);
}

TEST_F(ScriptWorldTest, PropEventsRunTheHashHandlerThenThePropsOwn) {
    ScriptTestRuntime runtime({});
    Trigger* gate = NamedTrigger("EASTGATE");
    const int gateIndex = g_TriggerManager.GetTriggerIndex(gate);
    CPropAnim* prop = Prop(gate, 0xBEEF);
    ScriptManager::RegisterFunction("Hash", [](lua_State* L) {
        LuaParam::PushHashID(L, 0xBEEF);
        return 1;
    });
    // Each handler leaves its own digit in the log, so the log reads as the order of calls: 12
    // means handler 1 ran and then handler 2. The first is bound to the prop's hash and the other
    // three to its trigger's index, and both ways lead to the same prop.
    LuaScript* s = Start("doors.lua", "RegisterHashEventHandler(Hash(), 5, Note(1)) "
                                      "RegisterPropEventHandler(" + std::to_string(gateIndex) +
                                          ", 1, Note(2)) "
                                      "RegisterPropEventHandler(" + std::to_string(gateIndex) +
                                          ", 2, Note(3)) "
                                      "RegisterPropEventHandler(" + std::to_string(gateIndex) +
                                          ", 3, Note(4))");
    prop->SetPropFlag(4, true);  // used
    prop->SetPropFlag(4, true);  // already set: no second event
    prop->SetPropFlag(7, true);
    EXPECT_EQ(s->ExecuteFunctionCall("Log", 0, false), 12);
    EXPECT_EQ(s->ExecuteFunctionCall("Last", 0, false), gateIndex);
    // The sample's door tree, whose opening and closing nodes the door plays.
    EnsureRegistries();
    RootScope root;
    std::ifstream in(MARROWFEN_SOURCE_DIR "/data/act/Door.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(actc::CompileCatText(text, &image, &error)) << error;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(image.data(), image.size(), "Door.cat", &error));
    ASSERT_TRUE(tree) << error;
    root.root()->AddChildActionNode(tree.get());
    tree->SetParent(root.root());
    prop->OpenDoor(false, nullptr, false);
    prop->CloseDoor(nullptr);
    EXPECT_EQ(s->ExecuteFunctionCall("Log", 0, false), 1234);
    // Deleting the prop drops its registrations.
    CPropEventHandlingManifest& props = CPropEventHandlingManifest::m_sPropEventHandlingManifest;
    // Three registrations give a count of one, so the manifest counts props and not handlers. The
    // trigger's pointer is cleared before the delete so that it does not name a freed prop.
    EXPECT_EQ(props.GetCount(), 1);
    gate->m_pProp = nullptr;
    delete prop;
    EXPECT_EQ(props.GetCount(), 0);
}

TEST_F(ScriptWorldTest, APropOnTheFirstTriggerReportsItsOwnHashAndLosesItsOwnHandler) {
    ScriptTestRuntime runtime({});
    Trigger* shed = NamedTrigger("SHED");
    Trigger* first = g_TriggerManager.GetTrigger(0);
    CPropAnim* loose = Prop(nullptr, 0x5151);
    first->m_pProp = loose;
    CPropAnim* placed = Prop(shed, 0x6262);
    ScriptManager::RegisterFunction("Key", [](lua_State* L) {
        LuaParam::PushHashID(L, uint32_t(LuaParam::GetInt(L, 0)));
        return 1;
    });
    LuaScript* s = Start("crates.lua", "RegisterHashEventHandler(Key(" + std::to_string(0x5151) + "), 2, Note(1)) "
                                       "RegisterHashEventHandler(Key(" + std::to_string(0x6262) + "), 2, Note(2)) "
                                       "RegisterPropEventHandler(0, 0, Note(3))");
    CPropEventHandlingManifest& props = CPropEventHandlingManifest::m_sPropEventHandlingManifest;
    ASSERT_EQ(props.GetCount(), 1);
    lua_State* root = ScriptManager::GetRoot();
    const int top = ScriptVM::GetTop(root);
    // The result is left on the stack because it has to be read as a hash id, not as the int that
    // ExecuteFunctionCall returns. Its zero-based index is the new top minus one, and SetTop then
    // drops it so that the next call starts level.
    const auto firstArgument = [&] {
        s->ExecuteFunctionCallNoPop("First", 0, 1, false);
        const uint32_t hash = LuaParam::GetHashID(root, ScriptVM::GetTop(root) - 1);
        ScriptVM::SetTop(root, top);
        return hash;
    };
    EXPECT_TRUE(EventTriggers::TriggerOnPropCreated(loose));
    EXPECT_EQ(firstArgument(), 0x5151u) << "its own hash";
    EXPECT_TRUE(EventTriggers::TriggerOnPropCreated(placed));
    EXPECT_EQ(firstArgument(), HashUCstring("SHED")) << "its trigger's";
    EXPECT_EQ(s->ExecuteFunctionCall("Log", 0, false), 12);

    // The loose prop's own handler is dropped, not run, when it breaks.
    loose->SetPropFlag(5, true);
    EXPECT_EQ(s->ExecuteFunctionCall("Log", 0, false), 12);
    EXPECT_EQ(props.GetCount(), 0);
    first->m_pProp = nullptr;
    shed->m_pProp = nullptr;
    delete loose;
    delete placed;
}

TEST_F(ScriptWorldTest, PedHandlersAreBoundByPedIdAndABadIdBindsNothing) {
    ScriptTestRuntime runtime({});
    auto* bully = new CPed();
    const uint32_t bullyId = bully->GetUniqueId() + 256u * 9u;
    standins::SetUniqueId(*bully, bullyId);
    const std::string text = "RegisterPedEventHandler(" + std::to_string(bullyId) +
                             ", 0, Note(5)) RegisterPedEventHandler(123, 0, Note(6))";
    LuaScript* s = Start("yard.lua", text);
    CPedEventHandlingManifest& peds = CPedEventHandlingManifest::m_sPedEventHandlingManifest;
    EXPECT_EQ(peds.GetCount(), 1);
    EXPECT_TRUE(EventTriggers::TriggerOnPedHit(bully, nullptr));
    EXPECT_EQ(s->ExecuteFunctionCall("Log", 0, false), 5);
    // A second script passes nil for the same ped and event, and the entry made by yard.lua goes:
    // a handler can be unbound by a script other than the one that bound it.
    ScriptTestRuntime::Add("off.lua",
                           HandlerScript("RegisterPedEventHandler(" + std::to_string(bullyId) + ", 0, nil)"));
    ScriptManager::LoadScript("off.lua", true);
    Frame();
    EXPECT_EQ(peds.GetCount(), 0) << "removed";
    delete bully;
}

TEST_F(ScriptWorldTest, ThePathTableFindsPathsByNameWithOrWithoutALeadingUnderscore) {
    ScriptTestRuntime runtime({});
    auto* path = new Path(-2);
    // The path carries the hash of the bare name, while the script asks for _RiverWalk and
    // riverwalk. The lookup therefore has to ignore case and the underscore; an unknown name
    // answers -1.
    path->m_nNameHash = HashUCstring("RIVERWALK");
    const int index = DATManager::ms_pPathPool->GetIndexFromPool(path);
    ASSERT_GT(index, 0);
    ScriptTestRuntime::Add("walk.lua", "function main() end\n"
                                        "function A() return PATH._RiverWalk end\n"
                                        "function B() return PATH.riverwalk end\n"
                                        "function C() return PATH.Nowhere end\n");
    LuaScript* w = ScriptManager::LoadScript("walk.lua", false);
    EXPECT_EQ(w->ExecuteFunctionCall("A", 0, false), index);
    EXPECT_EQ(w->ExecuteFunctionCall("B", 0, false), index);
    EXPECT_EQ(w->ExecuteFunctionCall("C", 0, false), -1);
}

// A path streamed in with the placements is stored under its name with a
// leading '_'; scripts name it as the level does, with or without one.
TEST_F(ScriptWorldTest, ThePathTableFindsPlacedPathsByTheirLevelName) {
    ScriptTestRuntime runtime({});
    // Here the stored hash includes the underscore, so a name given without one must still reach
    // it. Errand shows that the mere beginning of a name does not match.
    Path* placed = PathManager::NewPlaced(3, HashUCstring("_ERRANDFLIGHT"), 5);
    ASSERT_NE(placed, nullptr);
    const int index = DATManager::ms_pPathPool->GetIndexFromPool(placed);
    ASSERT_GT(index, 0);
    ScriptTestRuntime::Add("flight.lua", "function main() end\n"
                                          "function A() return PATH.ErrandFlight end\n"
                                          "function B() return PATH._ErrandFlight end\n"
                                          "function C() return PATH.Errand end\n");
    LuaScript* w = ScriptManager::LoadScript("flight.lua", false);
    EXPECT_EQ(w->ExecuteFunctionCall("A", 0, false), index);
    EXPECT_EQ(w->ExecuteFunctionCall("B", 0, false), index);
    EXPECT_EQ(w->ExecuteFunctionCall("C", 0, false), -1);
    // 3 is the slot the path was placed under. The same function in the same script now answers
    // -1, so the table must look a name up at each access and not keep an old index.
    PathManager::Remove(3);
    EXPECT_EQ(w->ExecuteFunctionCall("A", 0, false), -1) << "gone with its slot";
}

TEST_F(ScriptWorldTest, TheScenarioScriptsEndStopsTheScenario) {
    ScriptTestRuntime runtime({});
    LuaScript* s = Start("picnic.lua", "");
    // The scenario's script is remembered by the hash of its name, which is what ties the ending
    // script to it; 0 stands for none.
    POIManager::SetScenarioScript(HashUCstring("picnic.lua"));
    End(s);
    EXPECT_EQ(ScriptManager::GetScriptByName("picnic.lua"), nullptr);
    EXPECT_EQ(POIManager::GetScenarioScript(), 0u);
}

// Peds and props hold plain pointers to the nodes they play, so these must be let go before a tree
// is unloaded. The boxer and the bag play the recorded node and are stopped; the bystander plays a
// node on another branch of the same root and must be left alone.
TEST_F(ScriptWorldTest, AnUnloadedTreeIsFirstTakenFromThePedsAndPropsPlayingIt) {
    ScriptTestRuntime runtime({});
    ActionNode* saved = ActionNode::m_Root;
    ActionNodeBank root;
    ActionNode::m_Root = &root;
    auto* style = new ActionNodeBank;
    root.AddChildActionNode(style);
    auto* jab = new ActionNodeBank;
    style->AddChildActionNode(jab);
    auto* other = new ActionNodeBank;
    root.AddChildActionNode(other);

    auto* boxer = new CPed();
    boxer->GetActionController()->m_pCurrentNode = jab;
    auto* bystander = new CPed();
    bystander->GetActionController()->m_pCurrentNode = other;
    CPropAnim* bag = Prop(nullptr, 1);
    bag->InitActionTree();
    bag->m_ActionController.m_pCurrentNode = jab;

    LuaScript* s = Start("gym.lua", "");
    // A recorded node goes into the current script's list, so s has to be made current before the
    // call for its own purge to find the node.
    ScriptManager::SetCurrentScript(s);
    ScriptManager::RecordActionNode(nullptr, nullptr, "Act/Gym.act", jab);
    ASSERT_EQ(s->m_PedActionNodes.size(), 1u);
    End(s);

    EXPECT_EQ(boxer->GetActionController()->GetCurrentNode(), nullptr) << "stopped before the unload";
    EXPECT_EQ(bystander->GetActionController()->GetCurrentNode(), other);
    EXPECT_EQ(bag->m_ActionController.GetCurrentNode(), nullptr);
    EXPECT_EQ(bag->m_pActionTree, nullptr);
    delete boxer;
    delete bystander;
    delete bag;
    ScriptManager::SharedTrees().Clear();
    root.m_Children.Clear();
    ActionNode::m_Root = saved;
}

}  // namespace
