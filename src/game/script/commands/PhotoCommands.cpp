/*
 * Gives scripts the photo HUD's state and tests whether entities or points are in the frame. A
 * script can ask about one target, or start a walk and call for the next entity until it gets (-1,
 * -1). The walk goes type by type through the entity pools and keeps its position in file-level
 * variables, so starting it again from another script resets it for both. With no photo HUD,
 * queries answer false and setters do nothing.
 */
#include "game/script/commands/PhotoCommands.h"

#include "base/Hash.h"
#include "base/Pool.h"
#include "engine/script/LuaParam.h"
#include "game/core/Pools.h"
#include "game/hud/photo/HUDPhoto.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/physics/Object.h"
#include "game/weapons/PropAnim.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

// The one walk all scripts share. A walk never started reports nothing.
int g_PhotoCurrentEntityType = -1;
// Next slot to look at within the current type.
int g_PhotoCurrentEntityIndex = 0;
// Slot count of the current type, read when the walk enters that type and not refreshed until the
// next one.
int g_PhotoCurrentEntityTypeMax = 0;

// The type walked after this one; -1 once the props are done.
int NextPhotoWalkType(int type) {
    switch (type) {
        case kScriptObject: return kScriptVehicle;
        case kScriptVehicle: return kScriptPed;
        case kScriptPed: return kScriptPlayer;
        case kScriptPlayer: return kScriptPropAnim;
        default: return -1;
    }
}

// A missing or non-string argument gives key 0 instead of a hash, which is how the optional texts
// are left out.
uint32_t PhotoTextKeyArg(lua_State* L, int i) {
    return LuaParam::GetParamCount(L) > i && LuaParam::IsString(L, i) ? HashUCstring(LuaParam::GetString(L, i)) : 0;
}

}  // namespace

// Gives the walk its upper bound: slots run from 0 to one below this number. A pool that does not
// exist counts as 0, so its type is passed over, and the player counts as one.
int PhotoGetEntityNum(EntityTypeEnum type) {
    switch (type) {
        case kScriptObject: return CPools::ms_pObjectPool != nullptr ? CPools::ms_pObjectPool->GetSize() : 0;
        case kScriptVehicle: return CPools::ms_pVehiclePool != nullptr ? CPools::ms_pVehiclePool->GetSize() : 0;
        case kScriptPed: return CPools::ms_pPedPool != nullptr ? CPools::ms_pPedPool->GetSize() : 0;
        case kScriptPlayer: return 1;
        case kScriptPropAnim: return CPools::ms_pPropAnimPool != nullptr ? CPools::ms_pPropAnimPool->GetSize() : 0;
        default: return 0;
    }
}

// With bySlot set, index is a raw pool position, as the walk uses; otherwise it is the handle a
// script holds. Index -1 gives null for every type, and the player is returned for any other
// index.
CEntity* PhotoGetEntity(int index, EntityTypeEnum type, bool bySlot) {
    if (index == -1) return nullptr;
    switch (type) {
        case kScriptObject:
            if (!bySlot) return GetEntity(static_cast<unsigned>(index), kScriptObject, false, false);
            // Slots past the object pool's end go on into the pools chained
            // behind it.
            if (CPools::ms_pObjectPool == nullptr) return nullptr;
            return static_cast<CObject*>(CPools::ms_pObjectPool->GetSlotDerived(index, true));
        case kScriptVehicle:
            if (CPools::ms_pVehiclePool == nullptr) return nullptr;
            return bySlot ? CPools::ms_pVehiclePool->GetSlot(index) : CPools::ms_pVehiclePool->GetAt(index);
        case kScriptPed:
            if (!bySlot) return GetPed(static_cast<unsigned>(index), kScriptPed);
            return CPools::ms_pPedPool != nullptr ? CPools::ms_pPedPool->GetSlot(index) : nullptr;
        case kScriptPlayer: return FindPlayerPed();
        case kScriptPropAnim:
            if (CPools::ms_pPropAnimPool == nullptr) return nullptr;
            return bySlot ? CPools::ms_pPropAnimPool->GetSlot(index) : CPools::ms_pPropAnimPool->GetAt(index);
        default: return nullptr;
    }
}

bool EntityInFrame(int index, EntityTypeEnum type, bool bySlot) {
    return HUDPhoto::InFrame(PhotoGetEntity(index, type, bySlot));
}

// PhotoHasBeenTaken(): each photo is reported once, with the verdict it
// was taken under.
int cmdPhotoHasBeenTaken(lua_State* L) {
    HUDPhoto* hud = HUDPhoto::Get();
    const bool taken = hud != nullptr && hud->m_bPhotoTaken;
    // Only the taken flag is cleared. A second call with no new photo pushes false, followed by
    // whatever verdict the HUD still holds.
    if (hud != nullptr) hud->m_bPhotoTaken = false;
    LuaParam::PushBool(L, taken);
    LuaParam::PushBool(L, hud != nullptr && hud->m_bPhotoGood);
    return 2;
}

// PhotoSetValid(good [, resultText [, parameterText]]).
int cmdPhotoSetValid(lua_State* L) {
    if (HUDPhoto* hud = HUDPhoto::Get()) hud->SetPhotoGood(LuaParam::GetBool(L, 0), PhotoTextKeyArg(L, 1), PhotoTextKeyArg(L, 2));
    return 0;
}

// PhotoTargetInFrame(entity, type) or PhotoTargetInFrame(x, y, z): a point
// is given in whole metres and tested a little above that.
int cmdPhotoTargetInFrame(lua_State* L) {
    // Any argument count other than two or three leaves the answer false.
    bool inFrame = false;
    switch (LuaParam::GetParamCount(L)) {
        case 2:
            inFrame = EntityInFrame(LuaParam::GetInt(L, 0), static_cast<EntityTypeEnum>(LuaParam::GetInt(L, 1)), false);
            break;
        case 3: {
            // The height gets 0.3 added, so (10, 20, 5) is tested at (10, 20, 5.3).
            const CVector point(float(LuaParam::GetInt(L, 0)), float(LuaParam::GetInt(L, 1)),
                                float(LuaParam::GetInt(L, 2)) + 0.3f);
            inFrame = HUDPhoto::PointInFrame(point);
            break;
        }
        default: break;
    }
    LuaParam::PushBool(L, inFrame);
    return 1;
}

// Has to run before each walk, since a finished walk stays at type -1 and keeps answering (-1,
// -1).
int cmdPhotoGetEntityStart(lua_State*) {
    g_PhotoCurrentEntityType = kScriptObject;
    g_PhotoCurrentEntityIndex = 0;
    g_PhotoCurrentEntityTypeMax = PhotoGetEntityNum(kScriptObject);
    return 0;
}

// PhotoGetEntityNext(): the next entity in the photo as (id, type), a ped
// by its ped id and anything else by its slot; (-1, -1) once the walk is
// over, until it starts again.
int cmdPhotoGetEntityNext(lua_State* L) {
    for (;;) {
        // A loop, not a single step, because several types in a row can be empty: with no vehicles
        // and no peds, the walk goes from the last object straight to the player. Type -1 ends it,
        // having no successor.
        while (g_PhotoCurrentEntityType != -1 && g_PhotoCurrentEntityIndex >= g_PhotoCurrentEntityTypeMax) {
            g_PhotoCurrentEntityIndex = 0;
            g_PhotoCurrentEntityType = NextPhotoWalkType(g_PhotoCurrentEntityType);
            g_PhotoCurrentEntityTypeMax = PhotoGetEntityNum(static_cast<EntityTypeEnum>(g_PhotoCurrentEntityType));
        }
        if (g_PhotoCurrentEntityType == -1) {
            LuaParam::PushInt(L, -1);
            LuaParam::PushInt(L, -1);
            return 2;
        }
        const EntityTypeEnum type = static_cast<EntityTypeEnum>(g_PhotoCurrentEntityType);
        // The index moves on before the frame test, so a rejected slot is not tried again and the
        // next call resumes behind the entity reported now.
        const int slot = g_PhotoCurrentEntityIndex++;
        CEntity* entity = PhotoGetEntity(slot, type, true);
        // The lookup's result goes to InFrame unchecked, null included, so entities are filtered
        // by that test alone.
        if (!HUDPhoto::InFrame(entity)) continue;
        // The results fit cmdPhotoTargetInFrame, which takes an entity and its type in the same
        // order.
        LuaParam::PushInt(L, type == kScriptPed ? int(GetPedID(static_cast<CPed*>(entity))) : slot);
        LuaParam::PushInt(L, type);
        return 2;
    }
}

// Reads the verdict without touching the taken flag, so it can be polled without using up the
// report of cmdPhotoHasBeenTaken.
int cmdPhotoIsSetValid(lua_State* L) {
    const HUDPhoto* hud = HUDPhoto::Get();
    LuaParam::PushBool(L, hud != nullptr && hud->GetPhotoGood());
    return 1;
}

int cmdPhotoShowExitString(lua_State* L) {
    if (HUDPhoto* hud = HUDPhoto::Get()) hud->m_bShowExitHint = LuaParam::GetBool(L, 0);
    return 0;
}
