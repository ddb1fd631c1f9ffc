/*
 * Lets scripts choose and query the action and task trees that drive peds, and holds the commands
 * for conversations, health bars, character triggers and attached effects. Tree paths and file
 * names that will be loaded or assigned pass a check first, and a null from it makes the command
 * stop before it changes anything. Nodes that a script gives to a ped or loads are recorded with
 * ScriptManager. The health bar commands share a single HUDSecondaryHealthBar, and the
 * conversation commands share g_ConversationSystem, so a later call alters what an earlier one set
 * up. Unloading a branch depends on strict order: users first, then the record, then the nodes.
 */
#include "game/script/commands/PedTreeCommands.h"

#include <cstring>

#include "base/Hash.h"
#include "base/MemoryHeap.h"
#include "base/MemoryMgr.h"
#include "base/Pool.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/script/LuaParam.h"
#include "game/anim/AnimResources.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/core/LoadingDisplay.h"
#include "game/core/Pools.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EntityEffectKeeper.h"
#include "game/hud/ConversationSystem.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/missions/CharacterTriggers.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PedStatsManager.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/CommandNames.h"
#include "game/script/commands/PedCommandShared.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/PedButes.h"
#include "game/weapons/PropAnim.h"

namespace {

// Applied to the yaw of a trigger's point, which is kept in degrees.
constexpr float kTreeDegreesToRadians = 3.14159265f / 180.0f;
// A plain trigger: any attitude from abhorrence up will talk.
constexpr int kTriggerAttitudeAbhor = 0;
// Goes with the attitude constant above: together they ask for an attitude of 0 or more.
constexpr int kTriggerOperatorGreaterEqual = 5;
// The limit handed to GetActionTreePath for a profile name, in place of its default; the next
// constant does the same for AI butes.
constexpr std::size_t kMaxStatsProfileName = 267;
constexpr std::size_t kMaxAIButesName = 203;
// The animation of a ped flagged so is updated even when it would be skipped.
constexpr int kEntityFlagAlwaysUpdateAnimation = 50;
// One tiny step of a controller, so that a node just played takes hold.
constexpr float kControllerNudge = 0.0001f;

// A tree file a command may pass on: empty stays empty (no file), anything
// else must be a name inside the archive; null when refused.
const char* OptionalTreeFile(lua_State* L, int i, const char* command) {
    const char* file = LuaParam::GetString(L, i);
    // Three outcomes must stay apart: an empty string means no file was asked for, a name means it
    // passed, and null means it was refused.
    if (file == nullptr || file[0] == '\0') return "";
    return GetActionTreeFileName(L, i, command);
}

const char* OptionalTreePath(lua_State* L, int i, const char* command) {
    // Only a missing argument counts as no path here; an empty string still goes through the
    // check, unlike in OptionalTreeFile.
    if (LuaParam::GetString(L, i) == nullptr) return "";
    return GetActionTreePath(L, i, command);
}

// Must hold before a node is cast to ActionNodeFileReference, as the cast itself checks nothing.
bool IsFileReferenceNode(ActionNode* node) {
    return node != nullptr && node->IsType(ActionNodeFileReference::GetActionNodeFileReference());
}

// The member function pointer picks which controller is asked: the action controller for
// cmdPedIsPlaying, the task controller for cmdPedIsDoingTask. The path is only compared, not
// loaded, so it is read as a plain string.
int PushPlayingFullPath(lua_State* L, ActionController* (CPed::*controllerOf)() const) {
    CPed* ped = GetPedOrPlayer(L, 0);
    ActionController* controller = ped != nullptr ? (ped->*controllerOf)() : nullptr;
    const char* path = LuaParam::GetString(L, 1);
    LuaParam::PushBool(L, controller != nullptr && path != nullptr &&
                              controller->IsPlayingFullPath(path, LuaParam::GetBool(L, 2, false)));
    return 1;
}

// The socket of the ped's model by name; -1 when it has none of that name.
int PedSocketIndex(const CPed* ped, const char* socket) {
    const AM_RenObj* object = ped->m_pAnimInstance;
    // A ped may have no animation instance or no model on it; both give -1, just like an unknown
    // socket name.
    if (socket == nullptr || object == nullptr || object->m_pModel == nullptr) return -1;
    unsigned int index = 0;
    // The returned pointer only tells whether the socket exists; its number comes back through
    // index.
    if (object->m_pModel->GetSocket(HashUCstring(socket), &index) == nullptr) return -1;
    return static_cast<int>(index);
}

}  // namespace

// Null covers three cases: a refused name, a file that is already loaded, and a load that failed.
// The caller must therefore not read null as an error; it only means there is no new node to
// record.
ActionNode* ScriptLoadActionTree(const char* file) {
    if (!IsActionTreeFileName(file) || ScriptManager::ActionNodeLoaded(file)) return nullptr;
    // Reached only when a load will follow, so a refused or already loaded file does not bring up
    // the loading screen.
    LoadingDisplay().LoadingScreen(nullptr, nullptr, nullptr);
    return ActionNode::Load(file, nullptr, nullptr);
}

int cmdPedSetAlpha(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->SetAlpha(LuaParam::GetInt(L, 1), LuaParam::GetBool(L, 2, false));
    return 0;
}

// The label is for the reader of the script only.
int cmdDebugMemCheck(lua_State*) {
    gMainHeap.IntegrityCheck();
    return 0;
}

int cmdPedSetStatsType(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const char* profile = GetActionTreePath(L, 1, "PedSetStatsType", kMaxStatsProfileName);
    // A null profile has two meanings. If the script gave a string, the name was refused and the
    // ped stays as it is; if it gave none, the call goes on and the ped is initialised without a
    // profile.
    if (ped == nullptr || (profile == nullptr && LuaParam::GetString(L, 1) != nullptr)) return 0;
    ped->InitFromStatsProfile(profile != nullptr ? CPedStatsManager::GetPedStatsProfile(profile) : nullptr, false);
    return 0;
}

int cmdPedSetAITree(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const char* path = OptionalTreePath(L, 1, "PedSetAITree");
    const char* file = OptionalTreeFile(L, 2, "PedSetAITree");
    // Null means refused, so the ped keeps its tree; empty strings are let through to SetTaskTree.
    if (ped == nullptr || path == nullptr || file == nullptr) return 0;
    ped->SetTaskTree(path, file);
    // Recorded only when both names are given, since an empty path or file names no node to keep
    // track of.
    if (path[0] != '\0' && file[0] != '\0') ScriptManager::RecordActionNode(ped, path, file, nullptr);
    return 0;
}

int cmdPedSetActionTree(lua_State* L) {
    // Resolves the player as well, which cmdPedSetAITree above does not.
    CPed* ped = GetPedOrPlayer(L, 0);
    const char* path = OptionalTreePath(L, 1, "PedSetActionTree");
    const char* file = OptionalTreeFile(L, 2, "PedSetActionTree");
    if (ped == nullptr || path == nullptr || file == nullptr) return 0;
    ped->SetActionTree(path, file);
    if (path[0] != '\0' && file[0] != '\0') ScriptManager::RecordActionNode(ped, path, file, nullptr);
    return 0;
}

// Animations are played through the trees: these rows only look the ped up.
int cmdPedIsCurrentAnim(lua_State* L) {
    (void)GetPed(L, 0, nullptr);
    // The answer is false whatever the ped is doing; cmdPedIsPlaying is the query that looks at
    // its controller.
    LuaParam::PushBool(L, false);
    return 1;
}

int cmdPedSetAnim(lua_State* L) {
    (void)GetPed(L, 0, nullptr);
    return 0;
}

int cmdPedIsAnimFlagSet(lua_State* L) {
    (void)GetPed(L, 0, nullptr);
    LuaParam::PushBool(L, false);
    return 1;
}

// PedCharacterTriggerDelete is registered with this function too, so it adds
// a trigger as well; scripts rely on the duplicate test to keep it harmless.
int cmdPedCharacterTrigger(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0, -1);
    // The list may be given by name or by number, told apart by the argument's Lua type.
    PointList* list = LuaParam::IsString(L, 1) ? g_PointListManager.GetPointList(LuaParam::GetString(L, 1))
                                               : g_PointListManager.GetPointList(LuaParam::GetInt(L, 1, -1));
    // Only the first point of the list is used; an empty list or an unknown one ends the command
    // below.
    WorldPoint* point = list != nullptr ? list->Begin() : nullptr;
    // A missing model arrives as -1 and has to be stopped here, because the model is cast to
    // unsigned for the trigger and would turn into a huge number.
    if (model < 0 || point == nullptr) return 0;
    // Place and area come from the point list, the yaw is turned into radians, and the script
    // supplies only arguments 2 to 4. The values after them are fixed, so a trigger made here has
    // no further conditions from the script.
    CharacterTriggers::getInstance()->AddCharacterTrigger(
        static_cast<unsigned int>(model), list->m_nAreaCode, point->m_vecPosition,
        point->m_fYaw * kTreeDegreesToRadians, LuaParam::GetFloat(L, 2, 0.0f), LuaParam::GetString(L, 3, ""),
        LuaParam::GetString(L, 4, ""), kTriggerAttitudeAbhor, kTriggerOperatorGreaterEqual, -1, false, false, 0,
        nullptr, nullptr, false, -1, false, -1, nullptr);
    return 0;
}

// The node is recorded with the script whether or not the ped took it.
int cmdPedSetActionNode(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const char* path = OptionalTreePath(L, 1, "PedSetActionNode");
    const char* file = OptionalTreeFile(L, 2, "PedSetActionNode");
    if (ped == nullptr || path == nullptr || file == nullptr) {
        LuaParam::PushBool(L, false);
        return 1;
    }
    LuaParam::PushBool(L, ped->SetActionNode(path, file));
    // Unlike the tree commands above, this records even when the path or file is empty.
    ScriptManager::RecordActionNode(ped, path, file, nullptr);
    return 1;
}

int cmdPedSetTaskNode(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const char* path = OptionalTreePath(L, 1, "PedSetTaskNode");
    const char* file = OptionalTreeFile(L, 2, "PedSetTaskNode");
    // The tests run left to right, so SetTaskNode is called only with a ped and two accepted
    // names. Nothing is recorded with the script here.
    LuaParam::PushBool(L, ped != nullptr && path != nullptr && file != nullptr && ped->SetTaskNode(path, file));
    return 1;
}

// The peds added before a handle that names nothing stay in the list.
// While a conversation runs the start is refused before its list is
// touched: that conversation's end undoes its own participants.
int cmdPedStartConversation(lua_State* L) {
    if (g_ConversationSystem.IsActive()) {
        MARROWFEN_TRACE("cmdPedStartConversation", 0, false);
        LuaParam::PushBool(L, false);
        return 1;
    }
    // Must come after the IsActive test: clearing the list during a running conversation would
    // lose the peds its end has to restore.
    g_ConversationSystem.ResetPeds();
    const int count = LuaParam::GetParamCount(L);
    // Arguments 0 and 1 are strings and the peds begin at 2: with five arguments the peds are at
    // 2, 3 and 4.
    for (int i = 2; i < count; ++i) {
        CPed* ped = GetPedOrPlayer(L, i);
        if (ped == nullptr || !g_ConversationSystem.AddPed(ped)) {
            // At this moment i - 2 is the number of peds already added, as the failing one is not
            // counted.
            MARROWFEN_TRACE("cmdPedStartConversation", i - 2, false);
            LuaParam::PushBool(L, false);
            return 1;
        }
    }
    // The two strings go in reversed: script argument 1 first, then argument 0.
    const bool started = g_ConversationSystem.Start(LuaParam::GetString(L, 1), LuaParam::GetString(L, 0));
    // The peds added, and whether the conversation started.
    MARROWFEN_TRACE("cmdPedStartConversation", count - 2, started);
    LuaParam::PushBool(L, started);
    return 1;
}

// Shows a ped's health in one of two ways. With argument 1 false the ped gets the health ring flag
// and the HUD bar is left alone; with true the first ped loses the ring and the shared bar is set
// up for it and an optional second ped.
int cmdPedShowHealthBar(lua_State* L) {
    const int count = LuaParam::GetParamCount(L);
    CPed* ped = GetPed(L, 0, nullptr);
    // The second ped sits at index 4, so it takes five arguments to name one; it may also fail to
    // resolve, which leaves a bar for one ped.
    CPed* second = count >= 5 ? GetPed(L, 4, nullptr) : nullptr;
    if (ped == nullptr) return 0;
    if (!LuaParam::GetBool(L, 1, false)) {
        ped->m_PedFlags.Set(kPedFlagHealthRing, true);
        if (second != nullptr) second->m_PedFlags.Set(kPedFlagHealthRing, true);
        return 0;
    }
    ped->m_PedFlags.Set(kPedFlagHealthRing, false);
    HUDSecondaryHealthBar& bar = HUDSecondaryHealthBar::Get();
    bar.SetPed(ped, second);
    bar.SetVisibility(true);
    // Text is read only if the call is long enough; otherwise null is passed, as with the second
    // text below.
    bar.SetText(count >= 3 ? LuaParam::GetString(L, 2) : nullptr);
    // The style is the fancy pill; without it there is no fight style.
    bar.m_bFancy = count >= 4 && LuaParam::GetBool(L, 3, false);
    // Fight style is only ever dropped here, not turned on, so a fancy bar keeps whatever it had.
    if (!bar.m_bFancy) bar.m_bFightStyle = false;
    bar.SetSecondText(count >= 6 ? LuaParam::GetString(L, 5) : nullptr);
    return 0;
}

int cmdPedHideHealthBar(lua_State*) {
    // Both ped references are let go before hiding, so the hidden bar does not hold on to them.
    HUDSecondaryHealthBar::Get().SetPed(nullptr, nullptr);
    HUDSecondaryHealthBar::Get().SetVisibility(false);
    return 0;
}

// Puts the shared bar into general mode, where it works with numbers from the script and not with
// a ped. Only the maximum is set here; the current value comes from cmdSetGeneralHealthBar.
int cmdShowGeneralHealthBar(lua_State* L) {
    HUDSecondaryHealthBar& bar = HUDSecondaryHealthBar::Get();
    bar.m_bGeneralMode = true;
    bar.m_fGeneralMax = float(LuaParam::GetInt(L, 0));
    bar.SetVisibility(true);
    bar.SetText(LuaParam::GetString(L, 1));
    bar.m_bFancy = LuaParam::GetParamCount(L) >= 3 && LuaParam::GetBool(L, 2, false);
    if (!bar.m_bFancy) bar.m_bFightStyle = false;
    bar.SetSecondText(nullptr);
    return 0;
}

int cmdHideGeneralHealthBar(lua_State*) {
    // The maximum and the value stay as they were; only the mode and the visibility are switched
    // off.
    HUDSecondaryHealthBar::Get().m_bGeneralMode = false;
    HUDSecondaryHealthBar::Get().SetVisibility(false);
    return 0;
}

int cmdSetGeneralHealthBar(lua_State* L) {
    HUDSecondaryHealthBar::Get().m_fGeneralValue = float(LuaParam::GetInt(L, 0));
    return 0;
}

int cmdPedShowHealthBarInFPmode(lua_State* L) {
    HUDSecondaryHealthBar::Get().m_bShowInFirstPerson = LuaParam::GetBool(L, 0, false);
    return 0;
}

int cmdPedSetFightingSystem(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_nFightingSystem = LuaParam::GetInt(L, 1);
    return 0;
}

// Takes a loaded branch out of memory. Props and peds whose trees use the node are cleared first,
// because they would otherwise keep pointers into nodes that no longer exist.
int cmdUnLoadBranch(lua_State* L) {
    const char* path = GetActionTreePath(L, 0, "UnLoadBranch", 259);
    ActionNode* node = path != nullptr ? ActionNode::Find(path, nullptr) : nullptr;
    if (node == nullptr) return 0;
    if (CPool<CPropAnim, CPropAnim>* props = CPools::ms_pPropAnimPool) {
        for (int i = 0; i < props->GetSize(); ++i) {
            CPropAnim* prop = props->GetSlot(i);
            // IsPropUsingActionNode decides, so props running other branches keep their trees.
            if (prop != nullptr && LuaScript::IsPropUsingActionNode(prop, node)) LuaScript::ClearPropActionTree(prop);
        }
    }
    if (CPool<CPed, CPlayerPed>* peds = CPools::ms_pPedPool) {
        for (int i = 0; i < peds->GetSize(); ++i) {
            CPed* ped = peds->GetSlot(i);
            if (ped != nullptr && LuaScript::IsPedUsingActionNode(ped, node)) LuaScript::ClearPedActionTree(ped);
        }
    }
    // Has to run before the unload, as TopNode starts from a node that must still be there.
    ScriptManager::RemoveStaticActionNode(ScriptManager::TopNode(node));
    ActionNode::UnLoad(path);
    return 0;
}

int cmdLoad(lua_State* L) {
    const char* file = GetActionTreeFileName(L, 0, "Load", 259);
    if (file == nullptr) return 0;
    LoadingDisplay().LoadingScreen(nullptr, nullptr, nullptr);
    // The node is recorded as static, the kind of record cmdUnLoadBranch removes.
    // cmdLoadActionTree differs: it skips files already loaded and makes an ordinary record.
    if (ActionNode* node = ActionNode::Load(file, nullptr, nullptr))
        ScriptManager::RecordStaticActionNode(file, node, false);
    return 0;
}

// File references resolve as their trees load.
int cmdResolveActionTreeReferences(lua_State*) { return 0; }

int cmdPedOverrideActionTreeReference(lua_State* L) {
    const char* path = GetActionTreePath(L, 0, "PedOverrideActionTreeReference");
    const char* file = GetActionTreeFileName(L, 1, "PedOverrideActionTreeReference");
    if (path == nullptr || file == nullptr) return 0;
    ActionNode* node = ActionNode::Find(path, nullptr);
    // The path may name a node of any type; only a file reference can be pointed at another file.
    if (!IsFileReferenceNode(node)) return 0;
    auto* reference = static_cast<ActionNodeFileReference*>(node);
    // The order matters: the old content goes, then the new name is set, and only then can
    // ReadFile fetch from the new file.
    reference->Delete();
    reference->SetFileName(file, true);
    reference->ReadFile();
    return 0;
}

int cmdPedInConversation(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushBool(L, ped != nullptr && g_ConversationSystem.IsPedInConversation(ped));
    return 1;
}

int cmdPedSetControllerID(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    // The id is cut to 16 bits before the choice, so 65536 counts as 0. Ids other than 0 and 1
    // change nothing.
    switch (static_cast<int16_t>(LuaParam::GetInt(L, 1))) {
        case 0: g_Controller0Ped = ped; break;
        case 1: g_Controller1Ped = ped; break;
        default: break;
    }
    return 0;
}

int cmdPedIsPlaying(lua_State* L) { return PushPlayingFullPath(L, &CPed::GetActionController); }

int cmdPedMePlaying(lua_State* L) {
    CPed* ped = GetPedOrPlayer(L, 0);
    ActionController* controller = ped != nullptr ? ped->GetActionController() : nullptr;
    const char* name = LuaParam::GetString(L, 1);
    // Matches through IsPlaying with a name, where cmdPedIsPlaying needs the full path of the
    // node.
    LuaParam::PushBool(L, controller != nullptr && name != nullptr &&
                              controller->IsPlaying(name, true, LuaParam::GetBool(L, 2, false)));
    return 1;
}

int cmdPedSetAIButes(lua_State* L) {
    const char* name = GetActionTreePath(L, 0, "PedSetAIButes", kMaxAIButesName);
    if (name == nullptr) return 0;
    Butes* found = nullptr;
    // The name Default is looked up by class alone; any other name is looked up under AIButes, so
    // Brave would be searched for as AIButes followed by Brave.
    if (std::strcmp(name, "Default") == 0) {
        found = GlobalButes::Find(AIButes::m_MembersClassName);
    } else {
        ActionTreeName names[2] = {ActionTreeName("AIButes"), ActionTreeName(name)};
        found = GlobalButes::Find(ActionTreeNamePath(2, names), AIButes::m_MembersClassName);
    }
    // The pointer is static, so the switch is not tied to one ped. An unknown name leaves the
    // present set in use. The cast relies on both lookups asking for the AIButes class.
    if (found != nullptr) AIButes::s_pAIButes = static_cast<AIButes*>(found);
    return 0;
}

// A ped that names nothing has spent no time anywhere.
int cmdPedGetNodeTime(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    const ActionController* controller = ped != nullptr ? ped->GetActionController() : nullptr;
    // A ped without a controller also gives 0, the same as a node that has only just begun.
    LuaParam::PushFloat(L, controller != nullptr ? controller->m_fNodeTime : 0.0f);
    return 1;
}

int cmdPedAlwaysUpdateAnimation(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_flags.Set(kEntityFlagAlwaysUpdateAnimation, LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdConversationMovePeds(lua_State* L) {
    g_ConversationSystem.SetMovePeds(LuaParam::GetBool(L, 0, false));
    return 0;
}

int cmdPedActionControllerUpdate(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ActionController* controller = ped != nullptr ? ped->GetActionController() : nullptr)
        controller->Update(kControllerNudge);
    return 0;
}

int cmdPedSetGlobalSleep(lua_State* L) {
    // The switch is one static value for all peds, so the script's flag is argument 0 and no ped
    // is named.
    CPed::gGlobalAISleep = LuaParam::GetBool(L, 0, false);
    return 0;
}

int cmdPedIsDoingTask(lua_State* L) { return PushPlayingFullPath(L, &CPed::GetTaskController); }

int cmdPedAttachEffect(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const char* effect = LuaParam::GetString(L, 2);
    if (ped == nullptr || ped->m_pEffectKeeper == nullptr || effect == nullptr) return 0;
    // A missing or unknown socket gives -1 and the effect is still attached with that value; only
    // a missing ped, keeper or effect name stops the command.
    const int socket = PedSocketIndex(ped, LuaParam::GetString(L, 1));
    ped->m_pEffectKeeper->AttachEffect(EffectDefinitionManager::GetEffectIdentifierFromCharString(effect), socket);
    return 0;
}

int cmdPedDetachAndKillEffect(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const char* socket = LuaParam::GetString(L, 1);
    const char* effect = LuaParam::GetString(L, 2);
    // Here the socket name is required as well, unlike when attaching.
    if (ped == nullptr || ped->m_pEffectKeeper == nullptr || socket == nullptr || effect == nullptr) return 0;
    ped->m_pEffectKeeper->DetachAndKillEffect(EffectDefinitionManager::GetEffectIdentifierFromCharString(effect),
                                              static_cast<int>(HashUCstring(socket)));
    return 0;
}

// A file some script holds already is not recorded again.
int cmdLoadActionTree(lua_State* L) {
    const char* file = GetActionTreeFileName(L, 0, "LoadActionTree");
    if (file == nullptr) return 0;
    ActionNode* node = ScriptLoadActionTree(file);
    // No ped and no path belong to a bare load, so the record holds just the file and its node.
    if (node != nullptr) ScriptManager::RecordActionNode(nullptr, nullptr, file, node);
    return 0;
}

int cmdPedSetHealthBarQuiet(lua_State* L) {
    // Calling with no arguments turns quiet on; an explicit false is needed to turn it off.
    HUDSecondaryHealthBar::Get().m_bQuiet = LuaParam::GetParamCount(L) == 0 || LuaParam::GetBool(L, 0, false);
    return 0;
}
