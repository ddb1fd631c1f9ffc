#pragma once
// The conditions fight trees follow a melee exchange with: whether the ped
// is in a fight, its attack phase, how long ago it attacked, blocked,
// evaded or was hit, where and by whom it was hit, what threatens it and
// whether its target holds out. Attacked, HitFlagClear and the three timers
// change state as they answer.
#include <cstdint>

#include "game/actiontree/conditions/ConditionLayouts.h"

class CPed;

MF_PLAIN_CONDITION(ConditionIsInFight);
MF_PLAIN_CONDITION(ConditionDetectProjectile);
MF_PLAIN_CONDITION(ConditionDetectGrenade);
MF_PLAIN_CONDITION(ConditionCheckTargetSemaphore);
MF_PLAIN_CONDITION(ConditionAttacksDisabled);
MF_PLAIN_CONDITION(ConditionHaveIAttacked);
MF_PLAIN_CONDITION(ConditionHitReactionEnd);
MF_PLAIN_CONDITION(ConditionCollisionStart);
MF_PLAIN_CONDITION(ConditionFightToken);
MF_PLAIN_CONDITION(ConditionIsHealthAtHumiliationLevel);
MF_PLAIN_CONDITION(ConditionIgnoreAttacks);
MF_PLAIN_CONDITION(ConditionIsTargetAttackRightsTaken);
MF_PLAIN_CONDITION(ConditionHitStunFinished);
MF_PLAIN_CONDITION(ConditionHitFlagClear);
MF_PLAIN_CONDITION(ConditionTargetColliding);
// Not registered: all adored peds of the nearby list are dead; and a role
// test that never holds.
MF_PLAIN_CONDITION(ConditionIsLastManStanding);
MF_PLAIN_CONDITION(ConditionAttackRoleTest);

// Living peds whose attack objective aims at the ped, compared.
class ConditionPedHasNumAttackers : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Count = 1, m_Op = 5; }
    int32_t m_Count = 1;  // 4
    int32_t m_Op = 5;     // 8
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The target's position a moment ahead is within the radius.
class ConditionRunningAttack : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fLookAhead = 1.0f, m_fRadius = 2.5f; }
    float m_fLookAhead = 1.0f;  // 4, seconds
    float m_fRadius = 2.5f;     // 8
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The ped's attack is in the phase, with at least the seconds left of it.
class ConditionAttackPhase : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Phase = 0, m_fSeconds = 0.0f; }
    int32_t m_Phase = 0;      // 4
    float m_fSeconds = 0.0f;  // 8
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "ProjectileThreat": a projectile flies straight at the ped.
class ConditionProjectile : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fUnused = 10.0f; }
    float m_fUnused = 10.0f;  // 4, not read
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class ConditionFightClass : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_FightClass = 0; }
    int32_t m_FightClass = 0;  // 4
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Never holds; its word is not read.
class ConditionAttackRole : public Condition {
public:
    bool Match(ActionContext*) override { return false; }
    void Reset() { m_Unused = 0; }
    int32_t m_Unused = 0;  // 4
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The evade, block and attack timers: the game time against the stamp
// plus the seconds; with restart set, a true answer stamps the time anew.
class ConditionTimerPlayTime : public Condition {
public:
    void Reset() { m_fSeconds = 0.0f, m_bRestart = 0, m_Op = 5; }
    float m_fSeconds = 0.0f;  // 4
    int32_t m_bRestart = 0;   // 8
    int32_t m_Op = 5;         // 12

protected:
    bool CompareWithStamp(uint32_t stamp) const;
    // The comparison with a stamp of the ped, restarted when asked.
    bool MatchPedStamp(ActionContext* context, uint32_t CPed::*stamp) const;
};

class ConditionEvadeTimerPlayTime : public ConditionTimerPlayTime {
public:
    bool Match(ActionContext*) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class ConditionBlockTimerPlayTime : public ConditionTimerPlayTime {
public:
    bool Match(ActionContext*) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// False before the first attack while the game is less than two seconds
// old.
class ConditionAttackTimerPlayTime : public ConditionTimerPlayTime {
public:
    static constexpr uint32_t kQuietStartMs = 2000;
    bool Match(ActionContext*) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The hit stun time, compared (operator 5 by default).
class ConditionHitStunTime : public ConditionValueCompare {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fValue = 0.0f, m_Op = 5; }
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class ConditionHitTime : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fSeconds = 0.0f, m_Op = 4, m_bPrevious = 0; }
    float m_fSeconds = 0.0f;  // 4
    int32_t m_Op = 4;         // 8
    int32_t m_bPrevious = 0;  // 12
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class ConditionFocusAttacked : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fSeconds = 0.0f; }
    float m_fSeconds = 0.0f;  // 4
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// A recent hit; a non-player ped then remembers its hitter.
class ConditionAttacked : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fSeconds = 0.0f; }
    float m_fSeconds = 0.0f;  // 4
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The health of the grapple target, else of the best target.
class ConditionTargetHealth : public ConditionValueCompare {
public:
    bool Match(ActionContext*) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "HitLocation": one bit of the hit flags.
class ConditionHitFlag : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_bThisFrame = 1, m_bNotFromGrapple = 0, m_Bit = 0; }
    int32_t m_bThisFrame = 1;       // 4
    int32_t m_bNotFromGrapple = 0;  // 8
    int32_t m_Bit = 0;              // 12
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class ConditionWallHitDirection : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Bit = 0; }
    int32_t m_Bit = 0;  // 4
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class ConditionHitByPed : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_bMounted = 0, m_bOnFoot = 0, m_Expected = 1; }
    int32_t m_bMounted = 0;  // 4
    int32_t m_bOnFoot = 0;   // 8
    int32_t m_Expected = 1;  // 12
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "ConditionFlag": the collision flag of the hit record.
class ConditionCollisionFlag : public Condition {
public:
    bool Match(ActionContext*) override;
    ActionTreeName m_Flag;  // 4
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class ConditionPedSphereHit : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Sphere = 1; }
    int32_t m_Sphere = 1;  // 4, from 1
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
