/*
 * Lets a follower repeat its leader's jump when walking would not get it there. Update compares
 * the leader's jumping state with that of the previous call, recording the take-off on one change
 * and the landing on the other. Once the leader has walked on, it queues a jump objective, and
 * later drops it if a plain walk has become possible.
 */
#include "game/ai/PedFollow.h"

#include <cmath>

#include "game/ai/ObjectiveQueue.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/collision/Collision.h"
#include "game/peds/Ped.h"

namespace {

// The walk only has to stay on the mesh: no room for a ped's disc is asked.
bool ClearMeshWalk(const CVector& from, const CVector& to) {
    bool obstacle = false;
    return NPathFinding::CWalkableMeshQueryService::IsClearLineFromPointToPoint(from, to, obstacle, 0, 0, false);
}

}  // namespace

void PedFollow::Init(CPed* leader) {
    m_pLeader = leader;
    m_bJumpPending = false;
    m_bLeaderWasJumping = false;
}

// Only a rise counts against walking; a drop of any height passes the first test and is left to
// the mesh.
bool PedFollow::IsJumpRedundant(const CVector& from, const CVector& to) {
    return to.z - from.z <= kStepHeight && ClearMeshWalk(from, to);
}

// Done either at the landing spot, within a step in height and across the ground, or once the rest
// can be walked.
bool PedFollow::IsJumpCompleted(const CVector& pos, const CVector& from, const CVector& to) {
    if (std::fabs(pos.z - to.z) <= kStepHeight && (to - pos).Magnitude2D() <= kStepHeight) return true;
    return to.z - from.z <= kStepHeight && ClearMeshWalk(pos, to);
}

bool PedFollow::IsJumpBlocked(CPed* ped, const CVector& a, const CVector& b) {
    if (ped == nullptr) return false;
    for (const RefPtr<CPed>& slot : ped->m_PedMemory.m_apKnownPeds) {
        const CPed* other = slot.Get();
        if (other == nullptr || other == ped) continue;
        if (CCollision::DistToLine2D(a, b, other->GetPosition()) <= kJumpBlockDistance) return true;
    }
    return false;
}

bool PedFollow::IsJumpObjective(Objective* objective) {
    return objective != nullptr && objective->GetKind() == kObjectiveJump;
}

void PedFollow::Update(CPed* leader) {
    if (m_pOwner == nullptr || leader == nullptr) return;
    // A new leader clears the old record; one already in the air is then recorded as taking off
    // from where it is now.
    if (leader != m_pLeader.Get()) Init(leader);

    const bool jumping = leader->IsJumping();
    if (jumping && !m_bLeaderWasJumping) {
        m_bJumpPending = true;
        m_vecTakeOff = leader->GetPosition();
        m_fTakeOffHeading = leader->GetHeading();
        m_fTakeOffSpeed = leader->GetMotionSpeed();
    } else if (!jumping && m_bLeaderWasJumping) {
        m_vecLanding = leader->GetPosition();
    }
    m_bLeaderWasJumping = jumping;

    ObjectiveQueue& queue = m_pOwner->m_ObjectiveQueue;
    if (m_bJumpPending) {
        // The landing is set by the time jumping is false here, as the same call records it above.
        if (jumping || (m_vecLanding - leader->GetPosition()).Magnitude2D() < kWalkOnDistance) return;
        if (!IsJumpRedundant(m_vecTakeOff, leader->GetPosition())) {
            // Clears earlier jumps first, so the newest is the only one queued.
            queue.RemoveObjectives(&IsJumpObjective);
            queue.AddObjective(
                new JumpObjective(m_pOwner, m_vecTakeOff, m_fTakeOffHeading, m_fTakeOffSpeed, leader->GetPosition()));
        }
        m_bJumpPending = false;
    }
    // A follower in mid-jump keeps its objective.
    if (!jumping && !m_pOwner->IsJumping() && queue.FindObjectiveOfType(kObjectiveJump) != nullptr &&
        IsJumpRedundant(m_pOwner->GetPosition(), leader->GetPosition())) {
        queue.RemoveObjectives(&IsJumpObjective);
    }
}
