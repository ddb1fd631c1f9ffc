#include "game/weapons/Explosion.h"

#include "base/Trace.h"

void CExplosion::RemoveAllExplosionsInArea(CVector, float radius) {
    MARROWFEN_TRACE("CExplosion::RemoveAllExplosionsInArea", radius);
}
