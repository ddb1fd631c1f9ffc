#pragma once
// Tracks of a non-player fighter that drive it through its action requests,
// as a pad would: stepping aside, holding a block, a scripted melee attacker
// that punches, blocks light attacks and dodges heavy ones, a shooter that
// charges and releases its weapon in bursts, and dodging projectiles and
// grenades.
#include <cstdint>

#include "base/TimeTracker.h"
#include "base/Vector.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/CombatTargetTracks.h"

// One jump away from the target: sideways, or straight back.
class EvadeTrack : public CombatTrackBase {
    AT_CLASS_ID(EvadeTrack, CombatTrackBase)
public:
    static constexpr int32_t kRight = 0;
    static constexpr int32_t kBack = 2;

    void Reset();
    bool Update(float dt) override;
    int32_t m_Direction = kRight;  // 24: any other value than 0 and 2 is left
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Holds the block request while the node plays and lets it go when it ends.
class BlockTrack : public CombatTrackBase {
    AT_CLASS_ID(BlockTrack, CombatTrackBase)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    int32_t m_bDoNotBlock = 0;     // 24
    float m_fMaxBlockSeconds = 0;  // 28
    // Drawn below the maximum and run down while the target is not
    // light-attacking; nothing acts on it, the block lasts the node.
    int32_t m_nCountdownMs = 0;
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// A melee fighter: taunts out of reach, blocks a light-attack flurry,
// dodges a heavy attack, and attacks when its gap has passed.
class AttackTrack : public CombatTrackBase {
    AT_CLASS_ID(AttackTrack, CombatTrackBase)
public:
    // The block counter restarts here (one time in four), and blocks from
    // kBlockFrom on.
    static constexpr int32_t kBlockResetThreshold = 130;
    static constexpr int32_t kBlockFrom = 10;
    static constexpr int32_t kAttackAtOnce = -1;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override { return true; }
    float m_fGapScale = 0.5f;          // 24
    float m_fAttackDistance = 1.25f;   // 28
    int32_t m_nUnused = 0;             // 32
    int32_t m_nBaseGapMs = 4000;       // 36
    CPed* m_pTarget = nullptr;
    bool m_bOutOfRange = true;
    uint32_t m_nLastDodgeMs = 0;
    int32_t m_nNextAttackMs = 0;  // 0 none, kAttackAtOnce
    int32_t m_nBlockCounter = 99;
    static constexpr uint32_t kStoredSize = 64;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    // Steps 5 and 6 of an update, while the target attacks.
    void AnswerLightAttack(CPed& owner, CPed& target, ActionIntention& intention, float r);
    void AnswerHeavyAttack(ActionIntention& intention, const CVector& towards, float d, float r);
};

// A shooter's bursts: after a delay it charges the fire request, releases
// it when the charge time has passed or the target is in its attack cone,
// and waits the gap before the next of its shots.
class RangedWeaponFireTrack : public CombatTrackBase {
    AT_CLASS_ID(RangedWeaponFireTrack, CombatTrackBase)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    float m_fInitialDelay = 0.0f;   // 24
    float m_fChargeTime = 0.0f;     // 28
    int32_t m_nShots = 1;           // 32
    float m_fGap = 0.0f;            // 36
    int32_t m_bRandomDelay = 0;     // 40
    int32_t m_bRandomCharge = 0;    // 44
    int32_t m_bRandomGap = 0;       // 48
    int32_t m_Request = ActionIntention::WEAPON;  // 52
    uint32_t m_nNextTimeMs = 0;
    bool m_bCharging = false;
    bool m_bReleased = false;
    bool m_bSavedStationary = false;
    int32_t m_nShotsLeft = 0;
    static constexpr uint32_t kStoredSize = 72;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    // Now plus the seconds, scaled by a random fraction when asked.
    static uint32_t After(float seconds, bool random);
    void Post(ActionIntention::ActionRequestState::ActivationState activation);
};

// Side-steps out of the line of a projectile that would pass close by, or
// stands (crouched when asked) while one threatens.
class EvadeProjectileTrack : public CombatTrackBase {
    AT_CLASS_ID(EvadeProjectileTrack, CombatTrackBase)
public:
    // The kept hit point lies this close (flat) for a side-step.
    static constexpr float kSideStepRange = 3.0f;

    void Reset();
    bool Update(float dt) override;
    bool End() override;
    int32_t m_bCrouch = 1;  // 24
    bool m_bSeen = false;
    CVector m_vecPosition;
    CVector m_vecDirection;
    CVector m_vecHitPoint;
    TimeTracker m_EvadeTimer;
    static constexpr uint32_t kStoredSize = 104;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Runs from a grenade seen on the first update, or crouches when it cannot.
class EvadeGrenadeTrack : public CombatTrackBase {
    AT_CLASS_ID(EvadeGrenadeTrack, CombatTrackBase)
public:
    // The steering flags and speeds of the run.
    static constexpr uint32_t kFleeFlags = 0x14;
    static constexpr float kFleeSpeed = 1.5f;
    static constexpr float kFleeRadius = 1.0f;
    static constexpr float kFleeDistance = 20.0f;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    int32_t m_bCrouch = 1;  // 24
    bool m_bSeen = false;
    CVector m_vecPosition;
    float m_fDistance = 0.0f;
    bool m_bFirstUpdate = true;
    TimeTracker m_EvadeTimer;
    float m_fExtraDistance = 0.0f;
    static constexpr uint32_t kStoredSize = 76;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
