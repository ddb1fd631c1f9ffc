/*
 * Lets scripts read and steer points of interest. Most commands take a point's index as their
 * first argument, resolve it through POIArg and read or write the point directly; a few switch the
 * whole system or the population's groups instead. A point that does not resolve is no error:
 * setters do nothing, and getters push a fixed substitute, so the script gets the same number of
 * results either way.
 */
#include "game/script/commands/POICommands.h"

#include <limits>

#include "base/Hash.h"
#include "base/Vector.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/ai/POI.h"
#include "game/ai/POIManager.h"
#include "game/peds/PedPlacement.h"
#include "game/peds/PedEnums.h"
#include "game/peds/Population.h"

namespace {

// Past the last type: the manager's choice of any.
constexpr int kAnyType = CPOI::kNoType;
// Asked of a missing point.
constexpr int kMissingType = 15;
constexpr int kScenarioType = 3;

// A missing index falls back to -1. The result can be null, so callers test it before use.
CStaticPOI* POIArg(lua_State* L) { return POIManager::GetStaticPOI(LuaParam::GetInt(L, 0, -1)); }

// Pushes three separate numbers rather than a table, so the script must take three results.
int PushPosition(lua_State* L, const CVector& at) {
    LuaParam::PushFloat(L, at.x);
    LuaParam::PushFloat(L, at.y);
    LuaParam::PushFloat(L, at.z);
    return 3;
}

int PushIntOf(lua_State* L, int value) {
    LuaParam::PushInt(L, value);
    return 1;
}

}  // namespace

int cmdAreaGetScriptedPOIPointToActivate(lua_State* L) {
    // The type filter applies only when the sole argument is a number; otherwise the manager may
    // pick whatever type it likes. TypeAt counts arguments from 1 and LuaParam from 0, so both
    // calls here look at the same argument.
    int type = kAnyType;
    if (LuaParam::GetParamCount(L) == 1 && ScriptVM::TypeAt(L, 1) == ScriptVM::Type::Number)
        type = LuaParam::GetInt(L, 0);
    return PushIntOf(L, POIManager::GetScriptedPOIToActivateId(type));
}

int cmdAreaPOISetActivation(lua_State* L) {
    // Leaving out the second argument reads as false, which deactivates the point.
    if (CStaticPOI* poi = POIArg(L)) poi->SetActivated(LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdAreaPOICompareName(lua_State* L) {
    const CStaticPOI* poi = POIArg(L);
    // Points keep just a hash of their name, so the script's string is hashed and the two numbers
    // compared. A missing point or an argument that is not a string gives false before any
    // hashing.
    LuaParam::PushBool(L, poi != nullptr && LuaParam::IsString(L, 1) &&
                              HashUCstring(LuaParam::GetString(L, 1)) == poi->m_nName);
    return 1;
}

int cmdAreaPOIGetInterestType(lua_State* L) {
    const CStaticPOI* poi = POIArg(L);
    return PushIntOf(L, poi != nullptr ? poi->m_nType : kMissingType);
}

int cmdAreaPOIGetFaction(lua_State* L) {
    const CStaticPOI* poi = POIArg(L);
    return PushIntOf(L, poi != nullptr ? poi->m_nPedType : PedTypeEnum::DEFAULT);
}

int cmdAreaPOIGetMaxNumber(lua_State* L) {
    const CStaticPOI* poi = POIArg(L);
    return PushIntOf(L, poi != nullptr ? poi->m_nMaxPeds : 0);
}

int cmdAreaPOIGetPosition(lua_State* L) {
    const CStaticPOI* poi = POIArg(L);
    // A missing point reads as the world origin, which a script cannot tell from a real point
    // there; cmdPOIGetPosXYZ gives an unmistakable value instead.
    return PushPosition(L, poi != nullptr ? poi->GetPosition() : CVector(0.0f, 0.0f, 0.0f));
}

int cmdAreaPOIDeactivated(lua_State* L) {
    const CStaticPOI* poi = POIArg(L);
    // A missing point counts as deactivated, which keeps this the exact opposite of
    // cmdAreaPOIGetActivation in each case.
    LuaParam::PushBool(L, poi == nullptr || !poi->m_bActivated);
    return 1;
}

int cmdAreaPOIGetGender(lua_State* L) {
    const CStaticPOI* poi = POIArg(L);
    return PushIntOf(L, poi != nullptr ? poi->m_nGender : 0);
}

int cmdAreaPOIGetActivation(lua_State* L) {
    const CStaticPOI* poi = POIArg(L);
    LuaParam::PushBool(L, poi != nullptr && poi->m_bActivated);
    return 1;
}

int cmdPOISetScriptedPedExitObjective(lua_State* L) {
    if (CStaticPOI* poi = POIArg(L))
        poi->m_nExitObjective = LuaParam::GetInt(L, 1, 0) != 0 ? CPOI::kExitWander : CPOI::kExitIdle;
    return 0;
}

int cmdPOISetSystemEnabled(lua_State* L) {
    POIManager::SetSystemEnabled(LuaParam::GetBool(L, 0, false));
    return 0;
}

int cmdPOIGroupsEnabled(lua_State* L) {
    CPopulation::SetFlag(CPopulation::FLAG_POI_GROUPS, LuaParam::GetBool(L, 0, false));
    return 0;
}

int cmdPOISetDisablePedProduction(lua_State* L) {
    if (CStaticPOI* poi = POIArg(L)) poi->m_bNoAmbientPeds = LuaParam::GetBool(L, 1, false);
    return 0;
}

int cmdPOIGetPosXYZ(lua_State* L) {
    const CStaticPOI* poi = POIArg(L);
    // The largest float on all axes marks a missing point, far outside real positions, so a
    // distance test against it fails.
    const float far = std::numeric_limits<float>::max();
    return PushPosition(L, poi != nullptr ? poi->GetPosition() : CVector(far, far, far));
}

int cmdPOIClearForPeds(lua_State* L) {
    const CStaticPOI* poi = POIArg(L);
    // The radius is read as an integer and then widened to the float the placement test takes.
    const float radius = static_cast<float>(LuaParam::GetInt(L, 1, 0));
    LuaParam::PushBool(L,
                       poi != nullptr && CPedPlacement::IsPositionClearForPed(poi->GetPosition(), radius, -1, nullptr));
    return 1;
}

// A scenario point counts while a scenario runs; any other while its slot
// is live (the scenario copy is no slot of the pool).
int cmdPOIIsValid(lua_State* L) {
    const int index = LuaParam::GetInt(L, 0, -1);
    const CStaticPOI* poi = POIManager::GetStaticPOI(index);
    bool valid = false;
    if (poi != nullptr)
        valid = (poi->m_nType == kScenarioType && POIManager::GetScenarioScript() != 0) ||
                index != POIManager::kScenarioIndex;
    LuaParam::PushBool(L, valid);
    return 1;
}
