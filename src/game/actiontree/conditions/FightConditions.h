#pragma once
// The conditions fight trees follow a melee exchange with: whether the ped
// is in a fight, its attack phase, how long ago it attacked, blocked,
// evaded or was hit, where and by whom it was hit, what threatens it and
// whether its target holds out. Attacked, HitFlagClear and the three timers
// change state as they answer.
#include <cstdint>

#include "game/actiontree/conditions/ConditionStatics.h"

class CPed;

AT_BARE_CONDITION(ConditionIsInFight);
AT_BARE_CONDITION(ConditionDetectProjectile);
AT_BARE_CONDITION(ConditionDetectGrenade);
AT_BARE_CONDITION(ConditionCheckTargetSemaphore);
AT_BARE_CONDITION(ConditionAttacksDisabled);
AT_BARE_CONDITION(ConditionHaveIAttacked);
AT_BARE_CONDITION(ConditionHitReactionEnd);
AT_BARE_CONDITION(ConditionCollisionStart);
AT_BARE_CONDITION(ConditionFightToken);
AT_BARE_CONDITION(ConditionIsHealthAtHumiliationLevel);
AT_BARE_CONDITION(ConditionIgnoreAttacks);
AT_BARE_CONDITION(ConditionIsTargetAttackRightsTaken);
AT_BARE_CONDITION(ConditionHitStunFinished);
AT_BARE_CONDITION(ConditionHitFlagClear);
AT_BARE_CONDITION(ConditionTargetColliding);
// Not registered: all adored peds of the nearby list are dead; and a role
// test that never holds.
AT_BARE_CONDITION(ConditionIsLastManStanding);
AT_BARE_CONDITION(ConditionAttackRoleTest);

// Living peds whose attack objective aims at the ped, compared.
class ConditionPedHasNumAttackers : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Count = 1, m_Op = 5; }
    int32_t m_Count = 1;  // 4
    int32_t m_Op = 5;     // 8
    AT_CONDITION_STATICS_DECL;
};

// The target's position a moment ahead is within the radius.
class ConditionRunningAttack : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fLookAhead = 1.0f, m_fRadius = 2.5f; }
    float m_fLookAhead = 1.0f;  // 4, seconds
    float m_fRadius = 2.5f;     // 8
    AT_CONDITION_STATICS_DECL;
};

// The ped's attack is in the phase, with at least the seconds left of it.
class ConditionAttackPhase : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Phase = 0, m_fSeconds = 0.0f; }
    int32_t m_Phase = 0;      // 4
    float m_fSeconds = 0.0f;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "ProjectileThreat": a projectile flies straight at the ped.
class ConditionProjectile : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fUnused = 10.0f; }
    float m_fUnused = 10.0f;  // 4, not read
    AT_CONDITION_STATICS_DECL;
};

class ConditionFightClass : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_FightClass = 0; }
    int32_t m_FightClass = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// Never holds; its word is not read.
class ConditionAttackRole : public Condition {
public:
    bool Match(ActionContext*) override { return false; }
    void Reset() { m_Unused = 0; }
    int32_t m_Unused = 0;  // 4
    AT_CONDITION_STATICS_DECL;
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
    AT_CONDITION_STATICS_DECL;
};

class ConditionBlockTimerPlayTime : public ConditionTimerPlayTime {
public:
    bool Match(ActionContext*) override;
    AT_CONDITION_STATICS_DECL;
};

// False before the first attack while the game is less than two seconds
// old.
class ConditionAttackTimerPlayTime : public ConditionTimerPlayTime {
public:
    static constexpr uint32_t kQuietStartMs = 2000;
    bool Match(ActionContext*) override;
    AT_CONDITION_STATICS_DECL;
};

// The hit stun time, compared (operator 5 by default).
class ConditionHitStunTime : public ConditionValueCompare {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fValue = 0.0f, m_Op = 5; }
    AT_CONDITION_STATICS_DECL;
};

class ConditionHitTime : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fSeconds = 0.0f, m_Op = 4, m_bPrevious = 0; }
    float m_fSeconds = 0.0f;  // 4
    int32_t m_Op = 4;         // 8
    int32_t m_bPrevious = 0;  // 12
    AT_CONDITION_STATICS_DECL;
};

class ConditionFocusAttacked : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fSeconds = 0.0f; }
    float m_fSeconds = 0.0f;  // 4
    AT_CONDITION_STATICS_DECL;
};

// A recent hit; a non-player ped then remembers its hitter.
class ConditionAttacked : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fSeconds = 0.0f; }
    float m_fSeconds = 0.0f;  // 4
    AT_CONDITION_STATICS_DECL;
};

// The health of the grapple target, else of the best target.
class ConditionTargetHealth : public ConditionValueCompare {
public:
    bool Match(ActionContext*) override;
    AT_CONDITION_STATICS_DECL;
};

// "HitLocation": one bit of the hit flags.
class ConditionHitFlag : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_bThisFrame = 1, m_bNotFromGrapple = 0, m_Bit = 0; }
    int32_t m_bThisFrame = 1;       // 4
    int32_t m_bNotFromGrapple = 0;  // 8
    int32_t m_Bit = 0;              // 12
    AT_CONDITION_STATICS_DECL;
};

class ConditionWallHitDirection : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Bit = 0; }
    int32_t m_Bit = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

class ConditionHitByPed : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_bMounted = 0, m_bOnFoot = 0, m_Expected = 1; }
    int32_t m_bMounted = 0;  // 4
    int32_t m_bOnFoot = 0;   // 8
    int32_t m_Expected = 1;  // 12
    AT_CONDITION_STATICS_DECL;
};

// "ConditionFlag": the collision flag of the hit record.
class ConditionCollisionFlag : public Condition {
public:
    bool Match(ActionContext*) override;
    ActionTreeName m_Flag;  // 4
    AT_CONDITION_STATICS_DECL;
};

class ConditionPedSphereHit : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Sphere = 1; }
    int32_t m_Sphere = 1;  // 4, from 1
    AT_CONDITION_STATICS_DECL;
};
