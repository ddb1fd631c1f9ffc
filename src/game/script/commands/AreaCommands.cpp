/*
 * Gives scripts control of doors and triggers, of streaming round a point, of special entities,
 * area transitions, save points, explosions and projectiles. Most commands read their arguments,
 * counted from 0, pass them to the manager that owns the state, and return the number of results
 * they pushed. Door commands share one path: DoorArg resolves a name, hash or index, and the flag
 * helpers then use the trigger if it exists or the door record otherwise. Other trigger commands
 * accept an index only.
 */
#include "game/script/commands/AreaCommands.h"

#include <cstdint>

#include "base/Hash.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/areas/AreaRegistry.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/FrontEndScreens.h"
#include "game/core/GameState.h"
#include "game/core/VisibleArea.h"
#include "game/placement/IplStore.h"
#include "game/placement/PropFromTrigger.h"
#include "game/progress/PlayerInfo.h"
#include "game/script/PersistentEntities.h"
#include "game/script/commands/CommandNames.h"
#include "game/streaming/Streaming.h"
#include "game/vehicles/PathFind.h"
#include "game/weapons/Doors.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/ColStore.h"
#include "game/world/ExtraArea.h"

namespace {

// What a door argument names: the trigger, or else (for a name or a hash)
// the door record of that hash.
struct DoorRef {
    // Null when no trigger was found; when set, it takes precedence over the door record.
    Trigger* trigger = nullptr;
    // Tells whether hash was filled in. A separate flag is needed because hash starts at 0 and
    // could not show that by itself.
    bool byHash = false;
    uint32_t hash = 0;
};

// Tries a name, then a hash, then a trigger index. A name is hashed first, so both forms take the
// same route from hash to index to trigger. The hash is kept even when that finds nothing, so the
// caller can fall back on the door record. A plain index leaves byHash false and has no such
// fallback; a missing one is looked up as -1.
DoorRef DoorArg(lua_State* L, int i) {
    DoorRef door;
    if (LuaParam::IsString(L, i)) {
        door.byHash = true;
        door.hash = HashUCstring(LuaParam::GetString(L, i));
        door.trigger = g_TriggerManager.GetTrigger(g_TriggerManager.GetTriggerIndexFromHash(door.hash));
    } else if (LuaParam::IsHashID(L, i)) {
        door.byHash = true;
        door.hash = LuaParam::GetHashID(L, i);
        door.trigger = g_TriggerManager.GetTrigger(g_TriggerManager.GetTriggerIndexFromHash(door.hash));
    } else {
        door.trigger = g_TriggerManager.GetTrigger(LuaParam::GetInt(L, i, -1));
    }
    return door;
}

// A door's flag as the trigger or the door record has it; false for an
// index that names no trigger.
int PushDoorFlag(lua_State* L, bool (Trigger::*ofTrigger)() const, bool (Doors::*ofRecord)(uint32_t) const) {
    const DoorRef door = DoorArg(L, 0);
    bool on = false;
    // The record is asked only when there is no trigger. A door named by a script whose trigger is
    // not found is thus answered from the record of its hash.
    if (door.trigger != nullptr)
        on = (door.trigger->*ofTrigger)();
    else if (door.byHash)
        on = (Doors::GetInstance().*ofRecord)(door.hash);
    LuaParam::PushBool(L, on);
    return 1;
}

// Mirrors PushDoorFlag and writes to one place only: the trigger if it exists, else the record. An
// index without a trigger changes nothing, and a missing flag counts as false.
int SetDoorFlag(lua_State* L, void (Trigger::*ofTrigger)(bool), void (Doors::*ofRecord)(uint32_t, bool)) {
    const DoorRef door = DoorArg(L, 0);
    const bool on = LuaParam::GetBool(L, 1, false);
    if (door.trigger != nullptr)
        (door.trigger->*ofTrigger)(on);
    else if (door.byHash)
        (Doors::GetInstance().*ofRecord)(door.hash, on);
    return 0;
}

// Takes an index only, so names and hashes that work for the door commands do not work for
// commands using this.
Trigger* TriggerIndexArg(lua_State* L, int i) { return g_TriggerManager.GetTrigger(LuaParam::GetInt(L, i, -1)); }

// Whole-number coordinates, as the scripts give them.
CVector2D WholePointArg(lua_State* L, int i) {
    // Reads arguments i and i + 1. There is no height, so callers that need a 3D point supply 0.
    return CVector2D(static_cast<float>(LuaParam::GetInt(L, i, 0)), static_cast<float>(LuaParam::GetInt(L, i + 1, 0)));
}

}  // namespace

int cmdRegisterAnimProps(lua_State*) {
    RegisterAnimProps();
    return 0;
}

int cmdAreaLoad(lua_State* L) {
    for (int i = 0; i < 3; ++i) (void)LuaParam::GetInt(L, i, 0);
    return 0;
}

int cmdAreaSetVisible(lua_State*) { return 0; }

int cmdAreaGetVisible(lua_State* L) {
    LuaParam::PushInt(L, CGameState::currArea);
    return 1;
}

// ----- Doors and triggers

int cmdAreaIsDoorLocked(lua_State* L) { return PushDoorFlag(L, &Trigger::GetDoorLocked, &Doors::GetLocked); }
int cmdAreaSetDoorLocked(lua_State* L) { return SetDoorFlag(L, &Trigger::SetDoorLocked, &Doors::SetLocked); }
int cmdAreaIsDoorLockedToPeds(lua_State* L) {
    return PushDoorFlag(L, &Trigger::GetDoorLockedToPeds, &Doors::GetLockedToPeds);
}
int cmdAreaSetDoorLockedToPeds(lua_State* L) {
    return SetDoorFlag(L, &Trigger::SetDoorLockedToPeds, &Doors::SetLockedToPeds);
}
int cmdAreaIsDoorOpen(lua_State* L) { return PushDoorFlag(L, &Trigger::GetDoorOpened, &Doors::GetOpened); }
int cmdAreaSetDoorOpen(lua_State* L) { return SetDoorFlag(L, &Trigger::SetDoorOpened, &Doors::SetOpened); }

int cmdAreaSetDoorPathableToPeds(lua_State* L) {
    // The index is resolved to a prop, not a trigger. Only the walkable mesh service is told; no
    // door flag is changed here. Without a prop there is nothing to report.
    if (CPropAnim* prop = g_TriggerManager.GetProp(LuaParam::GetInt(L, 0, -1)))
        NPathFinding::CWalkableMeshQueryService::OnDoorPathableChanged(prop, LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdAreaSetTriggerMonitoringRules(lua_State* L) {
    if (Trigger* trigger = TriggerIndexArg(L, 0)) {
        const bool on = LuaParam::GetBool(L, 1, false);
        // Changes one bit and keeps the others. The casts are needed because the bit operators
        // widen the flags to int.
        trigger->m_nFlags = on ? uint8_t(trigger->m_nFlags | Trigger::kFlagPlayersOnly)
                               : uint8_t(trigger->m_nFlags & ~Trigger::kFlagPlayersOnly);
    }
    return 0;
}

int cmdAreaTriggerIsValid(lua_State* L) {
    // Accepts a name, hash or index, but only a trigger counts: a door known just by its record
    // answers false, even though the flag commands can still read it.
    LuaParam::PushBool(L, DoorArg(L, 0).trigger != nullptr);
    return 1;
}

int cmdGetAnchorPosition(lua_State* L) {
    const Trigger* trigger = TriggerIndexArg(L, 0);
    // A missing trigger gives the origin, so the script still gets three numbers;
    // AreaTriggerIsValid tells the two cases apart.
    const CVector at = trigger != nullptr ? trigger->m_vecPosition : CVector(0.0f, 0.0f, 0.0f);
    LuaParam::PushFloat(L, at.x);
    LuaParam::PushFloat(L, at.y);
    LuaParam::PushFloat(L, at.z);
    return 3;
}

int cmdGetIsMissionSpecific(lua_State* L) {
    const Trigger* trigger = TriggerIndexArg(L, 0);
    // A missing trigger answers false, the same as one without the flag.
    LuaParam::PushBool(L, trigger != nullptr && (trigger->m_nFlags & Trigger::kFlagMissionSpecific) != 0);
    return 1;
}

// ----- Loading round a point

int cmdAreaLoadCollision(lua_State* L) {
    const CVector2D at = WholePointArg(L, 0);
    CColStore::EnsureCollisionIsInMemory(at);
    // Placements are brought in along with the collision, so this command does more than its name
    // says.
    CIplStore::EnsureIplsAreInMemory(CVector(at.x, at.y, 0.0f), true);
    return 0;
}

int cmdAreaAddExtraScene(lua_State* L) {
    const CVector2D at = WholePointArg(L, 0);
    // Arguments 2, 3 and 4 are the placements, collision and fade-in switches; each is off when
    // left out.
    const bool collision = LuaParam::GetBool(L, 3, false);
    const bool fadeIn = LuaParam::GetBool(L, 4, false);
    // Collision or models round the point are of no use without its
    // placements.
    const bool placements = LuaParam::GetBool(L, 2, false) || collision || fadeIn;
    // The extra point is handed over only here, since the loads below are given the player's
    // position, so keep this call ahead of them. Asking for collision alone still passes
    // placements as true. Argument 5 is narrowed to a signed char and has to fit -128 to 127.
    CExtraArea::Enable(CVector(at.x, at.y, 0.0f), placements, collision, fadeIn,
                       static_cast<signed char>(LuaParam::GetInt(L, 5, 0)), LuaParam::GetFloat(L, 6, 0.0f));
    const CVector player = FindPlayerCoors();
    if (placements) CIplStore::LoadIpls(player, false);
    if (collision) CColStore::LoadCollision(CVector2D(player.x, player.y));
    if (fadeIn) CExtraArea::RequestTexturesFadeIn();
    return 0;
}

int cmdAreaRemoveExtraScene(lua_State*) {
    // Initialise doubles as removal, so no point has to be named and the script calls
    // AreaAddExtraScene again to get a scene back.
    CExtraArea::Initialise();
    return 0;
}

int cmdAreaIsCollisionLoaded(lua_State* L) {
    LuaParam::PushBool(L, CColStore::HasCollisionLoaded(WholePointArg(L, 0)));
    return 1;
}

int cmdIsStreamingBusy(lua_State* L) {
    LuaParam::PushBool(L, CStreaming::IsBusy());
    return 1;
}

int cmdAreaSetPathableInRadius(lua_State* L) {
    // Unlike the loading commands above, this one takes fractional coordinates and a height, which
    // moves the remaining arguments along to 3, 4 and 5.
    const CVector at(LuaParam::GetFloat(L, 0, 0.0f), LuaParam::GetFloat(L, 1, 0.0f), LuaParam::GetFloat(L, 2, 0.0f));
    NPathFinding::CWalkableMeshQueryService::SetPathableInRadius(at, LuaParam::GetFloat(L, 3, 0.0f),
                                                                 LuaParam::GetFloat(L, 4, 0.0f),
                                                                 LuaParam::GetBool(L, 5, false));
    return 0;
}

int cmdAreaSetNodesSwitchedOffInTrigger(lua_State* L) {
    if (const Trigger* trigger = TriggerIndexArg(L, 0))
        CPathFind::getInstance().SetSwitchedOffInTriggerFromScript(trigger, LuaParam::GetBool(L, 1, false));
    return 0;
}

// ----- Special entities

int cmdAreaLoadSpecialEntities(lua_State* L) {
    const char* name = LuaParam::GetString(L, 0);
    if (name == nullptr) return 0;
    // The entities are known by the hash of the name, so allowing and disallowing must use the
    // same name to meet the same entry.
    const unsigned int key = HashUCstring(name);
    // A missing flag disallows them.
    if (LuaParam::GetBool(L, 1, false))
        g_PersistentEntities.AllowSpecialEntities(key);
    else
        g_PersistentEntities.DontAllowSpecialEntities(key);
    return 0;
}

int cmdAreaEnsureSpecialEntitiesAreCreated(lua_State*) {
    g_PersistentEntities.EnsureSpecialEntitiesInMemory();
    return 0;
}

int cmdAreaEnsureSpecialEntitiesAreCreatedWithOverride(lua_State* L) {
    const auto kind = static_cast<SpecialEntityTypeEnum::Enum>(LuaParam::GetInt(L, 1, 0));
    // The override holds for the one Ensure call below. Setting it later would miss that call, and
    // leaving out the reset to null and Never would carry it into later plain Ensure calls.
    g_PersistentEntities.EntityOverride(LuaParam::GetString(L, 0), kind);
    g_PersistentEntities.EnsureSpecialEntitiesInMemory();
    g_PersistentEntities.EntityOverride(nullptr, SpecialEntityTypeEnum::Never);
    return 0;
}

// ----- The area transition

int cmdAreaSignalAreaTransitionReadyToLoad(lua_State*) {
    theAreaTransitionManager().SignalAreaReady();
    return 0;
}

int cmdAreaIsLoading(lua_State* L) {
    LuaParam::PushBool(L, theAreaTransitionManager().IsLoading());
    return 1;
}

// Argument 0 is the area and argument 1 the script's name, with kMaxScriptName passed as its
// limit. A rejected name leaves the area's registration as it was, and the script gets no result
// to show it.
int cmdAreaRegisterAreaScript(lua_State* L) {
    // Only text that names an entry of the game's archives is a script; an
    // area out of range is ignored by the registry.
    const char* script =
        LuaParam::IsString(L, 1)
            ? GetArchiveEntryName(L, 1, "AreaRegisterAreaScript", NArea::CAreaRegistry::kMaxScriptName)
            : nullptr;
    if (script != nullptr) NArea::CAreaRegistry::SetScriptForArea(VisibleAreaEnum(LuaParam::GetInt(L, 0)), script);
    return 0;
}

int cmdAreaDisableCameraControlForTransition(lua_State* L) {
    theAreaTransitionManager().SetCameraControlDisabled(LuaParam::GetBool(L, 0));
    return 0;
}

int cmdAreaForceLoadAreaByAreaTransition(lua_State* L) {
    theAreaTransitionManager().SetForceLoad(LuaParam::GetBool(L, 0));
    return 0;
}

int cmdAreaTransitionDestination(lua_State* L) {
    LuaParam::PushInt(L, theAreaTransitionManager().GetDestinationArea());
    return 1;
}

int cmdAreaCancelStoredTransition(lua_State*) {
    theAreaTransitionManager().CancelStoredTransition();
    return 0;
}

int cmdAreaDoorTransitionFix(lua_State*) {
    theAreaTransitionManager().AreaDoorTransitionFix();
    return 0;
}

int cmdAreaGetPlayerPositionBeforeStore(lua_State* L) {
    // Five results come back, in the order x, y, z, area, heading. The heading is pushed as
    // stored, without the degree conversion that AreaSetSavePointLocation applies to its own.
    const CTransitionLocationData& stored = theAreaTransitionManager().GetStoredTransition();
    LuaParam::PushFloat(L, stored.m_vecPosition.x);
    LuaParam::PushFloat(L, stored.m_vecPosition.y);
    LuaParam::PushFloat(L, stored.m_vecPosition.z);
    LuaParam::PushInt(L, stored.m_Area);
    LuaParam::PushFloat(L, stored.m_fHeading);
    return 5;
}

int cmdAreaGetTransitionTime(lua_State* L) {
    // Only the low 16 bits count: a missing argument, -1, becomes 65535, matches neither case and
    // gives 0, while 65536 becomes 0 and selects the fade-out.
    const int which = LuaParam::GetInt(L, 0, -1) & 0xFFFF;
    float seconds = 0.0f;
    if (which == 0)
        seconds = AreaTransitionManager::GetFadeOutTime();
    else if (which == 1)
        seconds = AreaTransitionManager::GetFadeInTime();
    // Seconds become whole milliseconds with the fraction cut off: 0.75 gives 750.
    LuaParam::PushInt(L, static_cast<int>(seconds * 1000.0f));
    return 1;
}

// Arguments: the save point's hash, its position, the heading in degrees,
// the area, the camera's position. The first registration of a hash wins.
int cmdAreaSetSavePointLocation(lua_State* L) {
    // A hash made by the scripts, or its number.
    const uint32_t hash = LuaParam::IsHashID(L, 0) ? LuaParam::GetHashID(L, 0)
                                                   : uint32_t(int64_t(ScriptVM::ToNumber(L, 1)));
    const CVector position(LuaParam::GetFloat(L, 1, 0.0f), LuaParam::GetFloat(L, 2, 0.0f),
                           LuaParam::GetFloat(L, 3, 0.0f));
    // Stored in radians and not wrapped: 90 degrees becomes about 1.5708.
    const float heading = LuaParam::GetFloat(L, 4, 0.0f) * 3.14159265f / 180.0f;
    const int area = LuaParam::GetInt(L, 5, 0);
    const CVector camera(LuaParam::GetFloat(L, 6, 0.0f), LuaParam::GetFloat(L, 7, 0.0f),
                         LuaParam::GetFloat(L, 8, 0.0f));
    FrontEndScreens().RegisterSaveLocation(hash, position, heading, area, camera);
    return 0;
}

// ----- Explosions and projectiles

int cmdAreaClearAllExplosions(lua_State*) {
    CExplosion::ClearAllExplosions();
    return 0;
}

int cmdAreaClearAllProjectiles(lua_State* L) {
    // The number of arguments picks the case, not their value: passing -1 still goes to the
    // removal by type, and only a call with no arguments clears them all.
    if (LuaParam::GetParamCount(L) == 0)
        CProjectileInfo::RemoveAllProjectiles();
    else
        CProjectileInfo::RemoveAllProjectilesOfType(LuaParam::GetInt(L, 0, -1));
    return 0;
}
