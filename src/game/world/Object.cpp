#include "game/world/Object.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CObject::UpdateAll() { MARROWFEN_TRACE("CObject::UpdateAll"); }

bool CObject::PlayHitReaction(float damage, float, CPed*, int weapon, CVector*, CVector*, ActionNode*, bool,
                              const char*, bool, float, float, bool, bool, bool, int piece, float,
                              CollisionType type) {
    MARROWFEN_TRACE("CObject::PlayHitReaction", damage, weapon, piece, static_cast<int>(type));
    return false;
}
