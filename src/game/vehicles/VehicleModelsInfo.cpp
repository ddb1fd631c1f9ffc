/*
 * Tests whether a model belongs to a vehicle list type and picks a sparsely populated model from
 * the list, filtering the candidates by ambient limit and by the caller's two exclusions.
 */
#include "game/vehicles/VehicleModelsInfo.h"

#include "game/core/ModelIndices.h"
#include "game/streaming/ModelInfo.h"

bool CVehicleModelsInfo::ModelIsOfCorrectType(int modelIndex, int type) const {
    // The vehicle check comes first because the next line reads the index as a vehicle model's
    // info.
    if (!CModelInfo::IsVehicleModel(modelIndex) || modelIndex == MI_CUSTOMBIKE) return false;
    return CModelInfo::GetVehicleModelInfo(modelIndex)->m_vehicleListType == type;
}

int CVehicleModelsInfo::GetRandomModelId(int onlyOneModel, int excludedModel) const {
    const int chosen = ChooseFewestAlive(m_aModels.GetSize(), [&](const CModelPopInfo& entry) {
        const CVehicleModelInfo* mi = CModelInfo::GetVehicleModelInfo(entry.m_nModelIndex);
        if (mi == nullptr) return false;
        // The table value is the model's ambient limit; a model at exactly
        // its limit may still be chosen.
        const int limit = mi->m_tableValue;
        // With a limit of 2, a model with 2 alive passes and one with 3 is refused.
        if (limit <= 0 || entry.m_nNumAlive > limit) return false;
        if (entry.m_nModelIndex == excludedModel) return false;
        return entry.m_nModelIndex != onlyOneModel || entry.m_nNumAlive == 0;
    });
    return chosen < 0 ? -1 : m_aModels[static_cast<uint32_t>(chosen)].m_nModelIndex;
}
