/*
 * Lets scripts work the props that already stand in the world: doors, damage, the health bar,
 * targeting, movement along paths, action trees and property flags. A command first resolves its
 * reference, through PAnimGetEntity, a trigger number, or a pool handle and kind, and then reads
 * its own arguments from the index that follows. Door, damage and flag state lives on the prop or
 * object itself, path state in g_EntityPathWrappers under the entity, and the health bar in one
 * shared HUD object. A reference that names nothing leaves the world unchanged, and queries then
 * answer false, zero or nothing.
 */
#include "game/script/commands/PropAnimDoorCommands.h"

#include "engine/actiontree/ActionNode.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/ai/EntityPathWrappers.h"
#include "game/ai/PathManager.h"
#include "game/ai/PathWrapper.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/EntityTypes.h"
#include "game/core/Pools.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/physics/Object.h"
#include "game/physics/Physical.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/CommandNames.h"
#include "game/script/commands/PropAnimCommands.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"
#include "game/world/WorldWalk.h"

namespace {

constexpr int kPropTreeRequestFlags = 0x13;
constexpr int kUntargetableWord = 41;
constexpr int kVisuallyUntargetableWord = 55;
constexpr int kUnbrokenLightWord = EF_BROKEN_LIGHT;
constexpr int kResetClearsWord = EF_NOT_DRAWN;
constexpr float kLightRadius = 1.0f;
// The starting distance for the nearest-door search in cmdPAnimOpenDoors. A door has to be closer
// than this to become the nearest.
constexpr float kNoDoorYet = 10000.0f;

// The prop anim the reference names, for commands taking `after` more
// arguments; null for none or another kind of entity.
CPropAnim* PropRef(lua_State* L, int after, int* next = nullptr) {
    int at = 0;
    CPropAnim* prop = GetEntityAsPropAnim(PAnimGetEntity(L, after, &at));
    // Written even when the prop is null, because the argument layout depends on the count and not
    // on what was found.
    if (next != nullptr) *next = at;
    return prop;
}

// The entity of a pool handle and kind (arguments 0 and 1) when pair,
// else the prop of the trigger in argument 0; the arguments after it start
// at *next.
CEntity* PathEntityArg(lua_State* L, bool pair, int* next = nullptr) {
    // A handle and kind take up arguments 0 and 1, a trigger number only argument 0. The caller
    // decides which form it is, since the path commands tell them apart in different ways.
    if (next != nullptr) *next = pair ? 2 : 1;
    if (pair) return CPools::GetEntity(LuaParam::GetInt(L, 0, -1), LuaParam::GetInt(L, 1, -1));
    return TriggerPropArg(L, 0);
}

// Fits only commands that take nothing after the entity. There, one argument is a trigger and two
// are a handle and kind.
bool PathPairByCount(lua_State* L) { return LuaParam::GetParamCount(L) == 2; }

// Returns the number of Lua results, so a query can end with this call.
int PushPropBool(lua_State* L, bool value) {
    LuaParam::PushBool(L, value);
    return 1;
}

void SetTriggerPropFlagArg(lua_State* L, int flag, bool value) {
    if (CPropAnim* prop = TriggerPropArg(L, 0)) prop->SetPropFlag(flag, value);
}

// A node path names a node from a tree's root: it starts with a separator.
bool IsRootedNodePath(const char* path) { return path != nullptr && (path[0] == '\\' || path[0] == '/'); }

// The prop and node path of PAnimIsPlaying and PAnimSetActionNode: three
// arguments (a trigger number or a prop's hash id, the path, one more) or
// seven (a model, a point and a radius, the path, one more). Null for any
// other count, a wrong kind of argument or a path without a leading
// separator; *last is the argument after the path.
CPropAnim* ActionPropArgs(lua_State* L, const char* command, const char** path, int* last) {
    // The count fixes where the path stands: argument 1 of three, argument 5 of seven. The seven
    // are a model, x, y, z, a radius, the path and one more. *path and *last are left untouched on
    // an early refusal, so callers give them starting values.
    const int count = LuaParam::GetParamCount(L);
    CPropAnim* prop = nullptr;
    int pathAt = 0;
    if (count == 3) {
        pathAt = 1;
        // This hash names the prop itself and is looked up in the prop pool. In PAnimGetEntity a
        // hash names a trigger.
        if (LuaParam::IsHashID(L, 0))
            prop = CPools::GetPropByHashID(LuaParam::GetHashID(L, 0));
        else if (IsNumberArgument(L, 0))
            prop = TriggerPropArg(L, 0);
        else
            return nullptr;
    } else if (count == 7) {
        pathAt = 5;
        if (!IsNumberArgument(L, 0) && !LuaParam::IsString(L, 0)) return nullptr;
        // The point and radius have to be real numbers. The shared search would otherwise run on
        // whatever a wrong argument converts to.
        for (int i = 1; i <= 4; ++i) {
            if (!IsNumberArgument(L, i)) return nullptr;
        }
        prop = GetEntityAsPropAnim(ClosestEntityOfModel(ModelArg(L, 0), LuaParam::GetFloat(L, 1),
                                                        LuaParam::GetFloat(L, 2), LuaParam::GetFloat(L, 3),
                                                        LuaParam::GetFloat(L, 4), CWorld::QUERY_OBJECTS));
    } else {
        return nullptr;
    }
    if (!LuaParam::IsString(L, pathAt)) return nullptr;
    *path = GetActionTreePath(L, pathAt, command);
    *last = pathAt + 1;
    // The prop is found before the path is checked, so null can mean either a missing prop or an
    // unrooted path. Callers treat both alike.
    return IsRootedNodePath(*path) ? prop : nullptr;
}

}  // namespace

// Asks the entity, not the prop, so objects and buildings are answered too. False also covers a
// reference that finds nothing.
int cmdPAnimIsDestroyed(lua_State* L) {
    int next = 0;
    const CEntity* entity = PAnimGetEntity(L, 0, &next);
    return PushPropBool(L, entity != nullptr && entity->IsDestroyed());
}

int cmdPAnimIsUsed(lua_State* L) {
    const CPropAnim* prop = TriggerPropArg(L, 0);
    return PushPropBool(L, prop != nullptr && prop->GetPropFlag(PropFlag::kUsed));
}

int cmdPAnimOpenDoor(lua_State* L) {
    if (CPropAnim* prop = PropRef(L, 0)) prop->OpenDoor(false, nullptr, false);
    return 0;
}

// Differs from cmdPAnimOpenDoor only in the last argument of OpenDoor.
int cmdPAnimOpenDoorImmediate(lua_State* L) {
    if (CPropAnim* prop = PropRef(L, 0)) prop->OpenDoor(false, nullptr, true);
    return 0;
}

int cmdPAnimCloseDoor(lua_State* L) {
    if (CPropAnim* prop = PropRef(L, 0)) prop->CloseDoor(nullptr);
    return 0;
}

int cmdPAnimReset(lua_State* L) {
    if (CPropAnim* prop = PropRef(L, 0)) prop->Reset();
    return 0;
}

int cmdPAnimSetInvulnerableToPlayer(lua_State* L) {
    SetTriggerPropFlagArg(L, PropFlag::kInvulnerableToPlayer, LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdPAnimSetInvulnerable(lua_State* L) {
    // The 1 tells the parser that one value follows the reference, and `next` is where it stands:
    // 1 after a trigger, 2 after a handle and kind, 4 after a model and point.
    int next = 0;
    CEntity* entity = PAnimGetEntity(L, 1, &next);
    if (entity == nullptr) return 0;
    const bool on = LuaParam::GetBool(L, next, false);
    // Objects and prop anims keep this state in different places: a bit in m_nObjectFlags, or a
    // prop flag. The type is tested before the cast, and a building found by handle is left
    // unchanged.
    if (entity->GetType() == ENTITY_TYPE_OBJECT) {
        auto* object = static_cast<CObject*>(entity);
        object->m_nObjectFlags = static_cast<uint8_t>(on ? object->m_nObjectFlags | OBJECT_INVULNERABLE
                                                         : object->m_nObjectFlags & ~OBJECT_INVULNERABLE);
    } else if (CPropAnim* prop = GetEntityAsPropAnim(entity)) {
        prop->SetPropFlag(PropFlag::kInvulnerable, on);
    }
    return 0;
}

int cmdPAnimApplyDamage(lua_State* L) {
    int next = 0;
    CEntity* entity = PAnimGetEntity(L, 1, &next);
    if (entity == nullptr) return 0;
    // Damage goes through the ordinary hit reaction, with no attacker or weapon passed, and works
    // on any entity the reference finds. A missing amount counts as 0.
    entity->PlayHitReaction(static_cast<float>(LuaParam::GetInt(L, next, 0)), 0.0f, nullptr, -1, nullptr, nullptr,
                            nullptr, false, nullptr, false, 0.0f, 0.0f, false, true, false, -1, 0.0f,
                            COLLISION_TYPE_NONE);
    return 0;
}

int cmdPAnimDestroyedByPed(lua_State* L) {
    uint32_t id = 0;
    // Two arguments are a handle and kind, with the numbers cmdPAnimGetPoolIndex gives: 0 for an
    // object, 5 for a prop. Otherwise argument 0 is a trigger number. The answer stays 0 for
    // another kind or a missing entity.
    if (LuaParam::GetParamCount(L) == 2) {
        const int handle = LuaParam::GetInt(L, 0, -1);
        switch (LuaParam::GetInt(L, 1, -1)) {
            case 0:
                if (const CObject* object = CPools::GetObject(handle)) id = object->m_nBrokenBy;
                break;
            case 5:
                if (const CPropAnim* prop = CPools::GetProp(handle)) id = prop->m_nBreakerId;
                break;
            default: break;
        }
    } else if (const CPropAnim* prop = TriggerPropArg(L, 0)) {
        id = prop->m_nBreakerId;
    }
    LuaParam::PushInt(L, static_cast<int>(id));
    return 1;
}

int cmdPAnimShowHealthBar(lua_State* L) {
    CPropAnim* prop = TriggerPropArg(L, 0);
    if (prop == nullptr) return 0;
    // Unless the second argument is true, only the prop's own health bar flag is set and the
    // shared HUD bar stays as it was.
    if (!LuaParam::GetBool(L, 1, false)) {
        prop->SetPropFlag(PropFlag::kHealthBar, true);
        return 0;
    }
    const int count = LuaParam::GetParamCount(L);
    HUDSecondaryHealthBar& bar = HUDSecondaryHealthBar::Get();
    // There is one secondary bar for the whole HUD, so showing it for this prop takes it from
    // whatever it showed before. Text and style are set on each call, which keeps the previous
    // user's settings from carrying over: without a third argument the text becomes null.
    bar.SetProp(prop);
    bar.SetVisibility(true);
    bar.SetText(count >= 3 ? LuaParam::GetString(L, 2, nullptr) : nullptr);
    // The style is the fancy pill; without it there is no fight style.
    bar.m_bFancy = count >= 4 && LuaParam::GetBool(L, 3, false);
    if (!bar.m_bFancy) bar.m_bFightStyle = false;
    return 0;
}

// Clears the shared bar whichever prop it was showing. The prop's own flag, set by the other form
// of cmdPAnimShowHealthBar, is cleared only when a trigger number is given as the sole argument.
int cmdPAnimHideHealthBar(lua_State* L) {
    HUDSecondaryHealthBar& bar = HUDSecondaryHealthBar::Get();
    bar.SetProp(nullptr);
    bar.SetVisibility(false);
    if (LuaParam::GetParamCount(L) == 1) SetTriggerPropFlagArg(L, PropFlag::kHealthBar, false);
    return 0;
}

int cmdPAnimIsOpen(lua_State* L) {
    const CPropAnim* prop = TriggerPropArg(L, 0);
    return PushPropBool(L, prop != nullptr && prop->GetPropFlag(PropFlag::kOpen));
}

int cmdPAnimOverrideDamage(lua_State* L) {
    if (CPropAnim* prop = TriggerPropArg(L, 0))
        prop->m_nDamageThresholdOverride = static_cast<uint16_t>(LuaParam::GetInt(L, 1, 0));
    return 0;
}

int cmdPAnimOverrideMinDamage(lua_State* L) {
    if (CPropAnim* prop = TriggerPropArg(L, 0))
        prop->m_nMinDamageOverride = static_cast<uint16_t>(LuaParam::GetInt(L, 1, 0));
    return 0;
}

// The entity's word says untargetable, so a targetable prop clears it.
int cmdPAnimMakeTargetable(lua_State* L) {
    int next = 0;
    CEntity* entity = PAnimGetEntity(L, 1, &next);
    // A missing argument counts as false, which sets the word and makes the entity untargetable.
    if (entity != nullptr) entity->SetFlag(kUntargetableWord, !LuaParam::GetBool(L, next, false));
    return 0;
}

int cmdPAnimMakeVisuallyTargetable(lua_State* L) {
    // The same inversion as in cmdPAnimMakeTargetable, on a separate word, so the two settings do
    // not affect each other. Only trigger props can be named here.
    if (CPropAnim* prop = TriggerPropArg(L, 0))
        prop->SetFlag(kVisuallyUntargetableWord, !LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdPAnimFollowPath(lua_State* L) {
    int next = 1;
    // The type of the third argument tells the forms apart. After a trigger and a path it is the
    // boolean; after a handle and kind it is the path number. So (5, 2, true) is trigger 5 on path
    // 2, while (5, 2, 3, true) is handle 5 of kind 2 on path 3.
    CEntity* entity = PathEntityArg(L, IsNumberArgument(L, 2), &next);
    if (entity == nullptr) return 0;
    g_EntityPathWrappers.SetPathWrapper(entity, PathManager::GetPathWrapper(LuaParam::GetInt(L, next, -1)),
                                        LuaParam::GetBool(L, next + 1, false));
    // The callback is optional and comes after the boolean: the fourth argument with a trigger,
    // the fifth with a handle and kind. It is stored straight into the entity's path record, so
    // the path has to be set first, and a null reference means there is no place to store it.
    if (LuaParam::GetParamCount(L) > next + 2) {
        if (ScriptFunction* callback = g_EntityPathWrappers.GetLuaFuncRef(entity))
            LuaParam::GetFunction(L, next + 2, *callback);
    }
    return 0;
}

int cmdIsPathDone(lua_State* L) {
    bool done = false;
    if (CEntity* prop = TriggerPropArg(L, 0)) {
        // Each link may be missing: the entity's record, its wrapper, or the wrapper's path. A
        // prop that follows no path therefore answers false, not done.
        const EntityPathWrapper* slot = g_EntityPathWrappers.GetEntityPathWrapper(prop);
        const PathWrapper* wrapper = slot != nullptr ? slot->GetWrapper() : nullptr;
        done = wrapper != nullptr && wrapper->GetPath() != nullptr && wrapper->IsAtEnd();
    }
    return PushPropBool(L, done);
}

int cmdPAnimFollowPathReset(lua_State* L) {
    if (CEntity* entity = PathEntityArg(L, PathPairByCount(L))) g_EntityPathWrappers.ResetPathWrapper(entity);
    return 0;
}

int cmdPAnimSetPathFollowSpeed(lua_State* L) {
    int next = 1;
    // One value follows the entity, so three arguments mean a handle and kind, and two a trigger
    // number.
    if (CEntity* entity = PathEntityArg(L, LuaParam::GetParamCount(L) == 3, &next))
        g_EntityPathWrappers.SetPathWrapperVelocity(entity, LuaParam::GetFloat(L, next, 0.0f));
    return 0;
}

int cmdPAnimGetPathFollowSpeed(lua_State* L) {
    const bool pair = PathPairByCount(L);
    CEntity* entity = PathEntityArg(L, pair);
    // A trigger without a prop answers nothing; a handle naming nothing 0.
    if (entity == nullptr && !pair) return 0;
    LuaParam::PushFloat(L, entity != nullptr ? g_EntityPathWrappers.GetPathWrapperVelocity(entity) : 0.0f);
    return 1;
}

int cmdPAnimStopFollowPath(lua_State* L) {
    if (CEntity* entity = PathEntityArg(L, PathPairByCount(L))) g_EntityPathWrappers.ClearPathWrapper(entity);
    return 0;
}

// A last boolean argument of true stops the loop instead.
int cmdPAnimFollowPathSoundLoop(lua_State* L) {
    const int count = LuaParam::GetParamCount(L);
    int next = 1;
    // Two leading numbers mean a handle and kind. A sound named by a string of digits is still a
    // string under IsNumberArgument, so (5, "12") stays trigger 5 with sound "12".
    CEntity* entity = PathEntityArg(L, count >= 2 && IsNumberArgument(L, 0) && IsNumberArgument(L, 1), &next);
    if (entity == nullptr) return 0;
    // The boolean counts only if it comes after the sound's place. For (5, "hum", true) next is 1
    // and the count of 3 is above 2, so the loop stops; for (5, "hum") the count is too small and
    // the sound is set. Stopping is done by setting a null sound.
    const bool stop = count > next + 1 && LuaParam::IsBool(L, count - 1) && LuaParam::GetBool(L, count - 1);
    g_EntityPathWrappers.SetLoopingSound(entity, stop ? nullptr : LuaParam::GetString(L, next, nullptr));
    return 0;
}

// Any form it does not take answers nothing at all (the script sees nil).
int cmdPAnimIsPlaying(lua_State* L) {
    const char* path = nullptr;
    int last = 0;
    CPropAnim* prop = ActionPropArgs(L, "PAnimIsPlaying", &path, &last);
    // The last argument must be a real boolean, as it is passed on to the path comparison.
    if (prop == nullptr || !LuaParam::IsBool(L, last)) return 0;
    // The controller is readied before it is asked what it is playing; cmdPAnimIsPlayingNode keeps
    // the same order.
    prop->PreActionTreeUsage();
    return PushPropBool(L, prop->m_ActionController.IsPlayingFullPath(path, LuaParam::GetBool(L, last)));
}

int cmdPAnimIsPlayingNode(lua_State* L) {
    int next = 0;
    CPropAnim* prop = PropRef(L, 1, &next);
    const char* node = prop != nullptr ? GetActionTreePath(L, next, "PAnimIsPlayingNode") : nullptr;
    // Unlike cmdPAnimIsPlaying, a missing prop or node name answers false, so the script always
    // gets a boolean here.
    if (node == nullptr) return PushPropBool(L, false);
    prop->PreActionTreeUsage();
    return PushPropBool(L, prop->m_ActionController.IsPlaying(node, true, true));
}

// A streamed tree is brought in at once when its node is not found, and
// kept by the script.
int cmdPAnimSetActionNode(lua_State* L) {
    const char* path = nullptr;
    int last = 0;
    CPropAnim* prop = ActionPropArgs(L, "PAnimSetActionNode", &path, &last);
    if (prop == nullptr || !LuaParam::IsString(L, last)) return 0;
    const char* tree = GetActionTreeFileName(L, last, "PAnimSetActionNode");
    if (tree == nullptr) return 0;
    // An index of -1 means that the name is not a streamed tree. The node must then already be
    // present, because nothing can be loaded for it.
    const int index = CPAnimModelInfo::FindActionTreeStreamIndex(tree, nullptr);
    ActionNode* node = ActionNode::Find(path, nullptr);
    // Loading blocks, so it is done only when the first search fails. The node does not exist
    // until its tree is in, hence the second search. If that fails too, the prop keeps the tree it
    // had.
    if (node == nullptr && index != -1) {
        CStreaming::RequestModel(StreamIndex::kFirstActionTree + index, kPropTreeRequestFlags);
        CStreaming::LoadAllRequestedModels(false);
        node = ActionNode::Find(path, nullptr);
    }
    if (node == nullptr) return 0;
    // The tree is registered with the script even if it was already in memory, because the prop is
    // about to depend on it. It is done before the prop takes the node.
    if (index != -1) {
        if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) script->AddStreamedActionTrees(index);
    }
    prop->SetActionTree(node, index);
    return 0;
}

// Walks the object and prop pools whole, in every area. Empty slots come back null and are
// skipped.
int cmdPAnimResetAllDamageable(lua_State* L) {
    const bool all = LuaParam::GetParamCount(L) == 1 && LuaParam::GetBool(L, 0, false);
    if (CPool<CObject, CObject>* objects = CPools::ms_pObjectPool) {
        for (int i = 0; i < objects->GetSize(); ++i) {
            CObject* object = objects->GetSlot(i);
            // The `all` argument does not widen this pass: objects are set up again only if they
            // are damageable.
            if (object != nullptr && object->IsDamageable()) object->Init();
        }
    }
    if (CPool<CPropAnim, CPropAnim>* props = CPools::ms_pPropAnimPool) {
        for (int i = 0; i < props->GetSize(); ++i) {
            CPropAnim* prop = props->GetSlot(i);
            // Without `all` only damageable props are reset. A single true argument takes in the
            // rest and also clears kResetClearsWord on each, after its reset.
            if (prop == nullptr || !(all || prop->IsDamageable())) continue;
            prop->Reset();
            if (all) prop->SetFlag(kResetClearsWord, false);
        }
    }
    return 0;
}

int cmdPAnimGetHealth(lua_State* L) {
    const CPropAnim* prop = PropRef(L, 0);
    // A reference without a prop answers 0.0, so a script cannot tell a missing prop from one
    // whose health ratio is zero.
    LuaParam::PushFloat(L, prop != nullptr ? prop->GetHealthRatio() : 0.0f);
    return 1;
}

int cmdPAnimSetPropFlag(lua_State* L) {
    int next = 0;
    // Two values follow the reference, so the call has three arguments with a trigger, four with a
    // handle and kind, and six with a model and point. The flag number is passed on as given, and
    // a missing one is -1.
    if (CPropAnim* prop = PropRef(L, 2, &next); prop != nullptr)
        prop->SetPropFlag(LuaParam::GetInt(L, next, -1), LuaParam::GetBool(L, next + 1, false));
    return 0;
}

int cmdPAnimGetPropFlag(lua_State* L) {
    int next = 0;
    const CPropAnim* prop = PropRef(L, 1, &next);
    // The whole flag word is read and anything but zero counts as true.
    return PushPropBool(L, prop != nullptr && prop->GetPropFlagWord(LuaParam::GetInt(L, next, -1)) != 0);
}

int cmdPAnimBreakLight(lua_State* L) {
    // Lights are looked for among the buildings. PAnimGetEntity searches only objects by model and
    // point, so the arguments are read here directly.
    CEntity* light = ClosestEntityOfModel(ModelArg(L, 0), LuaParam::GetFloat(L, 1, 0.0f), LuaParam::GetFloat(L, 2, 0.0f),
                                          LuaParam::GetFloat(L, 3, 0.0f), kLightRadius, CWorld::QUERY_BUILDINGS);
    if (light != nullptr && light->IsBreakableLight() && !light->GetFlag(kUnbrokenLightWord))
        CPhysical::PlayShutterLightEffect(light);
    return 0;
}

int cmdPAnimSetAlpha(lua_State* L) {
    int next = 0;
    // A missing value is read as 255. Only prop anims have this field, so an object or building
    // found by the reference is left alone.
    if (CPropAnim* prop = PropRef(L, 1, &next); prop != nullptr)
        prop->m_nAlpha = static_cast<int16_t>(LuaParam::GetInt(L, next, 255));
    return 0;
}

int cmdPAnimRotate(lua_State* L) {
    int next = 0;
    // Two values follow the reference, and they are handed to the path wrappers, which keep the
    // rotation under the entity.
    CEntity* entity = PAnimGetEntity(L, 2, &next);
    if (entity != nullptr)
        g_EntityPathWrappers.SetRotation(entity, LuaParam::GetFloat(L, next, 0.0f), LuaParam::GetFloat(L, next + 1, 0.0f));
    return 0;
}

int cmdPAnimDoorStayOpen(lua_State* L) {
    // Sets the flag only. A closed door is not opened by it.
    if (CPropAnim* prop = PropRef(L, 0)) prop->SetPropFlag(PropFlag::kStaysOpen, true);
    return 0;
}

// Every door of the model within the radius opens; with no radius only the
// nearest door in the point's own sector.
int cmdPAnimOpenDoors(lua_State* L) {
    const int count = LuaParam::GetParamCount(L);
    const CVector centre(LuaParam::GetFloat(L, 0, 0.0f), LuaParam::GetFloat(L, 1, 0.0f), LuaParam::GetFloat(L, 2, 0.0f));
    // Radius 0, given or left out, chooses the single nearest door at the end.
    const float radius = count >= 4 ? LuaParam::GetFloat(L, 3, 0.0f) : 0.0f;
    const int model = count >= 5 ? ModelArg(L, 4) : -1;
    // A model that was asked for but not recognised stops the command. Going on with -1 would drop
    // the filter and open doors of every model.
    if (count >= 5 && model == -1) return 0;
    const CWorldScan scan;
    CPropAnim* closest = nullptr;
    float best = kNoDoorYet;
    world_walk::ForEachSectorOfSquare(centre, radius, [&](CSector& sector) {
        for (CPtrNode* node = sector.m_lists[world_walk::kObjects].GetFirst(); node != nullptr;
             node = node->GetNextPtr()) {
            CPropAnim* door = GetEntityAsPropAnim(node->GetEntity());
            // An entity can be listed in more than one sector. The scan lets each door through
            // once, so it is not opened again from a neighbouring list.
            if (door == nullptr || !scan.Visit(door)) continue;
            if (model != -1 && door->m_nModelIndex != model) continue;
            if (!door->IsDoor()) continue;
            const float d = (door->GetPosition() - centre).Magnitude();
            if (d < best) {
                best = d;
                closest = door;
            }
            // The test is strict, so with radius 0 no door passes it. With radius 5, doors 3 and 7
            // away give one opening, at 3; the nearest door recorded above is then not used.
            if (d < radius) door->OpenDoor(false, nullptr, false);
        }
        return true;
    });
    // Opened only after the walk, because the nearest door is not known until the search has
    // ended.
    if (radius == 0.0f && closest != nullptr) closest->OpenDoor(false, nullptr, false);
    return 0;
}

int cmdPAnimClearWhenDoneRotation(lua_State* L) {
    int next = 0;
    // This command only turns the setting on. It takes no value, so the reference may use the
    // whole argument list.
    if (CEntity* entity = PAnimGetEntity(L, 0, &next)) g_EntityPathWrappers.SetClearWrapperWhenDoneRotation(entity, true);
    return 0;
}

int cmdPAnimSetPulsateLight(lua_State* L) {
    int next = 0;
    // PropRef turns an object or building into null, so the light setting reaches prop anims only.
    // A missing value counts as false.
    if (CPropAnim* prop = PropRef(L, 1, &next); prop != nullptr)
        prop->SetLightPulsate(LuaParam::GetBool(L, next, false));
    return 0;
}
