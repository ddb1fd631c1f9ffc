#pragma once
// The computer's dodgeball players. The tracks never throw or animate by
// themselves: they steer the owner and post action requests on its
// intention, which the owner's own tree turns into throws, jumps, dodges,
// catches, passes and switches. The lead plays its team's active lead;
// support, goto, idle, catch and face keep team mates busy around it; the
// sideline tracks play those who are out.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CDodgeballGame;
class CPed;
class DodgeballAIButes;
class DodgeballAIRampButes;

#define MF_DODGEBALL_AI_STATICS(bytes)             \
    static constexpr uint32_t kStoredSize = bytes; \
    static ActionTreeName m_MembersClassName;      \
    static const StoredLayout s_StoredLayout

class DodgeballBaseAITrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 1, m_nUnused = 0; }
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override { return true; }

    int32_t m_nUnused = 0;                            // 24
    ActionContext* m_pContext = nullptr;              // run time from here on
    const DodgeballAIButes* m_pButes = nullptr;       // the owner's personality
    const DodgeballAIRampButes* m_pRamp = nullptr;    // the owner's difficulty
    int32_t m_nIndex = -1;                            // the owner's game index
    MF_DODGEBALL_AI_STATICS(44);

    // Requests posted by the AI; every one is a one-shot.
    static void Request(CPed* ped, ActionIntention::ActionRequest request);
    // The ped's movement strength (0 stops stick steering).
    static void SetStrength(CPed* ped, float strength);
    // The weighted draw: the first value whose running share of the total
    // reaches a uniform draw; `none` when none does.
    static int WeightedDraw(const float* weights, int count, int first, int none);

protected:
    CPed* Owner() const;
    CDodgeballGame* Game() const;
    // The personality record, or its defaults when the owner has none.
    const DodgeballAIButes& Butes() const;
    CPed* GetEnemy() const;
    // Steers for the point at a speed that eases in over the last 3 units.
    bool UpdateMoveOrFace(const CVector& target, float radius) const;
    bool UpdateMoveOrFace(const CVector& target, float radius, float speedPerUnit) const;
    // The owner's court coordinate across the width.
    float CourtU() const;
    // Game time in milliseconds.
    static uint32_t Now();
    // The owner's pace: stat 20 / 100 times the time since start.
    int Elapsed(uint32_t start) const;
};

class DodgeballLeadAITrack : public DodgeballBaseAITrack {
public:
    enum State { Attack = 0, Defend = 2, PullBack = 3, Decide = 4 };
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    bool End() override;

    int32_t m_nAction = 0;
    int32_t m_nStrategy = 0;
    int32_t m_nState = Decide;
    uint32_t m_nActionStart = 0;
    CVector m_vRetreat;
    uint32_t m_nLastStep = 0;
    uint32_t m_nDodgeTimer = 0;
    uint32_t m_nPassTimer = 0;  // shared by the pass and the switch
    MF_DODGEBALL_AI_STATICS(88);

    int PickAttackStrategy() const;
    int PickDefenseStrategy() const;
    int PickDefenseAction() const { return m_nStrategy == 13 ? 0 : m_nStrategy; }
    bool DecisionToRandomPass();
    bool DecisionToRandomSwitchPlayer();
    bool DecisionToRandomDodge();
    bool DecisionToAttack() const;
    bool DecisionPulledBackEnough() const;
    CVector CalcDefensePosition(float v, bool pullBack) const;
    // Arms a zero timer (no decision) or fires an armed one past due.
    static bool RandomTimer(uint32_t& timer, int interval);

private:
    void ChooseAction(int action);
    void UpdateMoveToDefenseLocation();
    void UpdateMoveAwayFromEnemy();
    void UpdateRunTowardsEnemy();
    void StepState(CPed* owner, bool myTurn, bool hasBall);
    void StepAction(CPed* owner, bool hasBall);
};

class DodgeballGetBallAITrack : public DodgeballBaseAITrack {
public:
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    bool End() override { return true; }
    MF_DODGEBALL_AI_STATICS(44);
};

class DodgeballSupportAITrack : public DodgeballBaseAITrack {
public:
    void Reset() { DodgeballBaseAITrack::Reset(), m_nUnused2 = 0; }
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    bool End() override { return true; }
    // Where team mate i stands in its lead's formation.
    static CVector GetIdealPedPos(int i);

    int32_t m_nUnused2 = 0;     // 44
    float m_fArrival = 0.75f;   // run time
    MF_DODGEBALL_AI_STATICS(52);
};

class DodgeballGotoAITrack : public DodgeballBaseAITrack {
public:
    void Reset() { DodgeballBaseAITrack::Reset(), m_nUnused2 = 1; }
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    bool End() override { return true; }
    int32_t m_nUnused2 = 1;     // 44
    float m_fArrival = 0.75f;   // run time
    MF_DODGEBALL_AI_STATICS(52);
};

class DodgeballIdleAITrack : public DodgeballBaseAITrack {
public:
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    MF_DODGEBALL_AI_STATICS(44);
};

class DodgeballCatchBallTrack : public DodgeballBaseAITrack {
public:
    void Reset();
    bool Update(float) override;
    int32_t m_bEndWhenDead = 0;       // 44
    float m_fDistance = 10.0f;        // 48
    float m_fAngle = 270.0f;          // 52, degrees
    float m_fSpeed = 0.01f;           // 56
    int32_t m_nSpeedOp = 5;           // 60
    MF_DODGEBALL_AI_STATICS(64);
};

class DodgeballFaceLeadTrack : public DodgeballBaseAITrack {
public:
    void Reset() { DodgeballBaseAITrack::Reset(), m_bEndWhenFacing = 0; }
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    int32_t m_bEndWhenFacing = 0;     // 44
    int32_t m_nLead = -1;             // run time
    MF_DODGEBALL_AI_STATICS(52);
};

class DodgeballSidelineAITrack : public DodgeballBaseAITrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    bool End() override { return true; }
    // Where out participant i stands, by its sideline slot.
    static CVector GetIdealPedPos(int i);
    // Keeps a sideline spot beyond the centre line, off the court and near it.
    static void FixupPos(int team, CVector& pos);

    float m_fMinArrival = 0.3f;       // 44
    float m_fMaxArrival = 1.0f;       // 48
    int32_t m_nUnused2 = 0;           // 52
    float m_fArrival = 0.3f;          // run time
    uint32_t m_nPassTimer = 0;        // run time
    MF_DODGEBALL_AI_STATICS(64);
};

class DodgeballSidelineLeadAITrack : public DodgeballBaseAITrack {
public:
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    bool End() override { return true; }
    int PickAttackStrategy() const;
    float m_fDrawn = 0.0f;            // run time
    int32_t m_nUnused2 = 0;           // run time
    int32_t m_nAction = 0;            // run time
    uint32_t m_nActionStart = 0;      // run time
    MF_DODGEBALL_AI_STATICS(64);
};

#undef MF_DODGEBALL_AI_STATICS
