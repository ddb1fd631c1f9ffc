/*
 * Gives Lua scripts control of the strength tester's meter. Each command fetches the current
 * minigame through Striker and does nothing, or pushes false or zero, when that gives null.
 */
#include "game/script/commands/CarnivalStrikerCommands.h"

#include "engine/script/LuaParam.h"
#include "game/minigames/CarnivalStriker.h"

namespace {

// The current game when it is the strength tester; another game's fields
// are not the meter's.
CarnivalStriker* Striker() { return Minigame::CurrentAs<CarnivalStriker>(); }

}  // namespace

int cmdCarnivalStrikerMeterStart(lua_State*) {
    if (CarnivalStriker* striker = Striker()) striker->MeterStart();
    return 0;
}

int cmdCarnivalStrikerMeterIsRunning(lua_State* L) {
    const CarnivalStriker* striker = Striker();
    // The meter answers with a float, so it is compared with zero to give the script a boolean.
    LuaParam::PushBool(L, striker != nullptr && striker->MeterIsRunning() != 0.0f);
    return 1;
}

int cmdCarnivalStrikerMeterGetLevel(lua_State* L) {
    CarnivalStriker* striker = Striker();
    LuaParam::PushFloat(L, striker != nullptr ? striker->MeterGetLevel() : 0.0f);
    return 1;
}

int cmdCarnivalStrikerMeterSetParams(lua_State* L) {
    CarnivalStriker* striker = Striker();
    if (striker == nullptr) return 0;
    const int count = LuaParam::GetParamCount(L);
    // A missing argument falls back to the field's present value, so a script can change the first
    // setting alone.
    striker->SetParams(LuaParam::GetFloat(L, 0, striker->m_fFallSpeed), LuaParam::GetFloat(L, 1, striker->m_fRiseGain),
                       LuaParam::GetFloat(L, 2, striker->m_fTopHold));
    // Three arguments leave both shake limits alone, four set the maximum and five set the minimum
    // too.
    if (count > 3) striker->m_fShakeWindowMax = LuaParam::GetFloat(L, 3, striker->m_fShakeWindowMax);
    if (count > 4) striker->m_fShakeWindowMin = LuaParam::GetFloat(L, 4, striker->m_fShakeWindowMin);
    return 0;
}
