#pragma once
// Moves a fighting ped around its target while a combat node plays: it
// joins a combat zone round the target, picks a spot at the zone's distance
// (further for a ranged weapon or a fearful ped), walks there, waits,
// repositions, and chases the target when it gets away or out of sight.
// Heavy decisions are taken one frame in eight, or right after a change of
// state; the other frames only steer.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

class CombatLocoTrack : public Track {
    AT_CLASS_ID(CombatLocoTrack, Track)
public:
    enum MoveTypeEnum : int32_t {
        kMoveNone = 0,
        kMoveHold = 2,
        kMoveToTargetHeight = 3,
        kMoveFaceHelper = 4,
        kMoveHelperToTarget = 5,
        kMoveHelperInFront = 6,
        kMoveRangedReposition = 7,
        kMoveMeleeSpot = 8,
        kMoveConstrained = 9,
        kMoveStayNear = 10,
        kMoveToTarget = 11,
        kMoveChase = 12,
    };
    enum StateEnum : int32_t { kFindPosition = 0, kPathing = 1, kWaiting = 2, kChasing = 3 };

    // The steering flags of the walk, and of the chase.
    static constexpr uint32_t kSteerFlags = 0x2241C;
    static constexpr uint32_t kChaseSteerFlags = 0x6241C;

    void Reset() {
        m_bKeepNodeAlive = 1;
        m_bAlwaysFightPlayer = 0;
        m_bHoldPosition = 0;
    }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    // The speed intentions by distance: towards a spot (full from 8 m),
    // and after the target (from the second zone boundary on).
    float GetIntentionFromDistanceToCombatPosition() const;
    float GetChaseIntentionFromDistance() const;
    // The spot test: inside the tether, a clear line of fire and, for a
    // melee ped, a clear walk from the target.
    bool IsCombatPositionGood(const CVector& spot);

    int32_t m_bAlwaysFightPlayer = 0;  // 24
    int32_t m_bHoldPosition = 0;       // 28
    ActionContext* m_pContext = nullptr;  // 32, run time from here
    CPed* m_pOwner = nullptr;             // 36
    MoveTypeEnum m_eMoveType = kMoveNone;  // 40
    StateEnum m_eState = kFindPosition;    // 44
    CVector m_vecCombatPosition;           // 48
    CVector m_vecCombatOffset;             // 64; combat position - target position
    uint32_t m_nPathingMs = 0;             // 80
    uint32_t m_nWaitingMs = 0;             // 84
    uint32_t m_nOutOfSightMs = 0;          // 88
    uint32_t m_nBadSpotMs = 0;             // 92; ranged only
    bool m_bOwnSpotGood = false;           // 96; ranged only
    CPed* m_pTarget = nullptr;             // 104; refreshed every update
    CVector m_vecTargetPosition;           // 108
    float m_fMinDistance = 0.0f;           // 124
    float m_fMaxDistance = 0.0f;           // 128
    float m_fEmotionMargin = 0.0f;         // 132
    bool m_bDecisionFrame = true;          // 136
    bool m_bForceDecision = false;         // 137
    bool m_bRanged = false;                // 138
    float m_fRangedDistance = 0.0f;        // 140

    static constexpr uint32_t kStoredSize = 144;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    bool UpdateTarget();
    bool UpdateCombatZone();
    void UpdateStatus();
    void UpdateCombatPosition();
    void GlobalStateUpdate();
    void FindNewCombatPosition();
    void PathToCombatPosition();
    void WaitAtCombatPosition();
    void ChaseTarget();
    bool ConstrainCombatDistance();
    CVector FindChasePosition() const;
    bool CheckAndSetCombatPositionFromTargetOffset(const CVector& offset, MoveTypeEnum type);
    void SetCombatPosition(const CVector& spot, MoveTypeEnum type);
    void SetStateWaitingAtCombatPosition();
    void SetStatePathingToCombatPosition();
    void SetStateChaseAfterTarget();
    void Replan();
    void MoveToCombatPosition();
    // A clear walk from where the target stands to the point.
    bool ClearLineFromTarget(const CVector& point) const;
};
