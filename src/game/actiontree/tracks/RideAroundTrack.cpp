#include "game/actiontree/tracks/RideAroundTrack.h"

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/peds/Ped.h"
#include "game/vehicles/PathFind.h"

namespace {
constexpr int kRideSpeedStat = 24;
}  // namespace

const StoredLayout RideAroundTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, RideAroundTrack::kStoredSize};
ActionTreeName RideAroundTrack::m_MembersClassName("RideAroundTrack");

bool RideAroundTrack::Begin(ActionContext* context) {
    m_pThirdNode = nullptr;
    if (CPed* ped = conditionpeds::Ped(context)) ped->GetPedMemory()->m_pWanderNode = nullptr;
    CirculateTrack::Begin(context);
    m_fReachDistance = 2.5f;
    return true;
}

void RideAroundTrack::SetCurrentNode(CPathNode* node) {
    m_pThirdNode = m_pPreviousNode;
    CirculateTrack::SetCurrentNode(node);
}

CVector RideAroundTrack::GetVectorFromNode(CPathNode* node) {
    if (node == nullptr) return CVector(0.0f, 0.0f, 0.0f);
    CVector at = node->GetCoors();
    const CPathNode* other = node == m_pCurrentNode ? m_pPreviousNode : m_pThirdNode;
    if (other != nullptr && node->IsRoadNode() && other->IsRoadNode()) {
        const CVector lane = CPathFind::GetBikeLaneOffset(node, other);
        at.x += lane.x;
        at.y += lane.y;
        at.z += lane.z;
    }
    return at;
}

// interim(game/peds): peds keep no attitudes to ped types yet, so a rider
// never side-steps or cuts in on its target's rider; it keeps to its lane.
bool RideAroundTrack::DoMovement(CVector target) {
    CPed* ped = OwnerPed();
    if (ped == nullptr) return false;
    m_fSpeed = 0.01f * static_cast<float>(ped->GetStat(kRideSpeedStat));
    return ped->m_SteeringBehaviour.MakeForTarget(target, 0x1018, m_fSpeed, 1.5f, nullptr, 0);
}
