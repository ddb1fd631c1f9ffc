/*
 * Lets scripts lay pickups, look them up, search around a point and remove them. The creating
 * commands pass through one helper that ties the new pickup to the running script from both sides:
 * the script lists the handle, and the pickup stores the script's ID. Deleting by handle uses that
 * stored ID to find the list again. The two area commands first have CPickups collect the pickups
 * near a point into its shared static list and then walk that list, so another search in between
 * would replace what they are reading.
 */
#include "game/script/commands/PickupCommands.h"

#include "base/General.h"
#include "engine/script/LuaParam.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/progress/Pickups.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptEntities.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/GeometryCommands.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"

namespace {

constexpr int kPickupModelRequestFlags = 0x16;
constexpr float kPickupDegreesToRadians = 3.14159265358979323846f / 180.0f;

// The tuning record of a name under "PickupData"; none when absent.
const PickupButes* GetPickupButeData(const char* name) {
    if (name == nullptr) return nullptr;
    ActionTreeName node("PickupData");
    // The class name handed to the lookup is the one that belongs to PickupButes, and the cast
    // relies on it. Change both together.
    return static_cast<const PickupButes*>(
        GlobalButes::Find(ActionTreeNamePath(1, &node), ActionTreeName(name), PickupButes::m_MembersClassName));
}

// The record named by argument i, read only when exactly count arguments
// were passed (a longer call passes none).
const PickupButes* PickupButesArg(lua_State* L, int i, int count) {
    // The count must match exactly because the record name is the last argument of each command
    // that takes one. With count 5 and i 4, a call with four or six arguments gets null, as does a
    // value that is not a string.
    if (LuaParam::GetParamCount(L) != count || !LuaParam::IsString(L, i)) return nullptr;
    return GetPickupButeData(LuaParam::GetString(L, i));
}

// The new pickup becomes the running script's, so its purge takes it.
// A pickup that was not made (-1) is handed back but not listed.
int RegisterWithScript(int handle) {
    LuaScript* script = ScriptManager::GetCurrentScriptNoAssert();
    CPickup* pickup = CPickups::Get(handle);
    // Both must exist. Code run outside a script still gets its handle back, but the pickup then
    // has no owner recorded here.
    if (script != nullptr && pickup != nullptr) {
        script->AddPickup(handle);
        // cmdPickupDelete reads this ID to take the handle off the right list, so it must be set
        // whenever the handle is listed.
        pickup->m_nOwnerScript = script->GetID();
    }
    return handle;
}

int PushPickupHandle(lua_State* L, int handle) {
    LuaParam::PushInt(L, RegisterWithScript(handle));
    return 1;
}

const CStreamingInfo* PickupModelEntry(int model) {
    // Records stand in blocks: a model's record is not at its own index.
    if (CStreaming::ms_aStreamingInfo == nullptr || model < 0 || model >= StreamIndex::kEnd) return nullptr;
    return CStreaming::GetStreamingInfoOrNull(model);
}

}  // namespace

int cmdPickupCreateXYZ(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0);
    const int handle =
        CPickups::GenerateNewOne(LuaParam::GetVector(L, 1), model, true, PickupButesArg(L, 4, 5), nullptr, 0);
    return PushPickupHandle(L, handle);
}

int cmdPickupGetXYZ(lua_State* L) {
    const CPickup* pickup = CPickups::Get(LuaParam::GetInt(L, 0, -1));
    // A handle without a pickup gives the origin, which a script cannot tell from a pickup lying
    // at 0, 0, 0. Three numbers are pushed in either case.
    LuaParam::PushVector(L, pickup != nullptr ? pickup->m_vecPos : CVector(0.0f, 0.0f, 0.0f));
    return 3;
}

int cmdPickupDelete(lua_State* L) {
    const int handle = LuaParam::GetInt(L, 0, -1);
    const CPickup* pickup = CPickups::Get(handle);
    if (pickup == nullptr) return 0;
    // The pickup may belong to a script other than the one calling, so the owner is found by ID.
    // Its list is updated before the pickup itself is removed, while the owner field can still be
    // read.
    if (pickup->m_nOwnerScript >= 0) {
        if (LuaScript* owner = ScriptManager::GetScriptByID(pickup->m_nOwnerScript)) owner->RemovePickup(handle, true);
    }
    CPickups::RemovePickup(handle, true);
    return 0;
}

// Made to be called again until it gives true. The call that starts the load still answers false,
// and so do calls made while the load is under way.
int cmdPickupRequestModel(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0, -1);
    const CStreamingInfo* info = PickupModelEntry(model);
    if (info == nullptr) {
        LuaParam::PushBool(L, false);
        return 1;
    }
    if (info->IsLoaded()) {
        LuaParam::PushBool(L, true);
        return 1;
    }
    // Only a model that is not loaded and not yet on its way is requested, so repeated calls
    // neither queue it twice nor add it to the script's list again. A model found already loaded
    // is not added to that list.
    if (info->m_status == STREAMSTATE_NOTLOADED) {
        CStreaming::RequestModel(model, kPickupModelRequestFlags);
        if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) script->AddModel(model);
    }
    LuaParam::PushBool(L, false);
    return 1;
}

// What these should test or change is not settled: they read their
// arguments and do nothing.
int cmdPickupIsInAreaXYZ(lua_State*) { return 0; }
int cmdPickupMakeTargetable(lua_State*) { return 0; }

int cmdPickupFindInArea(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0);
    CPickups::GetPickupsInRadius(LuaParam::GetVector(L, 1), LuaParam::GetFloat(L, 4), false);
    bool found = false;
    // The walk ends at the first pickup of the wanted model. The entries of ClosestPickups are
    // slots of aPickUps, not handles.
    for (int i = 0; i < CPickups::CurrentNumClosePickups && !found; ++i) {
        found = CPickups::aPickUps[CPickups::ClosestPickups[i]].m_nModel == model;
    }
    LuaParam::PushBool(L, found);
    return 1;
}

int cmdPickupIsPickedUp(lua_State* L) {
    const CPickup* pickup = CPickups::Get(LuaParam::GetInt(L, 0, -1));
    // A handle that no longer names a pickup counts as picked up, so a script waiting on this
    // answer does not wait forever once the pickup is gone.
    LuaParam::PushBool(L, pickup == nullptr || pickup->m_bPresent != 1);
    return 1;
}

int cmdPickupCreatePoint(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0);
    PointList* list = g_PointListManager.GetPointList(LuaParam::GetInt(L, 1, -1));
    const int count = LuaParam::GetParamCount(L);
    const WorldPoint* point = list != nullptr ? PointOfList(*list, count >= 3 ? LuaParam::GetInt(L, 2, 1) : 1) : nullptr;
    // A list that names no point lays nothing.
    if (point == nullptr) return PushPickupHandle(L, -1);
    // Arguments 2 and 3 are optional: the first point and 360 stand in for them. The tuning name
    // is read only in a call of exactly five arguments.
    const int amount = count >= 4 ? LuaParam::GetInt(L, 3, 360) : 360;
    // The point's yaw is in degrees and the conversion takes radians, so 90 goes in as about
    // 1.571.
    CVector direction = CGeneral::GetVectorFromWorldEditorHeading(point->m_fYaw * kPickupDegreesToRadians);
    return PushPickupHandle(L, CPickups::GenerateNewOne(point->m_vecPosition, model, false, PickupButesArg(L, 4, 5),
                                                  &direction, amount));
}

int cmdPickupCreateFromPed(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0);
    CPed* ped = GetPed(L, 1, nullptr);
    return PushPickupHandle(L, CPickups::GenerateNewOne(ped, model, PickupButesArg(L, 2, 3)));
}

int cmdPickupSetIgnoreRespawnDistance(lua_State* L) {
    CPickups::IgnoreDistance = LuaParam::GetBool(L, 0, false);
    return 0;
}

int cmdPickupDestroyTypeInAreaXYZ(lua_State* L) {
    // Without a fifth argument the model is -1, which matches every pickup in the radius.
    const int model = LuaParam::GetParamCount(L) >= 5 ? LuaParam::GetInt(L, 4, -1) : -1;
    CPickups::GetPickupsInRadius(LuaParam::GetVector(L, 0), LuaParam::GetFloat(L, 3), false);
    // Removing frees slots only; the collected list stays as it was.
    for (int i = 0; i < CPickups::CurrentNumClosePickups; ++i) {
        CPickup& pickup = CPickups::aPickUps[CPickups::ClosestPickups[i]];
        if (model == -1 || pickup.m_nModel == model) pickup.Remove(true);
    }
    return 0;
}

int cmdPickupRemoveAll(lua_State* L) {
    if (LuaParam::GetParamCount(L) >= 1) {
        CPickups::RemoveAllPickupsOfType(LuaParam::GetInt(L, 0));
    } else {
        CPickups::RemoveAllPickups();
    }
    return 0;
}
