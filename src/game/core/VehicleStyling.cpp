/*
 * Forwards vehicle look queries to one installed object, which is not owned here and must outlive
 * its use.
 */
#include "game/core/VehicleStyling.h"

namespace {

IVehicleStyling sNoVehicleStyling;
IVehicleStyling* sVehicleStyling = &sNoVehicleStyling;

}  // namespace

void SetVehicleStyling(IVehicleStyling* styling) {
    sVehicleStyling = styling != nullptr ? styling : &sNoVehicleStyling;
}
IVehicleStyling& VehicleStyling() { return *sVehicleStyling; }
