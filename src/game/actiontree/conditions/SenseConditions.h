#pragma once
// The conditions of what an AI ped senses: sight of the player, of its
// target and of its attacker, hearing, the current stimulus (its kind, age,
// priority and parties), pursuing authorities, factions close by and who
// spots the ped. Several record what they found on the ped: the evaluated
// ped, the target, the remembered entity, the heard position or the sight
// timer. All answer false without a ped, except IsPlayerNearby, which
// measures from the prop instead.
#include <cstdint>

#include "game/actiontree/conditions/ConditionStatics.h"

class CPed;

AT_BARE_CONDITION(ConditionIsIgnoreTruants);
AT_BARE_CONDITION(ConditionHasLineOfSightToPlayer);
AT_BARE_CONDITION(ConditionIsStealthMissionChar);
AT_BARE_CONDITION(ConditionIsInFactionWithStimulusObject);
AT_BARE_CONDITION(ConditionIsStimulusObject);
AT_BARE_CONDITION(ConditionTargetStimulusEntityObject);
AT_BARE_CONDITION(ConditionTargetStimulusEntitySubject);
AT_BARE_CONDITION(ConditionTargetStimulusObject);
AT_BARE_CONDITION(ConditionTargetStimulusSubject);
AT_BARE_CONDITION(ConditionSenseTargetNow);
AT_BARE_CONDITION(ConditionSenseAttacker);
AT_BARE_CONDITION(ConditionSensePlayer);

// "NumAuthorityInPursuit": authorities whose target is the ped, counted.
class ConditionNumAuthorityInPursuit : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_nCount = 3; m_nOperator = 5; }
    int32_t m_nCount = 0;     // 4
    int32_t m_nOperator = 0;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "IsStimulusPriority": the current stimulus's priority.
class ConditionIsStimulusPriority : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_nPriority = 0; m_nOperator = 5; }
    int32_t m_nPriority = 0;  // 4
    int32_t m_nOperator = 0;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "StealthBehavior": the behaviour a script set on the ped.
class ConditionStealthBehavior : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_nBehaviour = 0; }
    int32_t m_nBehaviour = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "IsPlayerNearby": within the radius of the player (3D).
class ConditionIsPlayerNearby : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_fRadius = 30.0f; }
    float m_fRadius = 0.0f;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "HearPlayerFootsteps": the player's steps carry to the ped.
class ConditionHearPlayerFootsteps : public Condition {
public:
    bool Match(ActionContext* context) override;
    int32_t m_nUnused = 0;  // 4, stored but not read
    AT_CONDITION_STATICS_DECL;
};

// "Spotted": some watcher of the stored kind sees the ped.
class ConditionSpotted : public Condition {
public:
    // Watcher kinds: 0 anyone, 1 stealth-mission peds, 2 the player,
    // 3 authorities, 4 schoolgirls, 5 other factions, 6 the ped's own,
    // 7 those fighting the ped, 8 stealth-mission peds on the look-out.
    using WatcherTypeEnum = int32_t;
    bool Match(ActionContext* context) override;
    // Also the script commands' test.
    static bool IsSpotted(CPed* ped, WatcherTypeEnum type);
    WatcherTypeEnum m_nWatcherType = 0;  // 4, no defaults of its own
    AT_CONDITION_STATICS_DECL;
};

// "WantToBeStealthy": a stealth-mission ped close by (ground plane).
class ConditionWantToBeStealthy : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_fRadius = 0.0f; }
    float m_fRadius = 0.0f;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "FactionNear": the nearest ped of the ped's own type lies within the
// radius (ground plane).
class ConditionFactionNear : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_fRadius = 0.0f; }
    float m_fRadius = 0.0f;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "FactionScan": the pool searched for a ped of the wanted attitude, which
// becomes the target.
class ConditionFactionScan : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_nAttitude = 2;
        m_nOperator = 0;
        m_bMustSee = 1;
        m_bPlayers = 1;
        m_bPlayersAllies = 1;
        m_bSkipAttackRightsTaken = 0;
    }
    int32_t m_nAttitude = 0;               // 4
    int32_t m_nOperator = 0;               // 8
    int32_t m_bMustSee = 0;                // 12
    int32_t m_bPlayers = 0;                // 16
    int32_t m_bPlayersAllies = 0;          // 20
    int32_t m_bSkipAttackRightsTaken = 0;  // 24
    AT_CONDITION_STATICS_DECL;

private:
    CPed* Scan(CPed* ped, bool firstPass) const;
};

// "StimulusRepeated": the current stimulus came at least that often.
class ConditionStimulusRepeated : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_nCount = 1; }
    int32_t m_nCount = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "HasNewAudibleStimulus": a new stimulus loud enough; the ped heard where.
class ConditionHasNewAudibleStimulus : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_nThreshold = 200; }
    int32_t m_nThreshold = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "Stimulus": the current stimulus is of the kind, live, and old enough
// (the delay plus the ped's share of the stagger).
class ConditionStimulus : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_nKind = 87; m_fDelay = 0.0f; m_fStagger = 0.0f; }
    int32_t m_nKind = 0;     // 4
    float m_fDelay = 0.0f;   // 8, seconds
    float m_fStagger = 0.0f; // 12, seconds
    AT_CONDITION_STATICS_DECL;
};

// "SensePlayerDuration": the player seen without a break for that long.
class ConditionSensePlayerDuration : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_fSeconds = 0.0f; }
    float m_fSeconds = 0.0f;  // 4
    AT_CONDITION_STATICS_DECL;
};
