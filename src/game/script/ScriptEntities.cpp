/*
 * Turns the handles that scripts pass into live peds, vehicles and objects, or null when nothing
 * matches. GetEntity picks the lookup by type; its ped cases go through GetPed, which compares the
 * whole id, and then PlaceEntityOf, which puts the vehicle in place of its rider. GetPosition
 * builds on GetEntity. The lookups read the shared pools of CPools and keep no state of their own,
 * so a handle is resolved afresh on each call.
 */
#include "game/script/ScriptEntities.h"

#include "base/Pool.h"
#include "engine/script/LuaParam.h"
#include "game/anim/CutsceneMgr.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/anim/CutsceneObject.h"
#include "game/physics/Object.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

CPed* GetPed(unsigned int handle, EntityTypeEnum type) {
    if (handle == 0xFFFFFFFFu) return nullptr;
    if (type == kScriptPlayer) return FindPlayerPed();
    CPool<CPed, CPlayerPed>* pool = CPools::ms_pPedPool;
    if (pool == nullptr) return nullptr;
    // The creation count in the upper bits tells a later ped in the slot
    // from the one the handle was taken of.
    CPed* ped = pool->GetSlot(static_cast<int>(handle & 0xFFu));
    // Handle 773 is slot 5 with creation count 3. If a ped of count 4 now has the slot, its id is
    // 1029 and the old handle gives null.
    return ped != nullptr && ped->GetUniqueId() == handle ? ped : nullptr;
}

CPed* GetPed(lua_State* L, int i, CPed* fallback) {
    int handle = 0;
    // The fallback covers only an argument that is not a number; a number that names no ped gives
    // null.
    if (!LuaParam::GetIntIfNumber(L, i, handle)) return fallback;
    return GetPed(static_cast<unsigned int>(handle), kScriptPed);
}

CEntity* PlaceEntityOf(CPed* ped) {
    if (ped != nullptr && ped->IsInVehicle() && ped->m_pMyVehicle != nullptr) return ped->m_pMyVehicle;
    return ped;
}

const CEntity* PlaceEntityOf(const CPed* ped) { return PlaceEntityOf(const_cast<CPed*>(ped)); }

uint32_t GetPedID(const CPed* ped) { return ped != nullptr ? ped->GetUniqueId() : 0; }

CPed* GetScriptPed(unsigned id) { return GetPed(id, kScriptPed); }

CEntity* GetEntity(unsigned int handle, EntityTypeEnum type, bool noPeds, bool cutsceneObjects) {
    CPed* ped = nullptr;
    switch (type) {
        case kScriptObject: {
            if (CCutsceneMgr::ms_running && cutsceneObjects) {
                // The count is held between 0 and the table's size, and the unsigned comparison
                // also turns away a handle of -1.
                const int count = CCutsceneMgr::ms_numCutsceneObjs < CCutsceneMgr::kNumCutsceneObjects
                                      ? CCutsceneMgr::ms_numCutsceneObjs
                                      : CCutsceneMgr::kNumCutsceneObjects;
                return handle < static_cast<unsigned>(count > 0 ? count : 0) ? CCutsceneMgr::ms_pCutsceneObjects[handle]
                                                                              : nullptr;
            }
            if (CPools::ms_pObjectPool == nullptr) return nullptr;
            // The pools chained behind the object pool continue its slots.
            void* slot = CPools::ms_pObjectPool->GetSlotDerived(static_cast<int>(handle >> 8), true);
            // Only the slot part is used, so the reuse count in the low byte is not compared here:
            // 1282 reads slot 5 and ignores the 2.
            return static_cast<CObject*>(slot);
        }
        case kScriptVehicle:
            if (CPools::ms_pVehiclePool == nullptr) return nullptr;
            return CPools::ms_pVehiclePool->GetAt(static_cast<int>(handle));
        case kScriptPed:
        case kScriptPlayer: ped = GetPed(handle, type); break;
        default: return nullptr;
    }
    if (ped == nullptr || noPeds) return nullptr;
    return PlaceEntityOf(ped);
}

CVector GetPosition(unsigned int handle, EntityTypeEnum type) {
    const CEntity* entity = GetEntity(handle, type, false, false);
    // Peds are allowed and cutscene objects are not, so a rider gives the vehicle's position and
    // type 0 reads the object pool even during a cutscene.
    return entity != nullptr ? entity->GetPosition() : UNINITIALISED_POSITION;
}

CObject* GetObject(int handle) { return CPools::GetObject(handle); }

namespace LuaParam {

CVehicle* GetVehicle(lua_State* L, int i) {
    const int handle = GetInt(L, i);
    if (handle < 0 || CPools::ms_pVehiclePool == nullptr) return nullptr;
    return CPools::ms_pVehiclePool->GetAt(handle);
}

}  // namespace LuaParam
