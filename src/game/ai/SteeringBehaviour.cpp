#include "game/ai/SteeringBehaviour.h"

#include <cmath>

#include "base/Vector.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/peds/Ped.h"

bool SteeringBehaviour::MakeForTarget(CPed* ped, const CVector& position, uint32_t, float speed, float, CEntity*,
                                      uint8_t) {
    if (ped == nullptr) return false;
    ActionIntention* intention = ped->GetActionIntention();
    const CVector& at = ped->GetPosition();
    const float dx = position.x - at.x, dy = position.y - at.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d <= kArrivalDistance) {
        if (intention != nullptr) intention->m_fThrottle = 0.0f;
        return false;
    }
    if (intention != nullptr) {
        intention->m_IntentionVectors[0] = CVector(dx / d, dy / d, 0.0f);
        intention->m_fThrottle = speed;
    }
    return true;
}

bool CNavigablePathFinder::CanGetToTarget(CPed*, const CVector&, const CPathNode* node, float) {
    if (node == nullptr) return false;
    return s_pTestDouble == nullptr || s_pTestDouble(node);
}
