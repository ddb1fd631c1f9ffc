#pragma once
// A ped's place in an ally chain: its leader and its direct follower (who
// may have a follower of its own), the ally's state and morale, its HUD
// entries and the jumps it repeats after its leader. The ped at the top of
// the chain, usually the player, is the master leader.
#include <cstdint>

#include "base/Vector.h"
#include "game/ai/PedFollow.h"
#include "game/world/References.h"

class CPed;

class PedAlly {
public:
    enum State : int32_t { kIdle = 0, kFollowing = 1, kWaiting = 2, kFighting = 3 };
    enum Morale : int32_t { kContent = 0, kMistreated = 1, kLeaving = 2 };

    // The radius of the tether on the master, of the wait at a climb, and
    // how long an ambient ally waits.
    static constexpr float kTetherRadius = 4.0f;
    static constexpr float kWaitTetherRadius = 20.0f;
    static constexpr float kReachRadius = 0.4f;
    static constexpr uint32_t kWaitMs = 30000;
    // Two hits from the master this far apart (ms, exclusive) make an
    // ambient ally leave.
    static constexpr uint32_t kRepeatHitMinMs = 500;
    static constexpr uint32_t kRepeatHitMaxMs = 10000;
    // The longest chain walked; a longer one (or a loop) ends there.
    static constexpr int kMaxChain = 16;

    explicit PedAlly(CPed* owner = nullptr) : m_pOwner(owner), m_PedFollow(owner) {}
    ~PedAlly() = default;
    PedAlly(const PedAlly&) = delete;
    PedAlly& operator=(const PedAlly&) = delete;

    // Chain queries.
    bool IsAlly(const CPed* ped) const;
    // The top of the leader chain; null without a leader.
    CPed* GetAllyMasterLeader() const;
    bool IsAllyOfPlayer() const;
    bool IsMyAllyFollower(const CPed* ped) const;
    bool IsAllyLeader() const { return m_pAllyFollower != nullptr; }
    bool IsAllyFollower() const { return m_pAllyLeader != nullptr; }

    // Recruiting and dismissing.
    bool CanRecruitAlly(const CPed* ped, bool forced) const;
    bool RecruitAlly(CPed* ped, bool forced);
    bool DismissAlly(CPed* ped);
    void DismissAllAllies();
    void DismissSelf();
    // The ped let go of a chain: HUD entries gone, following again by
    // default, sprinting and bumping as a free ped, no tether.
    static void Clear(CPed* ped);
    void OnAllyMissionCritical();

    // Morale.
    void OnAllyDamage(CPed* attacker);
    void UpdateAllyMorale(CPed* attacker);

    // The formation place beside the master; false when there is none.
    bool GetAllyFormationPos(CVector& out) const;
    void AddAllyHUD(CPed* follower);
    static void ClearAllyHUD(CPed* ped);

    void Init();
    void Reset();
    void Cleanup();
    void Update();

    CPed* m_pOwner;
    RefPtr<CPed> m_pAllyLeader;
    RefPtr<CPed> m_pAllyFollower;
    bool m_bFollowerForced = false;
    uint32_t m_nWaitDeadline = 0;
    bool m_bFlag1 = true;
    bool m_bJumpFollowing = true;
    uint32_t m_nLastLeaderDamageTime = 0;
    uint32_t m_nLastMoraleTime = 0;
    int32_t m_nHealthBarSlot = -1;
    int32_t m_nBlip = -1;
    int32_t m_nAllyState = kFollowing;
    int32_t m_nAllyMorale = kContent;
    // Set by the ally tracks and scripts: the ally joins its chain's fights.
    uint8_t m_nAutoEngage = 0;
    // Set by scripts; how the ally behaves is the ally tracks' to read.
    int32_t m_nAllyBehaviour = 1;
    PedFollow m_PedFollow;

private:
    void UpdateState(CPed* master);
};
