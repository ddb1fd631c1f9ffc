#include "game/weapons/Explosion.h"

#include "base/Trace.h"

void CExplosion::RemoveAllExplosionsInArea(CVector centre, float radius) {
    MARROWFEN_TRACE("CExplosion::RemoveAllExplosionsInArea", radius);
    ++ms_nInterimAreaClears;
    ms_vecInterimLastAreaCentre = centre;
    ms_fInterimLastAreaRadius = radius;
}
