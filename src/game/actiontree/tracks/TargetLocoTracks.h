#pragma once
// Movement relative to another entity while a node plays: pursue or chase
// the target, keep a distance from it, guard a guarded ped against it, stay
// with the tether (the ally leader, a formation slot or a point), wait at a
// spot with a clear shot at a target on another level, and circle the
// target. Each turns the situation into a goal, a speed and an arrival
// radius for the steering, and sets the strafe flag and the facing.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/world/References.h"

class CPed;

class PursuitLocoTrack : public Track {
    AT_CLASS_ID(PursuitLocoTrack, Track)
public:
    static constexpr uint32_t kSteerFlags = 0x2001C;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    int32_t m_bPursuePlayer = 0;          // 24
    float m_fSpeed = 1.1f;                // 28
    float m_fArrivalRadius = 0.6f;        // 32
    ActionContext* m_pContext = nullptr;  // 36
    RefPtr<CPed> m_pTarget;               // 40
    uint32_t m_nStartTime = 0;            // 72: game ms

    static constexpr uint32_t kStoredSize = 76;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class ChaseLocoTrack : public Track {
    AT_CLASS_ID(ChaseLocoTrack, Track)
public:
    static constexpr float kChaseSpeed = 1.5f;
    static constexpr float kChaseSpeedFactor = 0.01f;
    static constexpr float kChaseMaxSpeed = 3.0f;
    static constexpr float kChaseTolerance = 0.8f;
    static constexpr uint32_t kSteerFlags = 0x1C;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    float m_fNearStopDistance = 1.0f;     // 24: while near
    float m_fStopDistance = 1.0f;         // 28
    int32_t m_bStrafeWhileStill = 1;      // 32
    ActionContext* m_pContext = nullptr;  // 36
    bool m_bNear = false;                 // 40
    bool m_bLastMoving = false;           // 41

    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class KeepDistanceLocoTrack : public Track {
    AT_CLASS_ID(KeepDistanceLocoTrack, Track)
public:
    static constexpr float kFar = 5.0f;
    static constexpr float kFarForAKiss = 2.6f;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    // Stored but unread: the kept distance comes from the constants above.
    float m_fUnusedNear = 3.0f;           // 24
    float m_fUnusedFar = 6.0f;            // 28
    ActionContext* m_pContext = nullptr;  // 32
    bool m_bLastMoving = false;           // 36

    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class GuardLocoTrack : public Track {
    AT_CLASS_ID(GuardLocoTrack, Track)
public:
    static constexpr uint32_t kSteerFlags = 0x11C;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    float m_fInnerRadius = 1.0f;          // 24
    float m_fLeashRadius = 7.0f;          // 28
    float m_fMargin = 0.6f;               // 32
    float m_fArrivalDistance = 1.0f;      // 36
    float m_fPathRadius = 0.15f;          // 40
    float m_fSpeedScale = 1.25f;          // 44
    ActionContext* m_pContext = nullptr;  // 48
    bool m_bLastMoving = false;           // 52
    bool m_bArrived = false;              // 53

    static constexpr uint32_t kStoredSize = 56;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class TetherLocoTrack : public Track {
    AT_CLASS_ID(TetherLocoTrack, Track)
public:
    static constexpr int kNumSamples = 30;
    static constexpr float kMaxSpeed = 1.5f;
    static constexpr uint32_t kSteerFlags = 0x14;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    int32_t m_bGoForTarget = 1;           // 24
    float m_fOffsetX = 0.0f;              // 28
    float m_fOffsetY = 0.0f;              // 32
    float m_fRadius = -1.0f;              // 36: negative keeps the tether's own
    float m_fArrivalRadius = 1.0f;        // 40
    int32_t m_bFaceWhenStill = 1;         // 44
    int32_t m_bCopyLeaderFacing = 0;      // 48
    int32_t m_bNoSmoothing = 0;           // 52
    int32_t m_bBoost = 0;                 // 56
    float m_fBoostFactor = 0.05f;         // 60
    float m_fBoostMinDistance = 1.0f;     // 64
    int32_t m_bMoveOnlyInside = 0;        // 68
    ActionContext* m_pContext = nullptr;  // 72
    bool m_bMoving = false;               // 76
    float m_afSamples[kNumSamples] = {};  // 80
    int32_t m_nNextSample = 0;            // 200
    CVector m_vecPrevGoal;                // 204
    float m_fSavedRadius = 0.0f;          // 220
    // Whether Begin replaced the tether's radius, so End gives back only
    // what it took.
    bool m_bRadiusSaved = false;

    static constexpr uint32_t kStoredSize = 224;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    float SmoothedSpeed(float speed, const CPed* tetherPed);
    void Face(CPed& owner, CEntity* target, CPed* tetherPed);
};

class WaitForTargetLocoTrack : public Track {
    AT_CLASS_ID(WaitForTargetLocoTrack, Track)
public:
    static constexpr int kRings = 4;
    // Just below 3/4 pi: the last ring's candidates never pass.
    static constexpr float kMaxBearingChange = 2.356f;

    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    bool UpdateTarget();
    bool IsValidPos(const CVector& spot, bool testSight) const;

    ActionContext* m_pContext = nullptr;  // 24
    RefPtr<CPed> m_pOwner;                // 28
    RefPtr<CPed> m_pTarget;               // 32
    CVector m_vecTargetPos;               // 36
    bool m_bSpotFound = false;            // 52
    CVector m_vecSpot;                    // 56
    float m_fSearchDistance = 0.0f;       // 72
    float m_fSearchStep = 1.0f;           // 76

    static constexpr uint32_t kStoredSize = 80;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    // False when this update ends here (a random candidate failed).
    bool SearchForSpot(CPed& owner);
};

class CircleAroundTargetLocoTrack : public Track {
    AT_CLASS_ID(CircleAroundTargetLocoTrack, Track)
public:
    static constexpr float kStepAngle = 0.35f;
    // One full turn: past it every direction was blocked.
    static constexpr int kMaxTurns = 18;
    static constexpr uint32_t kSteerFlags = 0x18;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    float m_fRadius = 5.0f;               // 24
    float m_fSpeed = 1.5f;                // 28
    int32_t m_bPositive = 1;              // 32
    ActionContext* m_pContext = nullptr;  // 36

    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
