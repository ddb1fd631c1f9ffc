/*
 * Translates script arguments into calls on the effect, leaf and window glow managers, and into
 * direct writes of a few screen filter and shadow settings. Effects are referred to by number:
 * registering or creating one pushes the number a script passes back to move, query or end it.
 * Points take three consecutive arguments, so the indices after a point jump by three.
 */
#include "game/script/commands/EffectCommands.h"

#include <algorithm>

#include "base/Maths.h"
#include "engine/script/LuaParam.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/effects/LeavesFallingManager.h"
#include "game/effects/ScriptEffectManager.h"
#include "game/visuals/ChannelFilter.h"
#include "game/visuals/Shadows.h"
#include "game/visuals/WindowGlowManager.h"

namespace {

// An integer strength, unlike the gym fire's, which runs from 0 to 1.
constexpr int kMudFullStrength = 120;

// Three numbers from argument i on.
CVector EffectPointArg(lua_State* L, int i) {
    // Starting at 4, for example, this reads arguments 4, 5 and 6.
    return CVector(LuaParam::GetFloat(L, i), LuaParam::GetFloat(L, i + 1), LuaParam::GetFloat(L, i + 2));
}

// The effect's name; an absent or non-text one names nothing.
const char* EffectNameArg(lua_State* L, int i) {
    // Gives an empty text instead of null, so the managers always receive a valid string.
    return LuaParam::IsString(L, i) ? LuaParam::GetString(L, i, "") : "";
}

}  // namespace

int cmdEffectRegisterInArea(lua_State* L) {
    LuaParam::PushInt(L, ScriptEffectManager::RegisterAreaEffect(EffectNameArg(L, 0), EffectPointArg(L, 1),
                                                                 LuaParam::GetInt(L, 4)));
    return 1;
}

int cmdEffectUnregisterInArea(lua_State* L) {
    ScriptEffectManager::UnregisterAreaEffect(LuaParam::GetInt(L, 0));
    return 0;
}

int cmdEffectKill(lua_State* L) {
    ScriptEffectManager::KillEffect(LuaParam::GetInt(L, 0));
    return 0;
}

int cmdEffectSlowKill(lua_State* L) {
    // The argument count decides which defaults apply: one argument gives a time of 1.0 and false,
    // two such as (7, 2.5) give 2.5 and false, and three set both.
    const int count = LuaParam::GetParamCount(L);
    const float time = count >= 2 ? LuaParam::GetFloat(L, 1) : 1.0f;
    const bool flag = count >= 3 ? LuaParam::GetBool(L, 2) : false;
    ScriptEffectManager::SlowKillEffect(LuaParam::GetInt(L, 0), time, flag);
    return 0;
}

int cmdEffectCreate(lua_State* L) {
    LuaParam::PushInt(L, ScriptEffectManager::CreateScriptEffect(EffectNameArg(L, 0), EffectPointArg(L, 1)));
    return 1;
}

int cmdEffectIsRunning(lua_State* L) {
    LuaParam::PushBool(L, ScriptEffectManager::EffectWithFindNumberIsRunning(LuaParam::GetInt(L, 0)));
    return 1;
}

int cmdEffectSetPosition(lua_State* L) {
    LuaParam::PushBool(L, ScriptEffectManager::SetEffectPosition(LuaParam::GetInt(L, 0), EffectPointArg(L, 1)));
    return 1;
}

int cmdEffectSetDirection(lua_State* L) {
    LuaParam::PushBool(L, ScriptEffectManager::SetEffectDirection(LuaParam::GetInt(L, 0), EffectPointArg(L, 1)));
    return 1;
}

int cmdEffectSetSphereDirection(lua_State* L) {
    CVector direction;
    // The script gives two angles and no length; they are turned into a vector so that the same
    // SetEffectDirection serves both direction commands.
    CMaths::Sphere2Cart(LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2), &direction);
    LuaParam::PushBool(L, ScriptEffectManager::SetEffectDirection(LuaParam::GetInt(L, 0), direction));
    return 1;
}

int cmdEffectAddLeavesInArea(lua_State* L) {
    // A missing number is looked up as -1; when no list is found, nothing is registered.
    PointList* list = g_PointListManager.GetPointList(LuaParam::GetInt(L, 0, -1));
    if (list == nullptr) return 0;
    const int value = LuaParam::GetInt(L, 1);
    // Next takes no argument, so the list itself keeps the place of the walk; nothing inside the
    // loop may start another walk over the same list.
    for (WorldPoint* point = list->Begin(); point != nullptr; point = list->Next())
        LeavesFallingManager::getInstance().RegisterLeavesEffect(point->m_vecPosition, value);
    return 0;
}

// kind, four corners, three numbers, two flags and a last integer, passed
// on in the glow's own order.
int cmdEffectAddWindowGlowInArea(lua_State* L) {
    // Nineteen arguments: the kind at 0, corners at 1, 4, 7 and 10, numbers at 13 to 15, flags at
    // 16 and 17, and the integer at 18. The kind comes first in the script but fifth in this call.
    WindowGlowManager::getInstance().AddWindowGlow(
        EffectPointArg(L, 1), EffectPointArg(L, 4), EffectPointArg(L, 7), EffectPointArg(L, 10), LuaParam::GetInt(L, 0),
        LuaParam::GetFloat(L, 13), LuaParam::GetFloat(L, 14), LuaParam::GetFloat(L, 15), LuaParam::GetBool(L, 16),
        LuaParam::GetBool(L, 17), LuaParam::GetInt(L, 18));
    return 0;
}

int cmdEffectSetNightOnly(lua_State* L) {
    LuaParam::PushBool(L, ScriptEffectManager::SetAreaEffectNightOnly(LuaParam::GetInt(L, 0), LuaParam::GetBool(L, 1)));
    return 1;
}

// Switching the glow either way restores its full strength.
int cmdEffectSetGymnFireOn(lua_State* L) {
    CChannelFilter::m_bGymnFireEffectOn = LuaParam::GetBool(L, 0);
    // This undoes an earlier cmdEffectSetGymnFireAlpha: after an alpha of 0.4, switching on gives
    // 1.0 again, so a script wanting a weaker glow sets the alpha last.
    CChannelFilter::m_rGymnFireEffectStrength = 1.0f;
    return 0;
}

int cmdEffectSetGymnFireAlpha(lua_State* L) {
    // Out-of-range values are pulled to the nearest end, 1.7 to 1.0 and -0.2 to 0.0. The on flag
    // is left as it is.
    CChannelFilter::m_rGymnFireEffectStrength = std::clamp(LuaParam::GetFloat(L, 0), 0.0f, 1.0f);
    return 0;
}

int cmdEffectBlindedbyMud(lua_State*) {
    // Takes no arguments: each call enables the effect and puts it back to full strength, even
    // when it is already showing.
    CChannelFilter::m_bMudEffectEnable = true;
    CChannelFilter::m_iMudEffectStrength = kMudFullStrength;
    return 0;
}

int cmdDoublePedShadowDistance(lua_State* L) {
    g_bDoublePedShadowDistance = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdEffectTurnOffWindowGlowInArea(lua_State* L) {
    // The point fills arguments 0 to 2, so the distance is argument 3.
    WindowGlowManager::getInstance().TurnOffWindowGlowsCloseToPosition(EffectPointArg(L, 0), LuaParam::GetFloat(L, 3));
    return 0;
}

int cmdEffectTurnOnWindowGlowInArea(lua_State* L) {
    WindowGlowManager::getInstance().TurnOnWindowGlowsCloseToPosition(EffectPointArg(L, 0), LuaParam::GetFloat(L, 3));
    return 0;
}
