/*
 * Ties peds to places and to one another: tethers, anti-tethers, allies and points of interest.
 * The tether commands reduce their target to coordinates with a radius, an entity with a radius,
 * or a trigger id, and hand it to the ped's m_PedTether. The anti-tether commands read their
 * arguments with the same helpers, so a change to a helper affects both families. Ally commands
 * work on m_PedAlly of the first ped named. A command whose ped or target is not found leaves the
 * tether it would have replaced in place.
 */
#include "game/script/commands/PedTetherCommands.h"

#include "base/Pool.h"
#include "base/Trace.h"
#include "engine/script/LuaParam.h"
#include "game/ai/POI.h"
#include "game/ai/POIManager.h"
#include "game/areas/PointList.h"
#include "game/areas/TriggerManager.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/script/commands/PedCommandShared.h"

namespace {

// The one type a script may still assign when the point of interest reports itself as scripted.
constexpr int kScriptPOIType = 3;

// The trigger id of argument i, taken as 16 bits.
int TriggerArg(lua_State* L, int i) { return static_cast<int16_t>(LuaParam::GetInt(L, i, -1) & 0xFFFF); }

// The negative test comes first, so the -1 that stands for a missing argument is refused without
// asking the manager.
bool TriggerExists(int index) { return index >= 0 && g_TriggerManager.GetTrigger(index) != nullptr; }

// The point a tether-to-point command names and its radius: with exactly
// four arguments the point number comes before the radius.
const WorldPoint* TetherPoint(lua_State* L, float& radius) {
    // With (ped, list, 2, 5.0) this picks point 2 and radius 5; with (ped, list, 5.0) it picks
    // point 1 and radius 5. Any count other than four is read in the second way.
    const bool numbered = LuaParam::GetParamCount(L) == 4;
    // The radius is written even when no point is found, so callers must test the returned pointer
    // and not the radius.
    radius = LuaParam::GetFloat(L, numbered ? 3 : 2, 0.0f);
    return SelectPoint(ScriptPointList(LuaParam::GetInt(L, 1, -1)), numbered ? LuaParam::GetInt(L, 2, 1) : 1);
}

// Reads arguments 1 to 3; the radius that follows at 4 is left to the caller.
CVector CoordsArg(lua_State* L) {
    return CVector(LuaParam::GetFloat(L, 1, 0.0f), LuaParam::GetFloat(L, 2, 0.0f), LuaParam::GetFloat(L, 3, 0.0f));
}

// Passed with every entity tether here, so the tether is centred on the entity itself.
const CVector kNoOffset(0.0f, 0.0f, 0.0f);

// Looks the handle up as an object only; a ped is tethered to through the commands that take a
// second ped.
CEntity* TetherObjectArg(lua_State* L, int i) {
    return GetEntity(static_cast<unsigned>(LuaParam::GetInt(L, i, -1)), kScriptObject, false, false);
}

// Gives 0 both when the ped has no such ally and when the asking ped was not found, so a script
// cannot tell the two apart.
int PushAllyId(lua_State* L, const CPed* ped) {
    LuaParam::PushInt(L, ped != nullptr ? static_cast<int>(GetPedID(ped)) : 0);
    return 1;
}

}  // namespace

// TriggerArg keeps the low 16 bits as a signed number: 5 stays 5, while 65535 becomes -1.
// cmdPedSetTetherToTrigger differs in taking the whole integer and asking for an existing trigger.
int cmdPedRestrictToTrigger(lua_State* L) {
    // The id is kept whether or not the trigger exists yet.
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedTether.SetTetherToTrigger(TriggerArg(L, 1));
    return 0;
}

// Does exactly what cmdPedClearTether does: it drops the tether whatever its target, not only one
// made to a trigger.
int cmdPedFreeFromTrigger(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedTether.ClearTether();
    return 0;
}

int cmdPedSetPOI(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CStaticPOI* poi = ped != nullptr ? POIManager::GetStaticPOI(LuaParam::GetInt(L, 1, -1)) : nullptr;
    // Points without a usable type take no peds.
    if (poi == nullptr || poi->m_nType == CPOI::kNoType || poi->m_nType < 0) return 0;
    // A point that is not scripted accepts the ped whatever its type; a scripted one does so only
    // for kScriptPOIType.
    if (poi->Scripted() && poi->m_nType != kScriptPOIType) return 0;
    // Argument 2 is passed on as true when the script leaves it out.
    poi->AddPed(ped, LuaParam::GetBool(L, 2, true));
    return 0;
}

int cmdPedClearPOI(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    // The release goes through the point of interest, not through the ped, and is skipped for a
    // ped that has none.
    if (ped != nullptr && ped->m_pCurrentPOI != nullptr) static_cast<CPOI*>(ped->m_pCurrentPOI)->ReleasePed(ped);
    return 0;
}

int cmdPedClearTether(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedTether.ClearTether();
    return 0;
}

int cmdPedSetTetherToXYZ(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedTether.SetTetherToCoords(CoordsArg(L), LuaParam::GetFloat(L, 4, 0.0f));
    return 0;
}

int cmdPedSetTetherToPoint(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    float radius = 0.0f;
    // The point is found before the tether is touched, so a bad list or number keeps the ped's
    // present tether.
    const WorldPoint* point = ped != nullptr ? TetherPoint(L, radius) : nullptr;
    if (point != nullptr) ped->m_PedTether.SetTetherToCoords(point->m_vecPosition, radius);
    return 0;
}

int cmdPedSetTetherToPed(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CPed* other = GetPed(L, 1, nullptr);
    if (ped != nullptr && other != nullptr)
        ped->m_PedTether.SetTetherToEntity(other, LuaParam::GetFloat(L, 2, 0.0f), kNoOffset);
    return 0;
}

int cmdPedSetTetherToProp(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CEntity* object = ped != nullptr ? TetherObjectArg(L, 1) : nullptr;
    if (object != nullptr) ped->m_PedTether.SetTetherToEntity(object, LuaParam::GetFloat(L, 2, 0.0f), kNoOffset);
    return 0;
}

int cmdPedSetTetherToTrigger(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const int trigger = LuaParam::GetInt(L, 1, -1);
    // The trigger must exist at the time of the call; otherwise the present tether stays.
    if (ped != nullptr && TriggerExists(trigger)) ped->m_PedTether.SetTetherToTrigger(trigger);
    return 0;
}

int cmdPedSetTetherMoveToTarget(lua_State* L) {
    // Only the switch changes; no tether is set or cleared. The centre and speed commands below
    // work the same way.
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedTether.m_bMoveToTarget = LuaParam::GetBool(L, 1, false);
    return 0;
}

int cmdPedSetTetherMoveToCenter(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedTether.m_bMoveToCentre = LuaParam::GetBool(L, 1, false);
    return 0;
}

int cmdPedSetTetherSpeed(lua_State* L) {
    // The argument is read by the shared intention speed reader and not as a plain float.
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedTether.m_fSpeed = LuaGetIntentionSpeed(L, 1);
    return 0;
}

int cmdPedClearAntiTether(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedTether.ClearAntiTether();
    return 0;
}

int cmdPedSetAntiTetherToXYZ(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr))
        ped->m_PedTether.SetAntiTetherToCoords(CoordsArg(L), LuaParam::GetFloat(L, 4, 0.0f));
    return 0;
}

// Shares TetherPoint with the tether command, so three and four arguments mean the same thing in
// both.
int cmdPedSetAntiTetherToPoint(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    float radius = 0.0f;
    const WorldPoint* point = ped != nullptr ? TetherPoint(L, radius) : nullptr;
    if (point != nullptr) ped->m_PedTether.SetAntiTetherToCoords(point->m_vecPosition, radius);
    return 0;
}

int cmdPedSetAntiTetherToPed(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CPed* other = GetPed(L, 1, nullptr);
    if (ped != nullptr && other != nullptr)
        ped->m_PedTether.SetAntiTetherToEntity(other, LuaParam::GetFloat(L, 2, 0.0f), kNoOffset);
    return 0;
}

int cmdPedSetAntiTetherToProp(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CEntity* object = ped != nullptr ? TetherObjectArg(L, 1) : nullptr;
    if (object != nullptr)
        ped->m_PedTether.SetAntiTetherToEntity(object, LuaParam::GetFloat(L, 2, 0.0f), kNoOffset);
    return 0;
}

int cmdPedSetAntiTetherToTrigger(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const int trigger = LuaParam::GetInt(L, 1, -1);
    if (ped != nullptr && TriggerExists(trigger)) ped->m_PedTether.SetAntiTetherToTrigger(trigger);
    return 0;
}

int cmdPedRecruitAlly(lua_State* L) {
    CPed* leader = GetPed(L, 0, nullptr);
    CPed* ally = GetPed(L, 1, nullptr);
    if (leader == nullptr || ally == nullptr) return 0;
    MARROWFEN_TRACE("cmdPedRecruitAlly", leader->m_nModelIndex, ally->m_nModelIndex);
    leader->m_PedAlly.RecruitAlly(ally, true);
    // Exactly three arguments are needed, so that a plain recruit does not disturb a flag set
    // earlier.
    if (LuaParam::GetParamCount(L) == 3) {
        const bool flag = LuaParam::GetBool(L, 2, false);
        leader->m_PedFlags.Set(kPedFlagWalksHandInHand, flag);
        ally->m_PedFlags.Set(kPedFlagWalksHandInHand, flag);
    }
    return 0;
}

int cmdPedDismissAlly(lua_State* L) {
    CPed* leader = GetPed(L, 0, nullptr);
    CPed* ally = GetPed(L, 1, nullptr);
    if (leader != nullptr && ally != nullptr) leader->m_PedAlly.DismissAlly(ally);
    // Unlike recruiting, a missing third argument counts as false here, so a plain dismissal
    // clears the hand-in-hand flag.
    const bool flag = LuaParam::GetParamCount(L) == 3 && LuaParam::GetBool(L, 2, false);
    // The flag is written on whichever of the two peds was found, even when the other was not and
    // no dismissal took place.
    for (CPed* ped : {leader, ally}) {
        if (ped != nullptr) ped->m_PedFlags.Set(kPedFlagWalksHandInHand, flag);
    }
    return 0;
}

int cmdPedDismissAllAllies(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedAlly.DismissAllAllies();
    return 0;
}

int cmdPedSetAllyAutoEngage(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedAlly.m_nAutoEngage = LuaParam::GetBool(L, 1, false) ? 1 : 0;
    return 0;
}

int cmdPedSetAllyJump(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedAlly.m_bJumpFollowing = LuaParam::GetBool(L, 1, false);
    return 0;
}

int cmdPedHasAlly(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    // Either role counts: a ped that follows one ally and leads another passes on both sides.
    LuaParam::PushBool(L, ped != nullptr && (ped->m_PedAlly.IsAllyFollower() || ped->m_PedAlly.IsAllyLeader()));
    return 1;
}

int cmdPedHasAllyLeader(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushBool(L, ped != nullptr && ped->m_PedAlly.m_pAllyLeader.Get() != nullptr);
    return 1;
}

int cmdPedHasAllyFollower(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushBool(L, ped != nullptr && ped->m_PedAlly.m_pAllyFollower.Get() != nullptr);
    return 1;
}

int cmdPedGetAllyLeader(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    return PushAllyId(L, ped != nullptr ? ped->m_PedAlly.m_pAllyLeader.Get() : nullptr);
}

int cmdPedGetAllyFollower(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    return PushAllyId(L, ped != nullptr ? ped->m_PedAlly.m_pAllyFollower.Get() : nullptr);
}

int cmdPedHasPOI(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    // With no ped no value is pushed, unlike the ally queries above, which push false.
    if (ped == nullptr) return 0;
    LuaParam::PushBool(L, ped->m_pCurrentPOI != nullptr);
    return 1;
}

int cmdPedSetAllyBehaviour(lua_State* L) {
    // A missing behaviour argument is taken as 1.
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedAlly.m_nAllyBehaviour = LuaParam::GetInt(L, 1, 1);
    return 0;
}

int cmdPedClearPOIForAllPeds(lua_State* L) {
    (void)L;
    CPool<CPed, CPlayerPed>* pool = CPools::ms_pPedPool;
    if (pool == nullptr) return 0;
    // Walks all slots of the pool, so the empty ones must be skipped.
    for (int i = pool->GetSize() - 1; i >= 0; --i) {
        CPed* ped = pool->GetSlot(i);
        // Here the ped drops the point itself through ClearPOI, where cmdPedClearPOI goes through
        // the point's ReleasePed.
        if (ped != nullptr && ped->m_pCurrentPOI != nullptr) ped->ClearPOI(true);
    }
    return 0;
}
