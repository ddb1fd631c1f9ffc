#include "game/ai/nav/NavigablePathFollower.h"

#include <cmath>

#include "engine/actiontree/ActionIntention.h"
#include "game/peds/Ped.h"

namespace NPathFinding {

void CNavigablePathFollower::SetDestination(const CVector& destination, const void*) {
    m_nMode = kGoTo;
    m_vecDestination = destination;
}

void CNavigablePathFollower::SetFlee(const CVector& threat, float safeDistance, float fleeDistance) {
    m_vecThreatPoint = threat;
    m_fFleeSafeDistance = safeDistance;
    m_fFleeDistance = fleeDistance;
    m_nMode = kFlee;
}

void CNavigablePathFollower::Reset() {
    m_nMode = kGoTo;
    m_vecDestination = CVector();
    m_fArrivalRadius = 0.3f;
    m_bIgnoreTether = 0;
    m_bUsePath = 1;
    m_nAvoidanceOption = 0;
}

bool CNavigablePathFollower::GetCurrentDestination(CVector& out) const {
    if (m_pPed == nullptr) return false;
    const CVector& at = m_pPed->GetPosition();
    if (m_nMode == kFlee) {
        CVector away(at.x - m_vecThreatPoint.x, at.y - m_vecThreatPoint.y, 0.0f);
        const float d = std::sqrt(away.x * away.x + away.y * away.y);
        if (d >= m_fFleeDistance) return false;
        // Straight away from the threat; a ped standing on it runs along +y.
        if (d < 1e-4f) away = CVector(0.0f, 1.0f, 0.0f);
        else away = away * (1.0f / d);
        out = m_vecThreatPoint + away * m_fFleeDistance;
        out.z = at.z;
        return true;
    }
    out = m_vecDestination;
    return (m_vecDestination - at).Magnitude2D() > m_fArrivalRadius;
}

bool CNavigablePathFollower::UpdatePed() {
    if (m_pPed == nullptr) return false;
    const CVector destination = m_vecDestination;
    m_bTetherBlocked = m_bIgnoreTether == 0 && m_pPed->m_PedTether.IsTethered() &&
                       !m_pPed->m_PedTether.m_Tether.IsInsideTether(destination, 0.1f) && m_nMode == kGoTo;
    if (m_bTetherBlocked != 0) return false;
    CVector to;
    if (!GetCurrentDestination(to)) return false;
    const CVector& at = m_pPed->GetPosition();
    const float d = (to - at).Magnitude2D();
    if (d < 1e-4f) return false;
    ActionIntention* intention = m_pPed->GetActionIntention();
    if (intention == nullptr) return false;
    const CVector dir((to.x - at.x) / d, (to.y - at.y) / d, 0.0f);
    intention->m_IntentionVectors[0] = dir;
    intention->m_IntentionVectors[1] = dir;
    intention->m_fThrottle = m_fMoveSpeed;
    return true;
}

}  // namespace NPathFinding
