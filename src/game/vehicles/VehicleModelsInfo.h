#pragma once
// The vehicle models of one vehicle list type with their alive counts.
#include "game/vehicles/ObjectModelInfo.h"

class CVehicleModelsInfo : public CObjectModelInfo {
public:
    // A vehicle model (the custom bike aside) of the vehicle list type.
    bool ModelIsOfCorrectType(int modelIndex, int type) const override;
    // The least populated model whose ambient limit is above 0 and not
    // exceeded, other than excludedModel; onlyOneModel only while none of it
    // is alive. -1 when none.
    int GetRandomModelId(int onlyOneModel, int excludedModel) const;
};
