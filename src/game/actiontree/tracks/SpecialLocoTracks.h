#pragma once
// Movement for particular situations: the rat (wanders, runs for food, flees
// the player with a wiggling gait), the jump and ladder objectives, walking
// to a surface or a snow spot a condition found or to the pickup of a
// pickup objective, and a dash on a bike at a target.
#include <cstdint>

#include "base/TimeTracker.h"
#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

class RatLocoTrack : public Track {
    AT_CLASS_ID(RatLocoTrack, Track)
public:
    enum STATE : int32_t { kWander = 0, kFlee = 1, kGoForFood = 2, kPause = 3 };
    static constexpr float kFoodSearchRadius = 10.0f;
    static constexpr float kWiggleRate = 3.0f;
    static constexpr float kWiggleFactor = 0.5f;
    static constexpr uint32_t kSteerFlags = 0xC;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    bool UpdateStatus();
    void SetState(int32_t state);
    void UpdateState();
    bool ValidatePath(const CVector& from, const CVector& point) const;
    bool FindPickup();
    void ApplyWiggle();

    float m_fSpeed = 0.5f;          // 24
    float m_fUnused = 1.0f;         // 28
    float m_fFleeDistance = 2.0f;   // 32
    float m_fSafeDistance = 5.0f;   // 36
    ActionContext* m_pContext = nullptr;  // 40
    int32_t m_nState = kWander;     // 44
    TimeTracker m_StateTimer;       // 48
    bool m_bHasDestination = false;  // 60
    CVector m_vecDestination;       // 64
    CPed* m_pOwner = nullptr;       // 80
    CVector m_vecOwnerPos;          // 84
    CVector m_vecPlayerPos;         // 100
    float m_fWigglePhase = 0.0f;    // 116
    TimeTracker m_FoodCoolDown;     // 120

    static constexpr uint32_t kStoredSize = 132;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    // Drops a destination within 0.5 of the rat; steers for a kept one,
    // dropping it when the steering refuses.
    void SteerForDestination();
};

class JumpLocoTrack : public Track {
    AT_CLASS_ID(JumpLocoTrack, Track)
public:
    static constexpr int kMaxAttempts = 3;
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    // Lowers the never-offscreen count Begin raised.
    bool End() override;

    ActionContext* m_pContext = nullptr;  // 24
    int32_t m_nState = 0;                 // 28: 0 approach, 1 in the air, 2 to the landing
    int32_t m_nAttempts = 0;              // 32
    TimeTracker m_Timer;                  // 36
    bool m_bRaisedNeverOffscreen = false;

    static constexpr uint32_t kStoredSize = 48;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    bool Done(CPed* ped);
};

class SeekToSurfaceTrack : public Track {
    AT_CLASS_ID(SeekToSurfaceTrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    ActionContext* m_pContext = nullptr;  // 24

    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SeekToSnowTrack : public Track {
    AT_CLASS_ID(SeekToSnowTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    int32_t m_Request = 3;                // 24: posted when the spot cannot be reached ("ACTION")
    ActionContext* m_pContext = nullptr;  // 28
    TimeTracker m_Timer;                  // 32

    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SeekToPickupTrack : public Track {
    AT_CLASS_ID(SeekToPickupTrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    ActionContext* m_pContext = nullptr;  // 24

    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class OnBikeDashTrack : public Track {
    AT_CLASS_ID(OnBikeDashTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    float m_fSpeed = 2.0f;             // 24
    float m_fUnused = 8.0f;            // 28
    float m_fDashStart = 0.5f;         // 32
    float m_fDashEnd = 1.0f;           // 36
    ActionContext* m_pContext = nullptr;  // 40
    float m_fStartTime = 0.0f;         // 44: game ms

    static constexpr uint32_t kStoredSize = 48;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
