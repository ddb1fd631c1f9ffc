#include "game/script/commands/CollectibleCommands.h"

#include <cstdint>

#include "engine/script/LuaParam.h"
#include "game/core/ScriptFunction.h"
#include "game/hud/HUDNewspaper.h"
#include "game/hud/Hud.h"
#include "game/missions/MissionMgr.h"
#include "game/progress/BulletinBoardMgr.h"
#include "game/progress/CollectiblesMgr.h"
#include "game/script/LuaFuncRef.h"

namespace {

// A flag that is true unless a second argument says otherwise.
bool FlagUnlessSaidNot(lua_State* L, int i) { return LuaParam::GetParamCount(L) > i ? LuaParam::GetBool(L, i) : true; }

// The counts go to scripts as the 16-bit numbers they are kept in.
void PushCount16(lua_State* L, int value) { LuaParam::PushInt(L, static_cast<int16_t>(value)); }

// The paper round's display; null before the HUD has made it.
HUDNewspaper* PaperRoundDisplay() { return dynamic_cast<HUDNewspaper*>(CHud::m_HUDComponentPtrArray[HUDNewspaper::kSlot]); }

const char* OptionalTextArg(lua_State* L, int i) { return LuaParam::IsString(L, i) ? LuaParam::GetString(L, i) : nullptr; }

}  // namespace

int cmdCollectiblesSetTypeAvailable(lua_State* L) {
    g_CollectiblesMgr.SetAllTypeAvailable(LuaParam::GetInt(L, 0), FlagUnlessSaidNot(L, 1));
    return 0;
}

int cmdCollectiblesOnCollectedCallback(lua_State* L) {
    // Without an argument the callback stays; nil clears it.
    if (LuaParam::GetParamCount(L) < 1) return 0;
    ScriptFunction callback;
    if (LuaParam::IsFunction(L, 0)) LuaParam::GetFunction(L, 0, callback);
    g_CollectiblesMgr.SetCollectedCallback(static_cast<ScriptFunction&&>(callback));
    return 0;
}

int cmdCollectiblesSetAllAsCollected(lua_State* L) {
    g_CollectiblesMgr.SetAllTypeCollected(LuaParam::GetInt(L, 0), FlagUnlessSaidNot(L, 1));
    return 0;
}

int cmdCollectiblesGetNumCollectable(lua_State* L) {
    PushCount16(L, g_CollectiblesMgr.GetMaxCollectable(LuaParam::GetInt(L, 0)));
    return 1;
}

int cmdCollectiblesGetNumCollected(lua_State* L) {
    PushCount16(L, g_CollectiblesMgr.GetNumCollected(LuaParam::GetInt(L, 0)));
    return 1;
}

int cmdCollectibleOnMapEnable(lua_State* L) {
    g_CollectiblesMgr.CollectibleOnMapEnable(LuaParam::GetInt(L, 0), LuaParam::GetBool(L, 1));
    return 0;
}

int cmdNewspaperMakeHUDVisible(lua_State* L) {
    if (HUDNewspaper* paper = PaperRoundDisplay()) paper->SetVisibility(LuaParam::GetBool(L, 0));
    return 0;
}

int cmdNewspaperSetPaperVisible(lua_State* L) {
    if (HUDNewspaper* paper = PaperRoundDisplay()) paper->m_bShowPaper = LuaParam::GetBool(L, 0);
    return 0;
}

// The display plays the throw and clears the trigger.
int cmdNewspaperThrowPaper(lua_State*) {
    if (HUDNewspaper* paper = PaperRoundDisplay()) paper->m_bThrowing = true;
    return 0;
}

int cmdNewspaperSetMaxPapers(lua_State* L) {
    if (HUDNewspaper* paper = PaperRoundDisplay()) paper->m_nTotal = LuaParam::GetInt(L, 0);
    return 0;
}

int cmdNewspaperSetDeliveredPapers(lua_State* L) {
    if (HUDNewspaper* paper = PaperRoundDisplay()) paper->m_nDelivered = LuaParam::GetInt(L, 0);
    return 0;
}

// Past the maximum it keeps counting: the round's script decides when it
// is over.
int cmdNewspaperAddDeliverdPaper(lua_State*) {
    if (HUDNewspaper* paper = PaperRoundDisplay()) ++paper->m_nDelivered;
    return 0;
}

int cmdNewspaperGetMaxPapers(lua_State* L) {
    const HUDNewspaper* paper = PaperRoundDisplay();
    LuaParam::PushInt(L, paper != nullptr ? paper->m_nTotal : 0);
    return 1;
}

int cmdNewspaperGetNumDeliveredPapers(lua_State* L) {
    const HUDNewspaper* paper = PaperRoundDisplay();
    LuaParam::PushInt(L, paper != nullptr ? paper->m_nDelivered : 0);
    return 1;
}

int cmdBulletinSetupTexture(lua_State* L) {
    CBulletinBoardMgr::SetBulletinTexture(OptionalTextArg(L, 0));
    return 0;
}

// The mission "None" (or none given) names no mission; without a text the
// message has no key.
int cmdBulletinSetupMessage(lua_State* L) {
    LuaParam::PushInt(L, CBulletinBoardMgr::AddBulletinMessage(OptionalTextArg(L, 1), OptionalTextArg(L, 0)));
    return 1;
}

int cmdTutorialStart(lua_State* L) {
    const char* name = OptionalTextArg(L, 0);
    const int mission = name != nullptr ? g_MissionMgr.FindMission(name) : -1;
    if (!g_MissionMgr.IsValidMission(mission)) return 0;
    g_MissionMgr.State(mission).Set(CMissionState::kForcedAvailable, true);
    g_MissionMgr.UpdateActivations(true);
    return 0;
}
