/*
 * Routes pickup calls to one replaceable object.
 */
#include "game/core/PickupPlacement.h"

namespace {

IPickupPlacement sNoPickupPlacement;
IPickupPlacement* sPickupPlacement = &sNoPickupPlacement;

}  // namespace

// Only the pointer is stored, so the caller's object must outlive its use here.
void SetPickupPlacement(IPickupPlacement* pickups) {
    sPickupPlacement = pickups != nullptr ? pickups : &sNoPickupPlacement;
}
IPickupPlacement& PickupPlacement() { return *sPickupPlacement; }
