/*
 * Translates between vehicle list types and their names through one table, whose order has to
 * match the Value enumerators in the header.
 */
#include "game/vehicles/VehicleListEnum.h"

#include "game/core/EnumValue.h"

const char* const VehicleListEnum::VehicleListStrings[kCount] = {"CAR", "BIKE", "POLICECAR"};

int VehicleListEnum::GetType(const char* name) { return GetEnumValue(VehicleListStrings, kCount, name, -1, 0); }

const char* VehicleListEnum::GetName(int index) {
    return index >= 0 && index < kCount ? VehicleListStrings[index] : "INVALID";
}
