#include "game/script/ScriptEntities.h"

#include "base/Pool.h"
#include "engine/script/LuaParam.h"
#include "game/core/Pools.h"
#include "game/missions/TriggerWorldLinks.h"
#include "game/peds/Ped.h"
#include "game/physics/Object.h"
#include "game/peds/PlayerPed.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

CPed* GetScriptPed(unsigned id) { return FindPedById(id); }

CEntity* GetEntity(unsigned int handle, int type, bool noPeds, bool cutsceneObjects) {
    // interim(game/script): a running cutscene's own object list is not read
    // yet; object handles always resolve through the object pool.
    (void)cutsceneObjects;
    CPed* ped = nullptr;
    switch (type) {
        case 0: {
            if (CPools::ms_pObjectPool == nullptr) return nullptr;
            // The pools chained behind the object pool continue its slots.
            void* slot = CPools::ms_pObjectPool->GetSlotDerived(static_cast<int>(handle >> 8), true);
            return static_cast<CObject*>(slot);
        }
        case 1:
            if (CPools::ms_pVehiclePool == nullptr) return nullptr;
            return CPools::ms_pVehiclePool->GetAt(static_cast<int>(handle));
        case 2: ped = GetScriptPed(handle); break;
        case 3: ped = FindPlayerPed(); break;
        default: return nullptr;
    }
    if (ped == nullptr || noPeds) return nullptr;
    if (ped->IsInVehicle()) return ped->m_pMyVehicle;
    return ped;
}

namespace LuaParam {

CVehicle* GetVehicle(lua_State* L, int i) {
    const int handle = GetInt(L, i);
    if (handle < 0 || CPools::ms_pVehiclePool == nullptr) return nullptr;
    return CPools::ms_pVehiclePool->GetAt(handle);
}

}  // namespace LuaParam
