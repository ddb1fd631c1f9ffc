#include "game/ai/PedAlly.h"

#include "base/Trace.h"
#include "game/peds/Ped.h"

CPed* PedAlly::GetAllyMasterLeader() const {
    CPed* head = m_pOwner;
    const PedAlly* at = this;
    for (int i = 0; i < kMaxChain && at->m_pAllyLeader != nullptr; ++i) {
        head = at->m_pAllyLeader.Get();
        at = &head->m_PedAlly;
    }
    return head;
}

bool PedAlly::IsAlly(const CPed* other) const {
    if (other == nullptr || other == m_pOwner) return false;
    if (!IsAllyLeader() && !IsAllyFollower()) return false;
    const CPed* head = GetAllyMasterLeader();
    return head != nullptr && head == other->m_PedAlly.GetAllyMasterLeader();
}

bool PedAlly::IsAllyOfPlayer() const {
    if (!IsAllyLeader() && !IsAllyFollower()) return false;
    const CPed* head = GetAllyMasterLeader();
    return head != nullptr && head->IsPlayer();
}

void PedAlly::DismissAllAllies() {
    CPed* follower = m_pAllyFollower.Get();
    m_pAllyFollower = nullptr;
    for (int i = 0; i < kMaxChain && follower != nullptr; ++i) {
        CPed* next = follower->m_PedAlly.m_pAllyFollower.Get();
        follower->m_PedAlly.m_pAllyLeader = nullptr;
        follower->m_PedAlly.m_pAllyFollower = nullptr;
        follower = next;
    }
}

void PedAlly::OnAllyDamage(CPed* attacker) {
    MARROWFEN_TRACE("PedAlly::OnAllyDamage", attacker != nullptr ? attacker->m_nModelIndex : -1);
}

void PedAlly::UpdateAllyMorale(CPed* victim) {
    MARROWFEN_TRACE("PedAlly::UpdateAllyMorale", victim != nullptr ? victim->m_nModelIndex : -1);
}
