#include "game/script/ScriptEntities.h"

#include "base/Pool.h"
#include "engine/script/LuaParam.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/vehicles/Vehicle.h"

CPed* GetScriptPed(unsigned id) {
    CPool<CPed, CPlayerPed>* pool = CPools::ms_pPedPool;
    if (pool == nullptr) return nullptr;
    for (int i = 0; i < pool->GetSize(); ++i) {
        CPed* ped = pool->GetSlot(i);
        if (ped != nullptr && ped->GetUniqueId() == id) return ped;
    }
    return nullptr;
}

namespace LuaParam {

CVehicle* GetVehicle(lua_State* L, int i) {
    const int handle = GetInt(L, i);
    if (handle < 0 || CPools::ms_pVehiclePool == nullptr) return nullptr;
    return CPools::ms_pVehiclePool->GetAt(handle);
}

}  // namespace LuaParam
