/*
 * Carries the everyday script commands: waiting and threads, starting and ending scripts, input,
 * distances, streaming requests, yearbook photos and a few global switches. Commands read their
 * arguments from the Lua stack by position from 0, call the engine, and return how many results
 * they pushed. Streaming works in steps: a script requests an item, yields while asking whether it
 * has loaded, then launches or uses it. The helpers at the top turn names and slots into streaming
 * indices and give -1 or null on failure, which the commands treat as nothing to do or not loaded.
 */
#include "game/script/commands/GeneralCommands.h"

#include <cmath>
#include <cstdio>

#include "base/Timer.h"
#include "engine/script/LuaParam.h"
#include "engine/input/Pads.h"
#include "engine/script/ScriptVM.h"
#include "base/Hash.h"
#include "game/ai/POIManager.h"
#include "game/areas/DATManager.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/Population.h"
#include "game/progress/UnlockManager.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptEntities.h"
#include "game/script/Punish.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/CommandNames.h"
#include "game/core/Yearbook.h"
#include "game/core/GameState.h"
#include "game/core/RestartPoints.h"
#include "game/streaming/RefCounter.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/world/World.h"

namespace {

// UserInput types of the script's own button numbers 24 to 36.
constexpr int kScriptButtonTypes[13] = {4, 5, 7, 9, 6, 8, 10, 11, 12, 13, 14, 6, 8};
constexpr int kFirstScriptButton = 24;

// A number no input type has reads as none rather than as an enumerator the
// pad does not know.
UserInput::Type InputTypeOf(int type) {
    // Both ends are checked before the cast; INPUT_NONE itself passes through.
    return type >= UserInput::INPUT_NONE && type < UserInput::INPUT_COUNT ? static_cast<UserInput::Type>(type)
                                                                          : UserInput::INPUT_NONE;
}

// The thread being resumed, when L is its coroutine: only it may yield (a
// callback that yielded would unwind through someone else's frames).
LUA_THREAD* ResumedThread(lua_State* L) {
    LuaScript* script = ScriptManager::GetCurrentScriptNoAssert();
    LUA_THREAD* thread = script != nullptr ? script->GetCurrentThread() : nullptr;
    return thread != nullptr && thread->m_pLua == L ? thread : nullptr;
}

// Streaming request flags: kept loaded for a mission, and a mission's
// priority request.
constexpr int kActionTreeRequestFlags = 0x13;
constexpr int kStreamedScriptRequestFlags = 0x1E;

// The player's upgrade values that hold the yearbook's three photo masks.
constexpr int kYearbookMaskSlots[3] = {20, 21, 22};
// A full book has all 32 bits of the first mask, the low 29 of the second and none of the third,
// 61 bits together.
constexpr uint32_t kYearbookFullMasks[3] = {0xFFFFFFFFu, 0x1FFFFFFFu, 0u};

// Records stand in blocks: an index's record is not at the index itself.
const CStreamingInfo* StreamingEntry(int index) {
    // Failed name lookups arrive here as -1 and come back as null, so callers can pass their index
    // on without testing it.
    if (CStreaming::ms_aStreamingInfo == nullptr || index < 0 || index >= StreamIndex::kEnd) return nullptr;
    return CStreaming::GetStreamingInfoOrNull(index);
}

bool StreamingEntryLoaded(int index) {
    const CStreamingInfo* info = StreamingEntry(index);
    return info != nullptr && info->IsLoaded();
}

// The streamed script's slot for the name argument; -1 for none.
int StreamedScriptSlot(lua_State* L) {
    const char* name = LuaParam::GetString(L, 0);
    return name != nullptr ? ScriptManager::FindStreamedScript(name) : -1;
}

// The animation group's streaming index; -1 for an unknown name.
int AnimGroupIndex(lua_State* L) {
    const char* name = LuaParam::GetString(L, 0, "");
    return name != nullptr && name[0] != '\0' ? CStreaming::GetIndexFromAGRName(name) : -1;
}

// While a scenario script runs no scenario point activates and no ambient
// scenario starts.
void RecordScenarioScript(const LuaScript& script) { POIManager::SetScenarioScript(HashUCstring(script.GetName())); }

void UnlockYearbookPhotoOf(int model) {
    // The three masks are filled by reference and start at 0, then are handed on together as one
    // unlock.
    int a = 0, b = 0, c = 0;
    Yearbook().GetYearBookPhotoMask(model, a, b, c);
    UnlockManager::UnlockYearBookUpgrade(a, b, c);
}

}  // namespace

int cmdWait(lua_State* L) {
    LUA_THREAD* thread = ResumedThread(L);
    // The next line dereferences thread, so this depends on Error raising a Lua error and not
    // returning.
    if (thread == nullptr) ScriptVM::Error(L, "Wait outside a script thread");
    // A thread marked kEndWake keeps that mark; writing a new time would lose it. Otherwise the
    // wake time is absolute: Wait(200) at clock 5000 stores 5200.
    if (thread->m_nWakeTime != LUA_THREAD::kEndWake) {
        thread->m_nWakeTime = CTimer::m_snTimeInMilliseconds + uint32_t(LuaParam::GetInt(L, 0));
    }
    // Lua requires a yield to be the return expression of a C function, so nothing may be placed
    // after it.
    return ScriptVM::Yield(L, 0);
}

int cmdThreadYield(lua_State* L) {
    // Unlike Wait, this leaves the wake time as it was and just gives up the turn.
    if (ResumedThread(L) == nullptr) ScriptVM::Error(L, "ThreadYield outside a script thread");
    return ScriptVM::Yield(L, 0);
}

int cmdCreateThread(lua_State* L) {
    LuaScript* script = ScriptManager::GetCurrentScriptNoAssert();
    lua_State* root = ScriptManager::GetRoot();
    // With no running script, no root state or no argument there is nothing to start, and the
    // script gets -1 as the thread number.
    if (script == nullptr || root == nullptr || LuaParam::GetParamCount(L) < 1) {
        LuaParam::PushInt(L, -1);
        return 1;
    }
    char name[LUA_THREAD::kNameLength] = {};
    // A string as first argument also names the thread; snprintf cuts it to the buffer and keeps
    // the terminating zero.
    if (LuaParam::IsString(L, 0)) std::snprintf(name, sizeof(name), "%s", LuaParam::GetString(L, 0));
    // Lua's own stack counts from 1, so this copies the argument that LuaParam calls 0. The copy
    // is moved to the root state's stack, since AddThread takes no value as a parameter and the
    // thread's function has to be waiting there.
    ScriptVM::PushValue(L, 1);
    ScriptVM::XMove(L, root, 1);
    LUA_THREAD* thread = script->AddThread(-1, name[0] != '\0' ? name : nullptr);
    // Takes the moved value off again, whether or not a thread was made, to keep the root stack
    // level.
    ScriptVM::Pop(root, 1);
    if (thread != nullptr) thread->m_bStoppable = true;
    LuaParam::PushInt(L, thread != nullptr ? thread->m_nThreadId : -1);
    return 1;
}

int cmdTerminateThread(lua_State* L) {
    // nil is accepted and ignored, so it is not read as a thread number.
    if (LuaParam::IsNil(L, 0)) return 0;
    if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) {
        script->TerminateThreadWithID(LuaParam::GetInt(L, 0));
    }
    return 0;
}

int cmdTerminateCurrentScript(lua_State*) {
    if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) script->Terminate(false);
    return 0;
}

int cmdLaunchScript(lua_State* L) {
    if (const char* name = GetArchiveEntryName(L, 0, "LaunchScript")) ScriptManager::LoadScript(name, true);
    return 0;
}

int cmdImportScript(lua_State* L) {
    const char* name = LuaParam::GetString(L, 0);
    // The file runs on the caller's own Lua state. A result other than 0 means failure, and the
    // error on top of the stack is raised again in the importing script.
    if (LuaScript::ExecuteFile(L, name != nullptr ? name : "") != 0) ScriptVM::RaiseTop(L);
    return 1;
}

// Number 24 is index 0 and gives type 4; 29 and 36 are indices 5 and 12 and both give 8. The
// mapping therefore cannot be reversed.
int WiiRemapButtonDef(int button) {
    const int index = button - kFirstScriptButton;
    return index >= 0 && index < 13 ? kScriptButtonTypes[index] : button;
}

int cmdGetTimer(lua_State* L) {
    LuaParam::PushInt(L, static_cast<int>(CTimer::m_snTimeInMilliseconds));
    return 1;
}

int cmdIsButtonPressed(lua_State* L) {
    const int type = WiiRemapButtonDef(LuaParam::GetInt(L, 0));
    // Any state other than 0 counts as pressed, including a partial value from an analogue input.
    LuaParam::PushBool(L, Platform_GetUserInputState(InputTypeOf(type), LuaParam::GetInt(L, 1)) != 0.0f);
    return 1;
}

int cmdDistanceBetweenCoords2d(lua_State* L) {
    // The arguments are x1, y1, x2, y2: (0, 0, 3, 4) gives 5.
    const float dx = LuaParam::GetFloat(L, 0) - LuaParam::GetFloat(L, 2);
    const float dy = LuaParam::GetFloat(L, 1) - LuaParam::GetFloat(L, 3);
    LuaParam::PushFloat(L, std::sqrt(dx * dx + dy * dy));
    return 1;
}

int cmdDistanceBetweenCoords3d(lua_State* L) {
    // The second point starts at argument 3: (0, 0, 0, 2, 3, 6) gives 7.
    const float dx = LuaParam::GetFloat(L, 0) - LuaParam::GetFloat(L, 3);
    const float dy = LuaParam::GetFloat(L, 1) - LuaParam::GetFloat(L, 4);
    const float dz = LuaParam::GetFloat(L, 2) - LuaParam::GetFloat(L, 5);
    LuaParam::PushFloat(L, std::sqrt(dx * dx + dy * dy + dz * dz));
    return 1;
}

int cmdIsButtonBeingPressed(lua_State* L) {
    const int type = WiiRemapButtonDef(LuaParam::GetInt(L, 0));
    // The pad may be left out here and is then 0.
    const int pad = LuaParam::GetParamCount(L) >= 2 ? LuaParam::GetInt(L, 1) : 0;
    LuaParam::PushBool(L, Platform_GetUserInputState_IsBeingPressed(InputTypeOf(type), pad));
    return 1;
}

// Read as given: scripts pass input types here, not their own numbers.
int cmdIsButtonBeingReleased(lua_State* L) {
    const int type = LuaParam::GetInt(L, 0);
    const int pad = LuaParam::GetParamCount(L) >= 2 ? LuaParam::GetInt(L, 1) : 0;
    LuaParam::PushBool(L, Platform_GetUserInputState_IsBeingReleased(InputTypeOf(type), pad));
    return 1;
}

int cmdGetStickValue(lua_State* L) {
    // The number is taken as an input type without the script button remapping, and the state is
    // passed on as a float.
    LuaParam::PushFloat(L, Platform_GetUserInputState(InputTypeOf(LuaParam::GetInt(L, 0)), LuaParam::GetInt(L, 1)));
    return 1;
}

// The slot is read only when exactly two arguments are passed.
int cmdDATLoad(lua_State* L) {
    const char* name = GetArchiveEntryName(L, 0, "DATLoad");
    if (name == nullptr) return 0;
    // With any other number of arguments the kind is 2.
    const DATEnum kind = LuaParam::GetParamCount(L) == 2 ? LuaParam::GetInt(L, 1) : 2;
    DATManager::LoadDat(name, kind);
    return 0;
}

int cmdDATInit(lua_State*) {
    DATManager::InitAfterLoad();
    return 0;
}

int cmdDATUnload(lua_State* L) {
    DATManager::UnloadDat(LuaParam::GetInt(L, 0));
    return 0;
}

// Frees what streaming holds and nothing uses, buildings first.
int cmdFlushStreamingContents(lua_State*) {
    CStreaming::RemoveUnusedBuildings(CGameState::currLevel);
    CStreaming::RemoveBuildingsNotInArea(CGameState::currLevel);
    CStreaming::RemoveUnusedBigBuildings(CGameState::currLevel);
    CStreaming::RemoveUnusedModelsInLoadedList();
    CStreaming::RemoveAllUnusedModels();
    return 0;
}

int cmdRequestActionTree(lua_State* L) {
    const char* name = LuaParam::GetString(L, 0);
    // An unknown name must not reach RequestModel: -1 added to the first action tree's index would
    // address a neighbouring entry.
    const int slot = name != nullptr ? g_PropActionTreeRefCount.GetSlotIndex(name) : -1;
    if (slot >= 0 && slot < StreamIndex::kNumActionTrees) {
        CStreaming::RequestModel(StreamIndex::kFirstActionTree + slot, kActionTreeRequestFlags);
    }
    // The script receives the slot, not the streaming index. cmdIsActionTreeLoaded adds the base
    // again, and its range check turns a -1 from here into false.
    LuaParam::PushInt(L, slot >= 0 && slot < StreamIndex::kNumActionTrees ? slot : -1);
    return 1;
}

int cmdIsActionTreeLoaded(lua_State* L) {
    const int slot = LuaParam::GetInt(L, 0, -1);
    LuaParam::PushBool(L, slot >= 0 && slot < StreamIndex::kNumActionTrees &&
                              StreamingEntryLoaded(StreamIndex::kFirstActionTree + slot));
    return 1;
}

int cmdStreamedScriptRequest(lua_State* L) {
    const int slot = StreamedScriptSlot(L);
    if (slot >= 0) CStreaming::RequestModel(StreamIndex::kFirstScript + slot, kStreamedScriptRequestFlags);
    return 0;
}

int cmdStreamedScriptHasLoaded(lua_State* L) {
    const int slot = StreamedScriptSlot(L);
    // An unknown name reads as false, just like a script still on its way, so a loop waiting on a
    // misspelt name does not end.
    LuaParam::PushBool(L, slot >= 0 && StreamingEntryLoaded(StreamIndex::kFirstScript + slot));
    return 1;
}

int cmdLaunchScenarioScript(lua_State* L) {
    const char* name = GetArchiveEntryName(L, 0, "LaunchScenarioScript");
    // The scenario is recorded after the load succeeds; a failed launch leaves the earlier record
    // alone.
    if (LuaScript* script = name != nullptr ? ScriptManager::LoadScript(name, true) : nullptr) {
        RecordScenarioScript(*script);
    }
    return 0;
}

// The started script no longer needs its streamed copy.
int cmdStreamedScriptLaunch(lua_State* L) {
    const char* name = GetArchiveEntryName(L, 0, "StreamedScriptLaunch");
    if (name == nullptr) return 0;
    // The launch comes before the streamed copy is removed below; the other order would drop the
    // copy before the script had started.
    LuaScript* script = ScriptManager::LoadScript(name, true);
    if (script != nullptr && LuaParam::GetBool(L, 1, false)) RecordScenarioScript(*script);
    const int slot = ScriptManager::FindStreamedScript(name);
    // A copy that is not loaded is left alone, so a request still pending is not cancelled here.
    if (slot >= 0 && StreamingEntryLoaded(StreamIndex::kFirstScript + slot)) {
        CStreaming::RemoveModel(StreamIndex::kFirstScript + slot);
    }
    return 0;
}

int cmdStreamedScriptTerminate(lua_State* L) {
    const int slot = StreamedScriptSlot(L);
    // Ends the running script but keeps its streamed copy; cmdStreamedScriptRemove does the
    // opposite.
    if (LuaScript* script = slot >= 0 ? ScriptManager::GetStreamedScriptByIndex(slot) : nullptr) {
        script->Terminate(false);
    }
    return 0;
}

int cmdStreamedScriptRemove(lua_State* L) {
    const int slot = StreamedScriptSlot(L);
    if (slot >= 0) CStreaming::RemoveModel(StreamIndex::kFirstScript + slot);
    return 0;
}

int cmdRequestAnimGroup(lua_State* L) {
    const int index = AnimGroupIndex(L);
    const CStreamingInfo* info = StreamingEntry(index);
    // A group already loaded or requested is not requested again, so scripts may repeat this call
    // freely. An unknown name has no entry and stops here too.
    if (info != nullptr && info->m_status != STREAMSTATE_LOADED && info->m_status != STREAMSTATE_REQUESTED) {
        CStreaming::RequestModel(index, 0);
    }
    return 0;
}

int cmdHasAnimGroupLoaded(lua_State* L) {
    LuaParam::PushBool(L, StreamingEntryLoaded(AnimGroupIndex(L)));
    return 1;
}

// Model 0's photo is always in the book.
int cmdResetYearbookPhotos(lua_State*) {
    // The masks are cleared before model 0 is unlocked; afterwards would wipe its photo as well.
    for (int slot : kYearbookMaskSlots) CWorld::Player.SetUnlockPlayerUpgrade(slot, 0);
    UnlockYearbookPhotoOf(0);
    return 0;
}

// The argument is a model index, not a ped handle.
int cmdUnlockYearbookPicture(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0);
    if (Yearbook().IsPedValidForYearBookPhoto(model)) UnlockYearbookPhotoOf(model);
    return 0;
}

int cmdYearbookIsFull(lua_State* L) {
    bool full = true;
    for (int i = 0; i < 3; ++i) {
        // The cast lets a stored -1 match 0xFFFFFFFF. The comparison is exact, so a stray bit in
        // the third mask also makes the book count as not full.
        full = full && uint32_t(CWorld::Player.GetUnlockPlayerUpgrade(kYearbookMaskSlots[i])) == kYearbookFullMasks[i];
    }
    LuaParam::PushBool(L, full);
    return 1;
}

int cmdDisablePunishmentSystem(lua_State* L) {
    const bool disable = LuaParam::GetBool(L, 0);
    // One argument drives both flags. Turning the system back on therefore also clears an earlier
    // cmdPunishersRespondToPlayerOnly(true).
    Punish::ms_bDisabled = disable;
    Punish::ms_bRespondToPlayerOnly = disable;
    return 0;
}

int cmdPunishersRespondToPlayerOnly(lua_State* L) {
    Punish::ms_bRespondToPlayerOnly = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdStopPedProduction(lua_State* L) {
    CPopulation::SetStopPedProduction(LuaParam::GetBool(L, 0));
    return 0;
}

int cmdSetPopulationFastCulling(lua_State* L) {
    CPopulation::ms_bForceRemoval = LuaParam::GetBool(L, 0);
    return 0;
}

// No argument keeps the binding; nil clears it.
int cmdRegisterCallbackOnYearbookPhoto(lua_State* L) {
    // The cast gives null both when there is no player and when the ped is of another class.
    auto* player = dynamic_cast<CPlayerPed*>(FindPlayerPed());
    if (player == nullptr || LuaParam::GetParamCount(L) < 1) return 0;
    // A value that is neither a function nor nil changes nothing.
    if (LuaParam::IsFunction(L, 0)) {
        LuaParam::GetFunction(L, 0, player->m_YearbookCallback);
    } else if (LuaParam::IsNil(L, 0)) {
        player->m_YearbookCallback.Release();
    }
    return 0;
}

int cmdIsValidYearbookPhotoOfPed(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const auto* player = dynamic_cast<const CPlayerPed*>(FindPlayerPed());
    float score = 0.0f;
    // The null tests come first because the later terms dereference both pointers.
    // IsValidPhotoShot also fills a score, which is not passed to the script.
    LuaParam::PushBool(L, ped != nullptr && player != nullptr &&
                              Yearbook().IsPedValidForYearBookPhoto(ped->m_nModelIndex) &&
                              player->IsValidPhotoShot(ped, score));
    return 1;
}

int cmdRegisterAsGirlfriend(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const auto* player = dynamic_cast<const CPlayerPed*>(FindPlayerPed());
    if (ped == nullptr || player == nullptr) return 0;
    int mask = 0;
    // The mask stays 0 unless the model has one, and then nothing is unlocked.
    player->GetGirlfriendMaskForModelID(ped->m_nModelIndex, mask);
    if (mask != 0) UnlockManager::UnlockGirlfriend(mask);
    return 0;
}

// No argument keeps the binding; nil clears it.
int cmdRegisterCallbackOnBusted(lua_State* L) {
    // The function is written directly into the callback that the restart logic returns by
    // reference; without that object the call does nothing.
    if (IRestartPoints* logic = RestartPoints()) LuaParam::GetFunctionAllowNil(L, 0, logic->BustedCallback());
    return 0;
}
