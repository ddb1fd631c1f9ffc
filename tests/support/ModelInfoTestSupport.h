/*
 * Maps a model type picked at run time to the matching typed call on CModelInfo and hands the
 * result back as the common base pointer.
 */
#pragma once
// Adds a model description of a kind through the store's own call for it.
#include "game/streaming/ModelInfo.h"

inline CBaseModelInfo* AddTestModel(int index, const char* name, ModelInfoType type) {
    switch (type) {
        case MODELINFO_TIME: return CModelInfo::AddTimeModel(index, name);
        case MODELINFO_WEAPON: return CModelInfo::AddWeaponModel(index, name);
        case MODELINFO_ACCESSORY: return CModelInfo::AddAccessoryModel(index, name);
        case MODELINFO_VEHICLE: return CModelInfo::AddVehicleModel(index, name, false);
        case MODELINFO_PED: return CModelInfo::AddPedModel(index, name, false);
        case MODELINFO_PANIM: return CModelInfo::AddPAnimModel(index, name);
        case MODELINFO_CLOTH: return CModelInfo::AddClothModel(index, name);
        // A type with no case above is added as a simple model without any complaint.
        default: return CModelInfo::AddSimpleModel(index, name);
    }
}
