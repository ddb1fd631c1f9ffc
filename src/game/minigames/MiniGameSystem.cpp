#include "game/minigames/MiniGameSystem.h"

#include "base/Trace.h"
#include "base/Vector.h"

void CMiniGameSystem::Update() {
    MARROWFEN_TRACE("CMiniGameSystem::Update");
}

void CMiniGameSystem::Term() {}

void MGDartsPlaySound(const CVector& at) { MARROWFEN_TRACE("MGDartsPlaySound", at.x, at.y, at.z); }

void MGDartsAddShadow(const CVector& at, const CVector& normal) {
    MARROWFEN_TRACE("MGDartsAddShadow", at.x, at.y, at.z, normal.z);
}
