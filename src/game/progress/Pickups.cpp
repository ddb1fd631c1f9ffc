#include "game/progress/Pickups.h"

#include "base/Trace.h"

void CPickups::Init() {
    MARROWFEN_TRACE("CPickups::Init");
}

void CPickups::Update() {
    MARROWFEN_TRACE("CPickups::Update");
}

void CPickups::GetPickupsInRadius(const CVector& position, float radius, bool all) {
    MARROWFEN_TRACE("CPickups::GetPickupsInRadius", position, radius, all);
}

void CPickups::DoPickUpEffects(CEntity*) {
    MARROWFEN_TRACE("CPickups::DoPickUpEffects");
}

void CPickups::GenerateNewOne(CVector position, int modelIndex, int, PickupButes*, CVector*, int) {
    MARROWFEN_TRACE("CPickups::GenerateNewOne", modelIndex, position.z);
    ++ms_nInterimGeneratedPickups;
    ms_nInterimLastGeneratedModel = modelIndex;
    ms_vecInterimLastGeneratedPosition = position;
}

int CPickups::GenerateNewOneFromPlacementTool(unsigned int, CVector position, int modelIndex, PickupButes*) {
    MARROWFEN_TRACE("CPickups::GenerateNewOneFromPlacementTool", modelIndex);
    ms_nInterimLastPlacedModel = modelIndex;
    ms_vecInterimLastPlacedPosition = position;
    return ++ms_nInterimPlacedPickups;
}
