#pragma once
// Tracks that shape a ped's locomotion around the locomotion track: speed
// damping ("LocomotionRetard"), floating ("LocomotionLiquid"), a cycle-time
// request ("LocomotionCycle"), sliding down slopes ("LocomotionSlide"),
// jumps ("LocomotionJump") and the skateboard stance switch
// ("AllowSwitchGoofyFoot"). Each acts on the context's ped and does nothing
// without one.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

class LocomotionRetardTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override { return true; }

    float m_fFactor = 0.5f;                // 24
    int32_t m_bScaleCycleSpeed = 1;        // 28
    int32_t m_bScaleIntentionSpeed = 0;    // 32
    ActionContext* m_pContext = nullptr;   // 36, run time

    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class LocomotionLiquidTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override { return true; }
    // The vertical acceleration (per game step) at a depth below the
    // liquid's surface (negative above it) and a vertical speed.
    float Acceleration(float gravity, float depth, float verticalSpeed) const;

    float m_fMaxDepth = 1.4f;              // 24
    float m_fUnused = 1.0f;                // 28
    float m_fDepthScale = 1.2f;            // 32
    float m_fDamping = 0.0f;               // 36
    ActionContext* m_pContext = nullptr;   // 40, run time

    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class LocomotionCycleTrack : public Track {
public:
    void Reset();
    // Asks the motion track for a cycle time.
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override { return true; }

    float m_fCycleTime = 0.0f;             // 24
    ActionContext* m_pContext = nullptr;   // 28, run time

    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class LocomotionSlideTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    // False on level ground or a slope of normal z 0.98 and flatter.
    bool Update(float dt) override;
    bool End() override { return true; }

    float m_fSlideSpeed = 8.0f;            // 24, per unit of slope
    float m_fMaxSlideSpeed = 20.0f;        // 28
    ActionContext* m_pContext = nullptr;   // 32, run time

    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class LocomotionJumpTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    float m_fHeight = 1.0f;                // 24
    float m_fDistance = 2.0f;              // 28
    float m_fAirSpeedTarget = 0.0f;        // 32, over the whole jump
    float m_fAirControl = 0.0f;            // 36
    float m_fAirTurnRate = 0.0f;           // 40; physics jump: spin force
    int32_t m_bPhysics = 0;                // 44
    ActionContext* m_pContext = nullptr;   // 48, run time
    bool m_bFirstUpdateDone = false;       // 52, run time
    float m_fSavedGravity = 0.0f;          // 56, run time
    float m_fAirSpeedPerStep = 0.0f;       // 60, run time
    CVector m_vecJumpVelocity;             // 64, run time
    float m_fFlightTime = 0.0f;            // 80, run time, game steps
    float m_fElapsed = 0.0f;               // 84, run time

    static constexpr uint32_t kStoredSize = 88;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    void UpdateFlight(CPed* ped, float dt);
    void UpdatePhysicsFlight(CPed* ped);
};

class AllowSwitchGoofyFootTrack : public Track {
public:
    void Reset() {}
    // Switches the stance to the direction the board rolls.
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override { return true; }

    ActionContext* m_pContext = nullptr;   // 24, run time

    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
