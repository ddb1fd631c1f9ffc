/*
 * Records pickup calls and their arguments in the call log; the radius search returns nothing.
 */
#include "game/script/Pickups.h"

#include "base/CallLog.h"

void CPickups::Init() {
    calllog::Call("CPickups::Init");
}

void CPickups::Update() {
    calllog::Call("CPickups::Update");
}

void CPickups::GetPickupsInRadius(const CVector& position, float radius, bool all) {
    calllog::Call("CPickups::GetPickupsInRadius", position, radius, all);
}
