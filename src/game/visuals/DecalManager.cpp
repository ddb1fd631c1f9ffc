#include "game/visuals/DecalManager.h"

#include "base/Trace.h"

void DecalManager::StartUp() {
    MARROWFEN_TRACE("DecalManager::StartUp");
}

void DecalManager::RemoveAllDecals() {}

void DecalManager::InsertDecal(unsigned short decal, const CVector& position, const CVector&, unsigned char surface) {
    MARROWFEN_TRACE("DecalManager::InsertDecal", static_cast<int>(decal), position.x, position.y, position.z,
                    static_cast<int>(surface));
    ++ms_nInterimDecals;
    ms_nInterimLastDecal = decal;
    ms_vecInterimLastDecalPosition = position;
    ms_nInterimLastDecalSurface = surface;
}
