#pragma once
// Vehicles of a chosen class for tests. A vehicle's class follows from its
// handling record's appearance and, for most classes, its model, as the
// game works it out: a test gives the vehicle a handling record of the
// class's appearance and, where the class names a model, that model. A
// model-index global no level has given a value takes one past the models
// the tests load, for the rest of the run.
#include <cstdint>

#include "game/core/ModelIndices.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/Vehicle.h"

namespace testvehicles {

// The appearance bits of the handling flags: 1 car, 2 bike, 3 heavy, 4
// mixed, 0 none.
inline tHandlingData& RecordOfAppearance(int appearance) {
    static tHandlingData records[5];
    static const uint32_t bits[5] = {0x30000u, 0x00000u, 0x10000u, 0x20000u, 0x40000u};
    tHandlingData& record = records[appearance >= 0 && appearance < 5 ? appearance : 0];
    record.m_flags = bits[appearance >= 0 && appearance < 5 ? appearance : 0];
    return record;
}

// The model a class is made of: its global, given a test value when unset.
inline int ModelOfClass(int32_t& global, int vehicleClass) {
    constexpr int kFirstTestModel = 11900;
    if (global < 0) global = kFirstTestModel + vehicleClass;
    return global;
}

// The vehicle becomes one of the class (VehicleClassEnum).
inline void SetVehicleClass(CVehicle& vehicle, int vehicleClass) {
    int appearance = 1;
    int32_t* model = nullptr;
    switch (vehicleClass) {
    case VEHCLASS_NONE: appearance = 0; break;
    case VEHCLASS_CAR: appearance = 1; break;
    case VEHCLASS_BICYCLE: appearance = 2; break;
    case VEHCLASS_COP_BIKE: appearance = 2, model = &MI_BIKECOP; break;
    case VEHCLASS_TRUCK: appearance = 3, model = &MI_TRUCK; break;
    case VEHCLASS_HEAVY: appearance = 3; break;
    case VEHCLASS_MOWER: appearance = 1, model = &MI_LAWNMOWER; break;
    case VEHCLASS_GOKART: appearance = 1, model = &MI_GOKART; break;
    case VEHCLASS_SCOOTER: appearance = 2, model = &MI_SCOOTER; break;
    case VEHCLASS_RACER_BIKE: appearance = 2, model = &MI_RACERBIKE; break;
    case VEHCLASS_ARCADE_CAR: appearance = 1, model = &MI_ARC_1; break;
    case VEHCLASS_CUSTOM_BIKE: appearance = 2, model = &MI_CUSTOMBIKE; break;
    case VEHCLASS_BAN_BIKE: appearance = 2, model = &MI_BANBIKE; break;
    case VEHCLASS_MOUNTAIN_BIKE: appearance = 2, model = &MI_MTNBIKE; break;
    case VEHCLASS_AQUA_BIKE: appearance = 2, model = &MI_AQUABIKE; break;
    default: break;
    }
    vehicle.m_pHandling = &RecordOfAppearance(appearance);
    if (model != nullptr) {
        vehicle.m_nModelIndex = static_cast<int16_t>(ModelOfClass(*model, vehicleClass));
        return;
    }
    // A model that names another class is left behind.
    for (int32_t named : {MI_BIKECOP, MI_TRUCK, MI_POLICECAR, MI_LAWNMOWER, MI_GOKART, MI_SCOOTER, MI_RACERBIKE,
                          MI_ARC_1, MI_ARC_2, MI_ARC_3, MI_CUSTOMBIKE, MI_BANBIKE, MI_MTNBIKE, MI_OLADBIKE,
                          MI_AQUABIKE}) {
        if (named >= 0 && vehicle.m_nModelIndex == named) vehicle.m_nModelIndex = -1;
    }
}

}  // namespace testvehicles
