/*
 * Lua commands that create, delete, find and change the world's objects, with the C++ functions
 * they share. A command reads its arguments by zero-based position, turns a handle into a live
 * object through ScriptObject, acts on it, then pushes its results and returns how many it pushed.
 * Creation ends in PushNewObject, which lists the handle with the running script; cmdObjectDelete
 * takes it off that list again. Searches by area, model or placement hash walk the object pool
 * directly, and the trigger commands walk the projectile pool too, since thrown things live there.
 */
#include "game/script/commands/ObjectCommands.h"

#include <vector>

#include "base/Hash.h"
#include "base/Pool.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/script/LuaParam.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/GameEffects.h"
#include "game/core/Pools.h"
#include "game/physics/Object.h"
#include "game/physics/ObjectData.h"
#include "game/physics/Projectile.h"
#include "game/progress/Pickups.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/GeometryCommands.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/visuals/3dMarkers.h"
#include "game/visuals/DecalManager.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

// Filled by cmdSetBBallCollisionCallback and kept until another function replaces it.
NLuaFuncReferences::CLuaFuncRef g_BBallCollisionCallback;

namespace {

constexpr int kObjectModelRequestFlags = 0x16;
constexpr uint32_t kObjectBigBuildingModelFlag = 0x10;
// Objects about to be removed stay out of every search.
constexpr int kObjectRemoveFlagWord = EF_REMOVE;
// Targeting skips entities whose word is set.
constexpr int kObjectUntargetableFlagWord = 41;
// Scripts give headings in degrees, the marker takes radians: 90 becomes about 1.5708.
constexpr float kObjectDegreesToRadians = 3.14159265358979323846f / 180.0f;

// A pool that does not exist counts as full, so CreateObject refuses instead of constructing an
// object with nowhere to live.
bool ObjectPoolFull() {
    const CPool<CObject, CObject>* pool = CPools::ms_pObjectPool;
    return pool == nullptr || pool->GetNoOfUsedSpaces() >= pool->GetSize();
}

// The model of argument i: a number is an index, anything else a name.
int ObjectModelArg(lua_State* L, int i) {
    // The number test comes first, so an index is not looked up as a name. An argument that yields
    // no string gives -1.
    if (LuaParam::IsInt(L, i)) return LuaParam::GetInt(L, i);
    const char* name = LuaParam::GetString(L, i);
    return name != nullptr ? CModelInfo::GetModelIndex(name) : -1;
}

// Lists a made object with the running script; -1 is handed back unlisted.
int PushNewObject(lua_State* L, int handle) {
    // A failed creation still pushes its -1, so the script gets exactly one result either way and
    // can test it.
    if (handle != -1) {
        if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) script->AddObject(handle);
    }
    LuaParam::PushInt(L, handle);
    return 1;
}

// Returns the result count Lua expects, so a command can end with this call.
int PushObjectBool(lua_State* L, bool value) {
    LuaParam::PushBool(L, value);
    return 1;
}

// A missing argument falls back to -1, which ScriptObject turns into null; callers test the
// pointer and need no handle check of their own.
CObject* ObjectArg(lua_State* L, int i) { return ScriptObject(LuaParam::GetInt(L, i, -1)); }

// A heading in degrees as the marker's rotation about z.
CVector ObjectMarkerRotation(float degrees) { return CVector(0.0f, 0.0f, degrees * kObjectDegreesToRadians); }

// Every projectile of the pool and the pools chained behind it.
template <typename Visit>
void ForEachObjectProjectile(Visit visit) {
    // The slot count is read once, before the walk, and the visitor gets raw pointers. A visitor
    // must not delete projectiles; it should collect them and delete after the walk, as
    // cmdObjectRemovePickupsInTrigger does.
    CPool<CProjectile, CProjectile>* pool = CPools::ms_pProjectilePool;
    if (pool == nullptr) return;
    const int slots = pool->GetNumSlotsDerived();
    for (int i = 0; i < slots; ++i) {
        auto* projectile = static_cast<CProjectile*>(pool->GetSlotDerived(i, true));
        if (projectile != nullptr) visit(projectile);
    }
}

// The order matters: the entity leaves the world and the references to it are cleared while it
// still exists. Deleting first would hand both calls a dangling pointer.
void RemoveAndDeleteObject(CEntity* entity) {
    CWorld::Remove(entity);
    CWorld::RemoveReferencesToDeletedObject(entity);
    delete entity;
}

}  // namespace

// Negative handles and a missing pool are turned away before GetAt, so the -1 that commands use
// for "no object" can be passed straight in.
CObject* ScriptObject(int handle) {
    return handle >= 0 && CPools::ms_pObjectPool != nullptr ? CPools::ms_pObjectPool->GetAt(handle) : nullptr;
}

// Works in stages: refuse what cannot be made, bring the model in, construct the object, settle
// its height and placement, then add it to the world. The return value is a handle in the form
// ScriptObject accepts.
int CreateObject(lua_State* L, int model, float x, float y, float z) {
    (void)L;
    CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    // Checked before the model is asked for, so a refused object leaves the
    // script holding nothing.
    if (info == nullptr || ObjectPoolFull()) return -1;
    const CStreamingInfo* stream = CStreaming::GetStreamingInfoOrNull(model);
    // Only a model that is not yet loaded is requested and listed with the script; one already in
    // memory adds nothing to the script's list. The load happens here and now, because the
    // constructor below follows at once.
    if (stream != nullptr && !stream->IsLoaded()) {
        CStreaming::RequestModel(model, kObjectModelRequestFlags);
        if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) script->AddModel(model);
        CStreaming::LoadAllRequestedModels(false);
    }
    auto* object = new CObject(model, false);
    if (object == nullptr) return -1;
    object->m_nObjectKind = OBJECT_KIND_MISSION;
    // A height at or below the lowest ground is a request to find the ground at (x, y), so a
    // script can pass a very low z when it does not know the height.
    if (z <= CWorld::ms_LowestGroundZ) z = CWorld::FindGroundZForCoord(x, y, 1);
    // The position is that of the centre of mass, so the object is raised until its base rests on
    // z. With ground at 20 and a distance of 0.5 the object is placed at 20.5.
    z += object->GetDistanceFromCentreOfMassToBaseOfModel();
    object->SetPosition(x, y, z);
    object->SetOrientation(0.0f, 0.0f, 0.0f);
    // Position and orientation are both set before the matrix update, and all three come before
    // CWorld::Add, so the world receives the object already in place.
    object->UpdateQvlMatrix();
    // The IsSimple test must stay first: the cast to CSimpleModelInfo is valid only for a simple
    // model.
    if (info->IsSimple() && (static_cast<const CSimpleModelInfo*>(info)->m_flags & kObjectBigBuildingModelFlag) != 0)
        object->SetupBigBuilding();
    CWorld::Add(object);
    return CPools::GetObjectIndex(object);
}

// Leaves the script's own list alone; cmdObjectDelete drops the handle from it separately.
void DeleteObject(int handle) {
    CObject* object = ScriptObject(handle);
    if (object != nullptr) RemoveAndDeleteObject(object);
}

// Only resolves the handle; the test and the marker are left to IsEntityInArea, which also copes
// with a null entity.
bool IsObjectInArea(bool threeD, unsigned int handle, EntityTypeEnum type, float x, float y, float z, float halfX,
                    float halfY, float halfZ, int corona, const CVector& rotation, int radarIcon, int markerValue,
                    bool markerFlag, void* markerOwner, bool markerLast) {
    return IsEntityInArea(threeD, GetEntity(handle, type, false, false), x, y, z, halfX, halfY, halfZ, corona,
                          rotation, radarIcon, markerValue, markerFlag, markerOwner, markerLast);
}

bool IsEntityInArea(bool threeD, const CEntity* entity, float x, float y, float z, float halfX, float halfY,
                    float halfZ, int corona, const CVector& rotation, int radarIcon, int markerValue, bool markerFlag,
                    void* markerOwner, bool markerLast) {
    bool inside = false;
    if (entity != nullptr) {
        // The box runs from centre minus half size to centre plus half size: x 100 with halfX 5
        // spans 95 to 105.
        inside = threeD ? entity->IsWithinArea(x - halfX, y - halfY, z - halfZ, x + halfX, y + halfY, z + halfZ)
                        : entity->IsWithinArea(x - halfX, y - halfY, x + halfX, y + halfY);
    }
    // Stands outside the null test on purpose of the result: a marker that was asked for appears
    // even without an entity. Corona 0 together with radar icon -1 asks for none.
    if (corona != 0 || radarIcon != -1) {
        // The mission arrow's colour.
        CVector centre(x, y, z);
        C3dMarkers::PlaceMarker(static_cast<signed char>(corona), static_cast<signed char>(radarIcon), markerFlag,
                                centre, 2.0f, rotation, markerValue, 0, 114, 188, markerOwner, markerLast, 5);
    }
    return inside;
}

bool FindObjectsInArea(DynamicSizeVector<int>* out, float x, float y, float z, float halfX, float halfY,
                       float halfZ) {
    // Cleared before anything can return, so the caller never reads handles left from an earlier
    // search, even when there is no pool.
    out->Clear();
    const CPool<CObject, CObject>* pool = CPools::ms_pObjectPool;
    if (pool == nullptr) return false;
    const CBasePool::Slots slots = pool->GetSlots();
    for (int i = 0; i < slots.size; ++i) {
        const auto* object = static_cast<const CObject*>(slots.Get(i));
        if (object == nullptr || object->GetFlag(kObjectRemoveFlagWord)) continue;
        // Only the object's position is tested, not its extent: a large object whose position lies
        // just outside the box is left out even if part of it reaches in. A position exactly on a
        // bound counts as inside.
        const CVector& p = object->GetPosition();
        if (p.x < x - halfX || p.x > x + halfX || p.y < y - halfY || p.y > y + halfY || p.z < z - halfZ ||
            p.z > z + halfZ)
            continue;
        // Builds the handle from the slot and its reuse counter: slot 5 with counter 3 gives 5 *
        // 256 + 3 = 1283. The counter is what lets a later lookup notice that the slot has been
        // reused.
        out->PushBack(i * 256 + (slots.flags[i] & CBasePool::kCounterMask));
    }
    return out->GetSize() > 0;
}

// Takes the model as an index or a name, then x, y and z. The script receives the handle, or -1
// when CreateObject refuses.
int cmdObjectCreateXYZ(lua_State* L) {
    const int model = ObjectModelArg(L, 0);
    return PushNewObject(
        L, CreateObject(L, model, LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2), LuaParam::GetFloat(L, 3)));
}

int cmdObjectCreatePoint(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0);
    PointList* list = g_PointListManager.GetPointList(LuaParam::GetInt(L, 1, -1));
    // The point number is optional and defaults to 1 when the script passes only the model and the
    // list.
    const int number = LuaParam::GetParamCount(L) >= 3 ? LuaParam::GetInt(L, 2) : 1;
    const WorldPoint* point = list != nullptr ? PointOfList(*list, number) : nullptr;
    // A list that names no point makes nothing.
    if (point == nullptr) return PushNewObject(L, -1);
    const CVector& at = point->m_vecPosition;
    return PushNewObject(L, CreateObject(L, model, at.x, at.y, at.z));
}

int cmdObjectDelete(lua_State* L) {
    const int handle = LuaParam::GetInt(L, 0, -1);
    DeleteObject(handle);
    // Runs whether or not the handle still named an object, so a stale handle does not linger in
    // the script's list.
    if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) script->RemoveObject(handle);
    return 0;
}

// Arguments are the handle, the centre, the radius, the corona and an optional heading in degrees.
// The radius serves as the half size on all three axes, so the area is a cube, not a sphere:
// radius 2 gives sides of 4.
int cmdObjectIsInAreaXYZ(lua_State* L) {
    const int handle = LuaParam::GetInt(L, 0, -1);
    // Returning here skips the marker as well; for a dead handle this command draws nothing,
    // although IsObjectInArea by itself would.
    if (ScriptObject(handle) == nullptr) return PushObjectBool(L, false);
    const float radius = LuaParam::GetFloat(L, 4);
    const float heading = LuaParam::GetParamCount(L) >= 7 ? LuaParam::GetFloat(L, 6) : 0.0f;
    return PushObjectBool(L, IsObjectInArea(true, static_cast<unsigned>(handle), kScriptObject,
                                            LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2),
                                            LuaParam::GetFloat(L, 3), radius, radius, radius, LuaParam::GetInt(L, 5),
                                            ObjectMarkerRotation(heading), -1, -1, false, nullptr, true));
}

// The same cube test, centred on another entity named by handle and type. Radar icon, marker flag
// and heading are optional, and each is read only when enough arguments were passed, so a later
// one needs the earlier ones before it.
int cmdObjectIsInAreaObject(lua_State* L) {
    const int handle = LuaParam::GetInt(L, 0, -1);
    const CEntity* area = GetEntity(static_cast<unsigned>(LuaParam::GetInt(L, 1, -1)),
                                    static_cast<EntityTypeEnum>(LuaParam::GetInt(L, 2)), false, false);
    // Without an area entity there is no centre to test or mark, so either one missing gives false
    // and no marker.
    if (area == nullptr || ScriptObject(handle) == nullptr) return PushObjectBool(L, false);
    const int count = LuaParam::GetParamCount(L);
    const float radius = LuaParam::GetFloat(L, 3);
    const int radarIcon = count >= 6 ? LuaParam::GetInt(L, 5) : -1;
    const bool markerFlag = count >= 7 ? LuaParam::GetBool(L, 6) : false;
    const float heading = count >= 8 ? LuaParam::GetFloat(L, 7) : 0.0f;
    const CVector centre = area->GetPosition();
    return PushObjectBool(L, IsObjectInArea(true, static_cast<unsigned>(handle), kScriptObject, centre.x, centre.y,
                                            centre.z, radius, radius, radius, LuaParam::GetInt(L, 4),
                                            ObjectMarkerRotation(heading), radarIcon, -1, markerFlag, nullptr, true));
}

int cmdObjectMakeTargetable(lua_State* L) {
    // The script's bool goes into the flag word unchanged: true sets the word that targeting
    // skips, false clears it.
    if (CObject* object = ObjectArg(L, 0)) object->SetFlag(kObjectUntargetableFlagWord, LuaParam::GetBool(L, 1));
    return 0;
}

// Returns a variable number of results: first whether anything was found, then one handle per
// object. Three objects found make four results; none found leaves just false.
int cmdObjectFindInArea(lua_State* L) {
    const float radius = LuaParam::GetFloat(L, 3);
    DynamicSizeVector<int> found;
    const bool any = FindObjectsInArea(&found, LuaParam::GetFloat(L, 0), LuaParam::GetFloat(L, 1),
                                       LuaParam::GetFloat(L, 2), radius, radius, radius);
    LuaParam::PushBool(L, any);
    for (int handle : found) LuaParam::PushInt(L, handle);
    return 1 + static_cast<int>(found.GetSize());
}

int cmdObjectIsModel(lua_State* L) {
    const CObject* object = ObjectArg(L, 0);
    return PushObjectBool(L, object != nullptr && object->m_nModelIndex == LuaParam::GetInt(L, 1));
}

// Changes the objects of the model that are in the pool at this moment. The setting sits in each
// object's own flags, so one created later is not touched by this call. True sets the invulnerable
// bit, false clears it, and the other bits are kept.
int cmdObjectToggleVulnerability(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0);
    const bool invulnerable = LuaParam::GetBool(L, 1);
    const CPool<CObject, CObject>* pool = CPools::ms_pObjectPool;
    if (pool == nullptr) return 0;
    for (int i = pool->GetSize() - 1; i >= 0; --i) {
        CObject* object = pool->GetSlot(i);
        if (object == nullptr || object->m_nModelIndex != model) continue;
        if (invulnerable)
            object->m_nObjectFlags = static_cast<uint8_t>(object->m_nObjectFlags | OBJECT_INVULNERABLE);
        else
            object->m_nObjectFlags = static_cast<uint8_t>(object->m_nObjectFlags & ~OBJECT_INVULNERABLE);
    }
    return 0;
}

// Whether the script should give its object up is not settled: nothing
// changes.
int cmdObjectDontCleanup(lua_State*) { return 0; }

// Counts the marks a projectile model has left inside a trigger. It works from the decals named in
// the model's projectile butes, not from projectiles, so impacts still count after the projectile
// is gone. A model without such butes gives 0.
int cmdObjectNumProjectileImpacts(lua_State* L) {
    const Trigger* trigger = g_TriggerManager.GetTrigger(LuaParam::GetInt(L, 0, -1));
    CBaseModelInfo* info = CModelInfo::GetModelInfo(LuaParam::GetInt(L, 1, -1));
    int impacts = 0;
    if (info != nullptr && info->m_pButes != nullptr) {
        // Called before m_pProjectileButes is read on the next line; keep that order.
        info->m_pButes->InitHidden();
        if (const ProjectileButes* projectile = info->m_pButes->m_pProjectileButes) {
            // A missing trigger contains no point, so the count comes out as 0 without a separate
            // exit.
            auto inside = [trigger](const CVector& at) { return trigger != nullptr && trigger->IsPointWithin3D(at); };
            for (const char* decal : {projectile->m_sFloorDecalName.GetString(), projectile->m_sWallDecalName.GetString()}) {
                const uint16_t id = decal != nullptr ? GameEffects().EffectId(decal) : DecalManager::kEmpty;
                // A missing decal name was mapped to kEmpty above; that id and 0xFFFF are both
                // passed over, so a model with just one usable decal still counts that one.
                if (id != 0xFFFF && id != DecalManager::kEmpty) impacts += DecalManager::GetNumImpacts(id, inside);
            }
        }
    }
    LuaParam::PushInt(L, impacts);
    return 1;
}

int cmdObjectGetModelIndex(lua_State* L) {
    const char* name = LuaParam::GetString(L, 0);
    LuaParam::PushInt(L, name != nullptr ? CModelInfo::GetModelIndex(name) : -1);
    return 1;
}

// A handle that names no object gives false, the same answer as an intact object, so false alone
// does not prove the object exists.
int cmdObjectIsDestroyed(lua_State* L) {
    const CObject* object = ObjectArg(L, 0);
    return PushObjectBool(L, object != nullptr && object->IsDestroyed());
}

// Adds up the objects and projectiles of one model whose positions lie in the trigger: two lying
// objects and one projectile give 3. Without a trigger the count is 0. Unlike FindObjectsInArea,
// it does not leave out objects flagged for removal.
int cmdObjectTypeIsInTrigger(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0);
    const Trigger* trigger = g_TriggerManager.GetTrigger(LuaParam::GetInt(L, 1, -1));
    int count = 0;
    if (trigger != nullptr) {
        if (const CPool<CObject, CObject>* pool = CPools::ms_pObjectPool) {
            for (int i = 0; i < pool->GetSize(); ++i) {
                const CObject* object = pool->GetSlot(i);
                if (object != nullptr && object->m_nModelIndex == model && trigger->IsPointWithin3D(object->GetPosition()))
                    ++count;
            }
        }
        ForEachObjectProjectile([&](CProjectile* projectile) {
            if (projectile->m_nModelIndex == model && trigger->IsPointWithin3D(projectile->GetPosition())) ++count;
        });
    }
    LuaParam::PushInt(L, count);
    return 1;
}

int cmdObjectRemovePickupsInTrigger(lua_State* L) {
    const Trigger* trigger = g_TriggerManager.GetTrigger(LuaParam::GetInt(L, 0, -1));
    if (trigger == nullptr) return 0;
    // The model is optional; -1 stands for no filter, and then pickups and projectiles of whatever
    // model are removed.
    const int model = LuaParam::GetParamCount(L) >= 2 ? LuaParam::GetInt(L, 1) : -1;
    for (CPickup& pickup : CPickups::aPickUps) {
        // Slots not in use are skipped first, since their model and position describe no pickup.
        if (!pickup.Has(CPickup::kInUse) || (model != -1 && pickup.m_nModel != model)) continue;
        if (trigger->IsPointWithin3D(pickup.m_vecPos)) pickup.Remove(true);
    }
    // Collected first: deleting during the walk would change what it walks.
    std::vector<CProjectile*> doomed;
    ForEachObjectProjectile([&](CProjectile* projectile) {
        if ((model == -1 || projectile->m_nModelIndex == model) && trigger->IsPointWithin3D(projectile->GetPosition()))
            doomed.push_back(projectile);
    });
    // The pool walk is over by now, so each collected projectile can be taken out of the world and
    // deleted.
    for (CProjectile* projectile : doomed) RemoveAndDeleteObject(projectile);
    return 0;
}

int cmdSetBBallCollisionCallback(lua_State* L) {
    // An argument that is not a function leaves the current callback in place, so passing nil does
    // not clear it.
    if (LuaParam::IsFunction(L, 0)) LuaParam::GetFunction(L, 0, g_BBallCollisionCallback);
    return 0;
}

int cmdObjectBreak(lua_State* L) {
    // The bool is read only when exactly two arguments are passed; a call with just the object
    // breaks it.
    const bool breakIt = LuaParam::GetParamCount(L) == 2 ? LuaParam::GetBool(L, 1) : true;
    if (CObject* object = ObjectArg(L, 0)) object->Break(breakIt);
    return 0;
}

int cmdObjectNameToHashID(lua_State* L) {
    const char* name = LuaParam::GetString(L, 0);
    // A missing name pushes hash 0, so the script still receives one value.
    LuaParam::PushHashID(L, name != nullptr ? HashUCstring(name) : 0u);
    return 1;
}

int cmdCompareHashIDs(lua_State* L) {
    return PushObjectBool(L, LuaParam::GetHashID(L, 0) == LuaParam::GetHashID(L, 1));
}

// Finds the object by its placement hash and returns the bare slot number, not a handle: an object
// in slot 5 gives 5, while its handle would be 1280 plus the reuse counter. The lowest matching
// slot wins, and no match gives -1.
int cmdObjectHashIDToPoolIndex(lua_State* L) {
    const unsigned hash = LuaParam::GetHashID(L, 0);
    int slot = -1;
    if (const CPool<CObject, CObject>* pool = CPools::ms_pObjectPool) {
        for (int i = 0; i < pool->GetSize() && slot < 0; ++i) {
            const CObject* object = pool->GetSlot(i);
            if (object != nullptr && object->m_nPlacementId == hash) slot = i;
        }
    }
    LuaParam::PushInt(L, slot);
    return 1;
}

int cmdObjectTypeSetPickupListOverride(lua_State* L) {
    const char* modelName = LuaParam::GetString(L, 0);
    const char* listName = LuaParam::GetString(L, 1);
    if (modelName == nullptr) return 0;
    CObjectData* data = CObjectData::GetObjectData(CModelInfo::GetModelIndex(modelName));
    if (data == nullptr) return 0;
    // Stays null when the script passes no list name, and is stored all the same, which clears the
    // model's current list.
    PickupListButes* list = nullptr;
    if (listName != nullptr) {
        ActionTreeName path[2] = {GlobalName::Props, GlobalName::PickupLists};
        // The class name passed to Find goes with the cast: both must name the same bute type.
        list = static_cast<PickupListButes*>(GlobalButes::Find(ActionTreeNamePath(2, path), ActionTreeName(listName),
                                                               PickupListButes::m_MembersClassName));
    }
    // Stored in the data looked up by model, not in one object, so the command needs no object to
    // exist.
    data->m_pPickupList = list;
    return 0;
}

int cmdObjectPedNoTarget(lua_State* L) {
    CObject* object = ObjectArg(L, 0);
    // Takes effect only on a damageable object; for others the call is silently ignored. The
    // command can set the mark but has no argument to clear it.
    if (object != nullptr && object->IsDamageable()) object->m_nPedNoTarget = 1;
    return 0;
}
