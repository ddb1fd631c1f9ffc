#pragma once
// A ped's place in an ally chain.
#include <cstdint>

#include "game/world/References.h"

class CPed;

// interim(game/ai): the partner links, set by whoever pairs the peds, with
// the chain queries and dismissal read from them; recruiting, following,
// morale and the HUD entries come with the AI (ally damage and morale only
// name themselves).
class PedAlly {
public:
    explicit PedAlly(CPed* owner = nullptr) : m_pOwner(owner) {}
    PedAlly(const PedAlly&) = delete;
    PedAlly& operator=(const PedAlly&) = delete;

    // Has a follower.
    bool IsAllyLeader() const { return m_pAllyFollower != nullptr; }
    // Has a leader.
    bool IsAllyFollower() const { return m_pAllyLeader != nullptr; }
    // The head of the owner's chain: the owner itself when it follows no one.
    CPed* GetAllyMasterLeader() const;
    // Another ped of the same chain.
    bool IsAlly(const CPed* other) const;
    // In a chain a player heads.
    bool IsAllyOfPlayer() const;
    // The ped follows the owner somewhere down the owner's chain.
    bool IsMyAllyFollower(const CPed* ped) const;
    // interim(game/ai): recruiting is not built; no ped can be recruited.
    bool CanRecruitAlly(const CPed* ped, bool flag) const;
    // Every ped following the owner lets go of the chain.
    void DismissAllAllies();
    void OnAllyDamage(CPed* attacker);
    // The followers' morale towards the ped their leader hit.
    void UpdateAllyMorale(CPed* victim);

    // The longest chain walked; a longer one (or a loop) ends there.
    static constexpr int kMaxChain = 16;

    CPed* m_pOwner;
    RefPtr<CPed> m_pAllyLeader;
    RefPtr<CPed> m_pAllyFollower;
    // Set by the ally tracks and scripts.
    int32_t m_nAllyState = 0;
    int32_t m_nAllyMorale = 0;
    uint8_t m_nAutoEngage = 0;
};
