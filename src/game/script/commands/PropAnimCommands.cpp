/*
 * Lets scripts make, stream, find, inspect and delete animated props. Arguments arrive through
 * LuaParam and are turned into a trigger, model or entity by the small argument helpers, some of
 * which the door commands share. A prop placed on a trigger is recorded in that trigger's m_pProp,
 * and the trigger's perimeter holds the placement model that creation reads. Models and collisions
 * go through CStreaming, and the running script is told which models it has to keep. A C++ return
 * value of 0 means that nothing was pushed, so the script gets no result.
 */
#include "game/script/commands/PropAnimCommands.h"

#include <cmath>

#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/ai/EntityPathWrappers.h"
#include "game/areas/Perimeter.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/collision/ColModel.h"
#include "game/core/EntityTypes.h"
#include "game/core/Pools.h"
#include "game/minigames/CarnivalShooting2P.h"
#include "game/minigames/Minigame.h"
#include "game/physics/Object.h"
#include "game/progress/SeasonManager.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Building.h"
#include "game/world/World.h"

namespace {

// Used for a prop's model and for its collision alike, so both requests go out on the same terms.
constexpr int kPropModelRequestFlags = 0x16;
// Props of this trigger kind are the area's own and never rebuilt.
constexpr int kKeptTriggerKind = 5;
// The heap tag the area's props are made under.
constexpr int kAreaPropsMemId = 2;
constexpr float kReferenceRadius = 1.0f;
// Scripts give headings in degrees and the matrix takes radians: 90 degrees becomes about 1.5708.
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

Trigger* PropTriggerArg(lua_State* L, int i) { return g_TriggerManager.GetTrigger(LuaParam::GetInt(L, i, -1)); }

// Answers -1 for a null trigger as well as for one without a perimeter, so callers can pass an
// unchecked PropTriggerArg result and test only the model.
int TriggerPropModel(const Trigger* trigger) {
    return trigger != nullptr && trigger->m_pPerimeter != nullptr ? trigger->m_pPerimeter->m_nPlacementModel : -1;
}

// An index without streaming info counts as loaded, since there is nothing to request for it.
// Callers that ask this first therefore make no request for such an index.
bool IsStreamLoaded(int index) {
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
    return info == nullptr || info->IsLoaded();
}

// Missing info answers false here, the opposite of IsStreamLoaded. The loading state is asked of
// CStreaming, not read from m_status, so both tests are needed to cover a request that is still
// under way.
bool IsStreamRequestedOrLoading(int index) {
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
    return info != nullptr && (info->m_status == STREAMSTATE_REQUESTED || CStreaming::IsModelLoading(index));
}

// The streaming index of the model's collision slot; -1 for slot 0 or none.
int PropCollisionIndex(int model) {
    // Slot 0 stands for no collision of its own, so it must not be turned into an index: kFirstCol
    // + 0 would name a real entry. Slot 7 gives kFirstCol + 7. Callers request only results of 0
    // or more.
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    const CColModel* col = info != nullptr ? info->GetColModel() : nullptr;
    return col != nullptr && col->m_colSlot != 0 ? StreamIndex::kFirstCol + col->m_colSlot : -1;
}

// Blocks until the load call returns. That call takes no index, so it works on the outstanding
// requests as a whole and not just on the one added here.
void LoadPropStreamNow(int index) {
    CStreaming::RequestModel(index, kPropModelRequestFlags);
    CStreaming::LoadAllRequestedModels(false);
}

// Commands may run with no current script, hence the lookup that does not assert. The model then
// gets no owner here.
void OwnPropModel(int model) {
    if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) script->AddModel(model);
}

CMatrix TriggerPropMatrix(const Trigger& trigger) {
    return CPropAnim::PlacementMatrix(trigger.m_vecYawPitchRoll, trigger.m_fYaw, trigger.m_vecPosition);
}

// A second prop on one trigger would leave the first pointing at the
// trigger's word for the second; the trigger keeps the prop it has.
CPropAnim* MakeTriggerProp(Trigger* trigger, int model, bool hasObstacle) {
    if (trigger->m_pProp != nullptr) return nullptr;
    // The trigger is handed to the prop at creation, which is how the area sweep and the deletion
    // later get from prop to trigger. The prop joins the world only if the pool could supply one.
    CPropAnim* prop = CPools::CreatePropAnim(model, trigger->m_nAreaCode, TriggerPropMatrix(*trigger), 0.0f, trigger,
                                             hasObstacle, 0);
    if (prop != nullptr) CWorld::Add(prop);
    return prop;
}

// The prop a script asks for on a trigger; its model (and collision) are
// loaded at once and kept by the script when they had to be loaded.
void CreateTriggerProp(lua_State* L, Trigger* trigger, int model) {
    // Argument 1 is not read. The obstacle choice is the third argument, and it is true when fewer
    // than three are given.
    const bool hasObstacle = LuaParam::GetParamCount(L) >= 3 ? LuaParam::GetBool(L, 2, true) : true;
    if (trigger == nullptr || model == -1 || CModelInfo::GetModelInfo(model) == nullptr) return;
    // The prop is made before its model is loaded and reset only after model and collision are in.
    // If the trigger already had a prop this is null: the model is still loaded and kept, but the
    // existing prop is not reset.
    CPropAnim* prop = MakeTriggerProp(trigger, model, hasObstacle);
    if (!IsStreamLoaded(model)) {
        LoadPropStreamNow(model);
        if (const int col = PropCollisionIndex(model); col >= 0) LoadPropStreamNow(col);
        OwnPropModel(model);
    }
    if (prop != nullptr) prop->Reset();
}

// Loads the index at once unless it is loaded; a request under way is not
// made again.
void LoadPropStreamUnlessLoaded(int index, int flags) {
    if (index < 0 || IsStreamLoaded(index)) return;
    // A request already under way keeps the flags it was made with; only the wait below is added.
    // Without this test the index would be asked for twice.
    if (!IsStreamRequestedOrLoading(index)) CStreaming::RequestModel(index, flags);
    CStreaming::LoadAllRequestedModels(false);
}

// Prop anims and other entities leave the world by different routes. For the others the order
// matters: the entity is taken out of the world and references to it are cleared while its memory
// is still valid, and only then is it deleted.
void DeleteReferencedEntity(CEntity* entity) {
    if (CPropAnim* prop = GetEntityAsPropAnim(entity)) {
        // The trigger forgets its prop rather than keep a freed pointer.
        TriggerManager::DeleteProp(prop);
        return;
    }
    entity->Remove();
    CWorld::Remove(entity);
    CWorld::RemoveReferencesToDeletedObject(entity);
    delete entity;
}

// The 3 is the number of Lua results, so a command can return this call directly.
int PushPropPosition(lua_State* L, const CVector& at) {
    LuaParam::PushFloat(L, at.x);
    LuaParam::PushFloat(L, at.y);
    LuaParam::PushFloat(L, at.z);
    return 3;
}

}  // namespace

// Script argument i sits at Lua stack position i + 1, as Lua counts from 1. The type itself is
// tested because Lua's own number check also accepts a string such as "12".
bool IsNumberArgument(lua_State* L, int i) { return ScriptVM::TypeAt(L, i + 1) == ScriptVM::Type::Number; }

CPropAnim* TriggerPropArg(lua_State* L, int i) { return g_TriggerManager.GetProp(LuaParam::GetInt(L, i, -1)); }

// The number test comes first, so 12 is taken as a model index while "12" is looked up as a name.
int ModelArg(lua_State* L, int i) {
    if (IsNumberArgument(L, i)) return LuaParam::GetInt(L, i);
    if (!LuaParam::IsString(L, i)) return -1;
    return CModelInfo::GetModelIndex(LuaParam::GetString(L, i));
}

CEntity* ClosestEntityOfModel(int model, float x, float y, float z, float radius, int flags) {
    if (model == -1) return nullptr;
    const CVector at(x, y, z);
    // Only the one entity the world returns is measured, in three dimensions. With a radius of
    // 1.0, a hit 1.0 away is kept and one 1.2 away becomes null.
    CEntity* found = CWorld::GetClosestEntity(model, at, radius, flags);
    // The world's search is by sectors: the radius is the reference's own.
    return found != nullptr && (found->GetPosition() - at).Magnitude() <= radius ? found : nullptr;
}

// The count alone picks the form, so `after` must match what the command reads next. With after =
// 1, two arguments are a trigger and a value, three are a handle, a kind and a value, and five are
// a model, x, y, z and a value. Any other count is also read as a model and a point. *next is set
// on every path, even when no entity is found.
CEntity* PAnimGetEntity(lua_State* L, int after, int* next) {
    const int count = LuaParam::GetParamCount(L);
    if (count == after + 1) {
        *next = 1;
        // The hash is that of the trigger's name, so it is turned into a trigger index before the
        // prop is looked up.
        if (LuaParam::IsHashID(L, 0))
            return g_TriggerManager.GetProp(g_TriggerManager.GetTriggerIndexFromHash(LuaParam::GetHashID(L, 0)));
        if (IsNumberArgument(L, 0)) return TriggerPropArg(L, 0);
        *next = 0;
        return nullptr;
    }
    if (count == after + 2) {
        *next = 2;
        return CPools::GetEntity(LuaParam::GetInt(L, 0, -1), LuaParam::GetInt(L, 1, -1));
    }
    *next = 4;
    return ClosestEntityOfModel(ModelArg(L, 0), LuaParam::GetFloat(L, 1, 0.0f), LuaParam::GetFloat(L, 2, 0.0f),
                                LuaParam::GetFloat(L, 3, 0.0f), kReferenceRadius, CWorld::QUERY_OBJECTS);
}

// Marks the model as needed by the mission and gives it to the script. It makes no streaming
// request itself; cmdPAnimRequest does that.
int cmdPAnimModelNeeded(lua_State* L) {
    const int model = TriggerPropModel(PropTriggerArg(L, 0));
    if (model == -1) return 0;
    CStreaming::SetModelFlagToMissionRequired(model);
    OwnPropModel(model);
    return 0;
}

// A missing second argument counts as false and so turns prop streaming off for the trigger. The
// other flag bits are kept.
int cmdPAnimEnableStreaming(lua_State* L) {
    Trigger* trigger = PropTriggerArg(L, 0);
    if (trigger == nullptr) return 0;
    if (LuaParam::GetBool(L, 1, false))
        trigger->m_nFlags = static_cast<uint8_t>(trigger->m_nFlags | Trigger::kFlagPropStreaming);
    else
        trigger->m_nFlags = static_cast<uint8_t>(trigger->m_nFlags & ~Trigger::kFlagPropStreaming);
    return 0;
}

int cmdPAnimCreate(lua_State* L) {
    Trigger* trigger = PropTriggerArg(L, 0);
    CreateTriggerProp(L, trigger, TriggerPropModel(trigger));
    return 0;
}

// The gallery's targets take the gallery's model, written into the
// trigger's own record so the prop keeps it when it streams back.
int cmdPAnimCreateSGTarget(lua_State* L) {
    Trigger* trigger = PropTriggerArg(L, 0);
    // The target model is looked up from the placement model, so a trigger without a perimeter
    // cannot take part, and neither can any trigger while no minigame is running.
    if (Minigame::ms_pCurMinigame == nullptr || trigger == nullptr || trigger->m_pPerimeter == nullptr) return 0;
    const int target = CarnivalShooting2P::GetTargetModelIndex(TriggerPropModel(trigger));
    if (target == -1) return 0;
    trigger->m_pPerimeter->m_nPlacementModel = target;
    CreateTriggerProp(L, trigger, target);
    return 0;
}

// A prop alone is not enough: its anim object must also have a model, so a prop that is made but
// has no model yet answers false.
int cmdPAnimExists(lua_State* L) {
    const int index = LuaParam::GetInt(L, 0, -1);
    CPropAnim* prop = index >= 0 ? g_TriggerManager.GetProp(index) : nullptr;
    LuaParam::PushBool(L, prop != nullptr && prop->GetAnimObject()->m_pModel != nullptr);
    return 1;
}

int cmdPAnimDelete(lua_State* L) {
    TriggerManager::DeleteProp(TriggerPropArg(L, 0));
    return 0;
}

int cmdPAnimGetPoolIndex(lua_State* L) {
    // Arguments are a model, a point and a radius. A missing radius becomes 0, which leaves only
    // an entity exactly at the point.
    CEntity* e = ClosestEntityOfModel(ModelArg(L, 0), LuaParam::GetFloat(L, 1, 0.0f), LuaParam::GetFloat(L, 2, 0.0f),
                                      LuaParam::GetFloat(L, 3, 0.0f), LuaParam::GetFloat(L, 4, 0.0f),
                                      CWorld::QUERY_BUILDINGS | CWorld::QUERY_OBJECTS);
    int handle = -1, kind = -1;
    if (e != nullptr) {
        switch (e->GetType()) {
            // The handle and kind pushed here are the pair that PAnimGetEntity and
            // cmdPAnimDestroyedByPed take: 5 for a prop anim, 0 for an object, 4 for a building.
            // The kind falls back to -1 whenever the handle is -1, so a script never gets half a
            // pair.
            case ENTITY_TYPE_PROPANIM: handle = CPools::GetPropIndex(static_cast<CPropAnim*>(e)), kind = 5; break;
            case ENTITY_TYPE_OBJECT: handle = CPools::GetObjectIndex(static_cast<CObject*>(e)), kind = 0; break;
            case ENTITY_TYPE_BUILDING:
                handle = CPools::ms_pBuildingPool->GetIndex(static_cast<CBuilding*>(e)), kind = 4;
                break;
            default: break;
        }
        if (handle == -1) kind = -1;
    }
    LuaParam::PushInt(L, handle);
    LuaParam::PushInt(L, kind);
    return 2;
}

int cmdPAnimNumDestroyed(lua_State* L) {
    const Trigger* trigger = PropTriggerArg(L, 0);
    int destroyed = 0;
    if (trigger != nullptr) {
        // Without a second argument the model is -1, and the search is not narrowed to one model.
        const int model = LuaParam::GetParamCount(L) == 2 ? ModelArg(L, 1) : -1;
        const CVector2D centre = trigger->CalculateCenterPoint();
        const float radius = trigger->CalculateMaxRadiusFromInnerPoint(centre);
        CEntity* found[CWorld::kMaxCloseEntities];
        short count = 0;
        // A first, wide pass: the circle encloses the trigger and its centre has height 0. The
        // exact test is IsPointWithin3D on each entity's real position. At most kMaxCloseEntities
        // candidates fit in the array.
        CWorld::FindObjectsLooselyInRange(model, CVector(centre.x, centre.y, 0.0f), radius, &count,
                                          CWorld::kMaxCloseEntities, found,
                                          CWorld::QUERY_BUILDINGS | CWorld::QUERY_OBJECTS);
        for (int i = 0; i < count; ++i) {
            if (found[i]->IsDestroyed() && trigger->IsPointWithin3D(found[i]->GetPosition())) ++destroyed;
        }
    }
    LuaParam::PushInt(L, destroyed);
    return 1;
}

// Without a socket name, or when the prop has no such socket, the prop's own position is answered
// instead. A missing prop gives no result at all.
int cmdPAnimGetSocketXYZ(lua_State* L) {
    CPropAnim* prop = TriggerPropArg(L, 0);
    if (prop == nullptr) return 0;
    const char* socket = LuaParam::GetString(L, 1, nullptr);
    CMatrix m;
    if (socket != nullptr && G_GetSocketMat(prop, HashUCstring(socket), &m, true)) return PushPropPosition(L, m.pos);
    return PushPropPosition(L, prop->GetPosition());
}

int cmdPAnimAreaProps(lua_State* L) {
    const int area = LuaParam::GetInt(L, 0, -1);
    // Trigger 0 is a placeholder and not a place in the world. The deleting pass skips props that
    // point to it and the making pass starts at 1.
    Trigger* placeholder = g_TriggerManager.GetTrigger(0);
    auto rebuilt = [](const Trigger* t) {
        return (t->m_nFlags & Trigger::kFlagMissionSpecific) == 0 && t->m_nKind != kKeptTriggerKind;
    };
    // Props of other areas go first, so their pool slots are free before the new ones are made.
    // Props without a trigger, such as those from cmdPAnimForceCreate, are left alone, as are
    // those of mission triggers and kept triggers.
    if (CPool<CPropAnim, CPropAnim>* pool = CPools::ms_pPropAnimPool) {
        for (int slot = pool->GetSize() - 1; slot >= 0; --slot) {
            CPropAnim* prop = pool->GetSlot(slot);
            const Trigger* t = prop != nullptr ? prop->m_pTrigger : nullptr;
            if (t == nullptr || t == placeholder || !rebuilt(t) || t->m_nAreaCode == area) continue;
            TriggerManager::DeleteProp(prop);
        }
    }
    const CMemIdScope memId(kAreaPropsMemId);
    const int season = g_SeasonManager.GetCurrentSeason();
    for (int i = 1; i < g_TriggerManager.GetNTriggers(); ++i) {
        Trigger* t = g_TriggerManager.GetTrigger(i);
        // A trigger that still has its prop is passed over, so running the command twice for one
        // area makes no duplicates.
        if (t == nullptr || !rebuilt(t) || t->m_nAreaCode != area || t->m_pProp != nullptr) continue;
        const int model = TriggerPropModel(t);
        const CPAnimModelInfo* info = model != -1 ? CModelInfo::GetPAnimModelInfo(model) : nullptr;
        // The season is read once before the loop. A model that does not appear in it is left out,
        // and so is one that is not a prop anim model.
        if (info == nullptr || !info->AppearsInSeason(season)) continue;
        MakeTriggerProp(t, model, true);
    }
    return 0;
}

// Answers the position with the path offset included, whereas cmdPAnimGetSocketXYZ falls back to
// the prop's plain position.
int cmdPAnimGetPosition(lua_State* L) {
    CPropAnim* prop = TriggerPropArg(L, 0);
    if (prop == nullptr) return 0;
    CVector at;
    g_EntityPathWrappers.GetPositionWithPathOffset(prop, at);
    return PushPropPosition(L, at);
}

int cmdPAnimForceCreate(lua_State* L) {
    // Takes exactly a model, x, y, z, a heading in degrees and an area. Any other count or type is
    // refused before anything is loaded.
    if (LuaParam::GetParamCount(L) != 6 || !(IsNumberArgument(L, 0) || LuaParam::IsString(L, 0))) return 0;
    for (int i = 1; i <= 5; ++i) {
        if (!IsNumberArgument(L, i)) return 0;
    }
    const int model = ModelArg(L, 0);
    CPAnimModelInfo* info = model != -1 ? CModelInfo::GetPAnimModelInfo(model) : nullptr;
    if (info == nullptr) return 0;
    // Model and collision are brought in before the bounding box is read and the prop is made.
    LoadPropStreamUnlessLoaded(model, kPropModelRequestFlags);
    if (const int col = PropCollisionIndex(model); col >= 0) LoadPropStreamNow(col);
    const CColModel* colModel = info->GetColModel();
    const float height = LuaParam::GetFloat(L, 3) + (colModel != nullptr ? colModel->m_boundingBox.m_min.z : 0.0f);
    CMatrix m;
    m.SetRotateZ(LuaParam::GetFloat(L, 4) * kDegreesToRadians);
    m.pos = CVector(LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2), height);
    // The null trigger means no trigger number can name this prop. Scripts reach it by pool handle
    // or by model and position.
    CPropAnim* prop = CPools::CreatePropAnim(model, LuaParam::GetInt(L, 5), m, 0.0f, nullptr, false, 0);
    if (prop == nullptr) return 0;
    CWorld::Add(prop);
    // The ped animations and weapon model that the prop's data names are loaded before
    // CreateQvlObject. An index of -1 means that the prop has none.
    if (info->GetPedAnimGroup() != -1) LoadPropStreamUnlessLoaded(info->GetPedAnimGroup(), 0);
    if (const PropButes* butes = info->GetPropButes(); butes != nullptr && butes->m_nWeaponModel != -1)
        LoadPropStreamUnlessLoaded(butes->m_nWeaponModel, 0);
    prop->CreateQvlObject(true, true);
    return 0;
}

int cmdPAnimForceDelete(lua_State* L) {
    int next = 0;
    if (CEntity* entity = PAnimGetEntity(L, 0, &next)) DeleteReferencedEntity(entity);
    return 0;
}

int cmdPAnimTypeSetPickupListOverride(lua_State* L) {
    const char* name = LuaParam::GetString(L, 0, nullptr);
    // The override is written to the model's info, not to one prop, so it belongs to the prop
    // type. Only a name is accepted here, not a model index.
    CPAnimModelInfo* info = name != nullptr ? CModelInfo::GetPAnimModelInfo(CModelInfo::GetModelIndex(name)) : nullptr;
    if (info != nullptr) info->OverridePickupList(LuaParam::GetString(L, 1, nullptr));
    return 0;
}

// Starts loading without waiting, so a script can call it again until it answers true. Model and
// collision are checked separately: a loaded model with its collision still missing answers false.
// A trigger without a usable model answers true, as there is nothing to wait for.
int cmdPAnimRequest(lua_State* L) {
    const int model = TriggerPropModel(PropTriggerArg(L, 0));
    bool loaded = true;
    if (model != -1 && CModelInfo::GetModelInfo(model) != nullptr) {
        if (!IsStreamLoaded(model)) {
            CStreaming::RequestModel(model, kPropModelRequestFlags);
            loaded = false;
        }
        if (const int col = PropCollisionIndex(model); col >= 0 && !IsStreamLoaded(col)) {
            CStreaming::RequestModel(col, kPropModelRequestFlags);
            loaded = false;
        }
        // Done on each call, even when the model was already loaded, unlike CreateTriggerProp.
        OwnPropModel(model);
    }
    LuaParam::PushBool(L, loaded);
    return 1;
}
