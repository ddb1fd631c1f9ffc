#include "game/ai/PedAlly.h"

#include <atomic>

#include "base/SayOnce.h"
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

bool PedAlly::IsMyAllyFollower(const CPed* ped) const {
    if (ped == nullptr) return false;
    const CPed* follower = m_pAllyFollower.Get();
    for (int i = 0; i < kMaxChain && follower != nullptr; ++i) {
        if (follower == ped) return true;
        follower = follower->m_PedAlly.m_pAllyFollower.Get();
    }
    return false;
}

bool PedAlly::CanRecruitAlly(const CPed* ped, bool flag) const {
    MARROWFEN_TRACE("PedAlly::CanRecruitAlly", ped != nullptr, flag);
    static std::atomic<bool> s_said{false};
    SayOnce(s_said, "allies: recruiting is not built yet; no ped can be recruited");
    return false;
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
