/*
 * Each class is one yes-or-no test: its fields hold the parameters and Match answers for the
 * context it is given. Reset loads usable defaults, while the member initialisers only zero the
 * fields, so an object that has not been through Reset behaves differently from one that has. The
 * ball location test takes its rectangle and its Reset from the participant one and replaces only
 * Match.
 */
#pragma once
// The conditions the match's trees test: participant and game flags, where
// a participant or the ball is on the court, the ball's state and count, the
// message and its age, distances and who goes for a loose ball. All read the
// one game, g_pDodgeballGame, and answer false without it.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

// Declares two statics per class, each needing a definition of its own elsewhere. The last line
// has no semicolon because the place of use supplies it. The derived ball location class repeats
// the macro so that it does not share its base's pair.
#define MF_DODGEBALL_CONDITION_STATICS      \
    static ActionTreeName m_MembersClassName; \
    static const StoredLayout s_StoredLayout

class DodgeballBallCountCond : public Condition {
public:
    void Reset() { m_nCount = 1, m_nOp = 3; }
    bool Match(ActionContext* context) override;
    int32_t m_nCount = 0;  // 4
    int32_t m_nOp = 0;     // 8
    MF_DODGEBALL_CONDITION_STATICS;
};

class DodgeballCanPathToCond : public Condition {
public:
    void Reset() { m_nUnused = 0; }
    bool Match(ActionContext* context) override;
    int32_t m_nUnused = 0;  // 4
    MF_DODGEBALL_CONDITION_STATICS;
};

class DodgeballAttackTimeCond : public Condition {
public:
    void Reset() { m_fMilliseconds = 0.5f, m_nOp = 4; }
    bool Match(ActionContext* context) override;
    float m_fMilliseconds = 0.0f;  // 4
    int32_t m_nOp = 0;             // 8
    MF_DODGEBALL_CONDITION_STATICS;
};

class DodgeballCanPickupCond : public Condition {
public:
    // Only a negative distance lifts the limit, so the zero of a fresh object is a limit of zero
    // and not "any distance".
    void Reset() { m_fDistance = 5.0f; }
    bool Match(ActionContext* context) override;
    float m_fDistance = 0.0f;  // 4; negative: any distance
    MF_DODGEBALL_CONDITION_STATICS;
};

class DodgeballPlayersInCond : public Condition {
public:
    // The default count of 4 equals kDodgeballTeamSize, and team 0 covers participants 0 to 3.
    void Reset() { m_nCount = 4, m_nTeam = 0, m_nOp = 5; }
    bool Match(ActionContext* context) override;
    int32_t m_nCount = 0;  // 4
    int32_t m_nTeam = 0;   // 8
    int32_t m_nOp = 0;     // 12
    MF_DODGEBALL_CONDITION_STATICS;
};

class DodgeballAttackerDistCond : public Condition {
public:
    void Reset() { m_fDistance = 2.0f, m_nOp = 5; }
    bool Match(ActionContext* context) override;
    float m_fDistance = 0.0f;  // 4
    int32_t m_nOp = 0;         // 8
    MF_DODGEBALL_CONDITION_STATICS;
};

class DodgeballBallMessageCond : public Condition {
public:
    void Reset() { m_Message.SetString(nullptr); }
    bool Match(ActionContext* context) override;
    ActionTreeString m_Message;  // 4
    MF_DODGEBALL_CONDITION_STATICS;
};

// A rectangle in court coordinates and whether the owner should be in it.
class DodgeballPedLocationCond : public Condition {
public:
    // In court coordinates the edges lie at -0.5 and 0.5 both ways, so the default rectangle is
    // exactly the whole court.
    void Reset() { m_fMinU = -0.5f, m_fMinV = -0.5f, m_fMaxU = 0.5f, m_fMaxV = 0.5f, m_bInside = 1, m_nUnused = 0; }
    bool Match(ActionContext* context) override;
    // These are fractions of the court, not world units. V falls towards the far end, so m_fMinV
    // bounds the far side and m_fMaxV the near one.
    float m_fMinU = 0.0f;    // 4
    float m_fMinV = 0.0f;    // 8
    float m_fMaxU = 0.0f;    // 12
    float m_fMaxV = 0.0f;    // 16
    int32_t m_bInside = 0;   // 20
    int32_t m_nUnused = 0;   // 24
    MF_DODGEBALL_CONDITION_STATICS;
};

class DodgeballBallLocationCond : public DodgeballPedLocationCond {
public:
    bool Match(ActionContext* context) override;
    MF_DODGEBALL_CONDITION_STATICS;
};

class DodgeballGameOverCond : public Condition {
public:
    bool Match(ActionContext* context) override;
    MF_DODGEBALL_CONDITION_STATICS;
};

class DodgeballBallStateCond : public Condition {
public:
    // Nine values, 0 to 8, as many as s_DodgeballBallStateEnumStrings has names. They are kept in
    // a plain int32_t, so reordering them changes what a held number means.
    enum State { Resting, Moving, FirstTeam, SecondTeam, Bounced, Rolling, HitEnemy, MyTeam, EnemyTeam };
    void Reset() { m_nState = Resting, m_bExpected = 1; }
    bool Match(ActionContext* context) override;
    int32_t m_nState = 0;     // 4
    int32_t m_bExpected = 0;  // 8
    MF_DODGEBALL_CONDITION_STATICS;
};

class CDodgeballPedInAreaCond : public Condition {
public:
    enum Area { MySide, EnemySide, BothSides };
    void Reset() { m_nArea = MySide, m_bExpected = 1, m_nUnused = 0; }
    bool Match(ActionContext* context) override;
    int32_t m_nArea = 0;      // 4
    int32_t m_bExpected = 0;  // 8
    int32_t m_nUnused = 0;    // 12
    MF_DODGEBALL_CONDITION_STATICS;
};

class CDodgeballGameFlagCond : public Condition {
public:
    // Holds a bit's number, not a mask: 0 is DodgeballGameFlags::UseAIOpponent.
    void Reset() { m_nBit = 0, m_bExpected = 1; }
    bool Match(ActionContext* context) override;
    int32_t m_nBit = 0;       // 4
    int32_t m_bExpected = 0;  // 8
    MF_DODGEBALL_CONDITION_STATICS;
};

class CDodgeballPedFlagCond : public Condition {
public:
    // Here bit 0 is DodgeballFlags::InGame.
    void Reset() { m_nBit = 0, m_bExpected = 1; }
    bool Match(ActionContext* context) override;
    int32_t m_nBit = 0;       // 4
    int32_t m_bExpected = 0;  // 8
    MF_DODGEBALL_CONDITION_STATICS;
};

// The extern is needed because a const array at namespace scope is otherwise private to its source
// file. The sizes are part of the types, so the definitions must have the same counts.
extern const char* const s_DodgeballTargetEnumStrings[3];
extern const char* const s_DodgeballAreaEnumStrings[3];
extern const char* const s_DodgeballTurnEnumStrings[5];
extern const char* const s_DodgeballBallStateEnumStrings[9];
extern const char* const s_DodgeballPathDestStrings[5];
