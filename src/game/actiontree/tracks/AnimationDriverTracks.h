#pragma once
// Drivers: tracks that compute the node's parameter from the game state,
// for the parametric tracks to play: the ped's turn towards its intention,
// a struggle meter, a vehicle's steering and the grapple partner's value.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

// "AnimationDriverRotation": the time of a turning animation at which the
// ped has turned as far as its intention asks.
class AnimationDriverRotationTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override { return false; }

    int32_t m_bSnap = 0;                  // 24
    int32_t m_bSetAtBegin = 1;            // 28
    int32_t m_Layer = 0;                  // 32
    float m_fParamLow = 0.0f;             // 36
    float m_fParamHigh = 1.0f;            // 40
    float m_fTimeLow = 0.0f;              // 44
    float m_fTimeHigh = -1.0f;            // 48; negative: the animation's length
    float m_fRateScale = 1.0f;            // 52
    ActionContext* m_pContext = nullptr;  // 56, run time
    uint8_t m_bStarted = 0;               // 60

    static constexpr uint32_t kStoredSize = 64;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "AnimationDriverStruggle": a meter pushed up by an input and sinking
// without it.
class AnimationDriverStruggleTrack : public Track {
public:
    // Requests of the rotation and tagging inputs.
    static constexpr int kShake = 1;
    static constexpr int kRotateFirst = 45;  // ROTATE_L_CW
    static constexpr int kDraw = 49;
    static constexpr float cfShakeStruggleAdjust = 0.05f;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    float m_fEndA = 0.0f;                 // 24, the start unless 0x20
    float m_fEndB = 1.0f;                 // 28
    int32_t m_bUseStartValue = 0;         // 32
    float m_fStartValue = 0.0f;           // 36
    int32_t m_Input = 3;                  // 40, an action request
    float m_fGain = 0.2f;                 // 44
    float m_fIdleChange = -0.05f;         // 48
    float m_fMinSpeed = -0.8f;            // 52
    float m_fMaxSpeed = 1.0f;             // 56
    float m_fLowFloor = -0.1f;            // 60
    ActionContext* m_pContext = nullptr;  // 64, run time
    float m_fHigh = 1.0f;                 // 68
    float m_fLow = 0.0f;                  // 72
    float m_fSpeed = 0.0f;                // 76
    uint8_t m_bRotating = 0;              // 80
    float m_fAngle = 0.0f;                // 84
    float m_fPrevAngle = 0.0f;            // 88
    float m_fAngularVelocity = 0.0f;      // 92
    float m_fTimeRotating = 0.0f;         // 96
    float m_fRevolutions = 0.0f;          // 100
    float m_fAccumulatedAngle = 0.0f;     // 104

    static constexpr uint32_t kStoredSize = 108;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

    // The stick rotation step: stick (x, y) this update.
    void TrackRotation(float x, float y, float dt, bool havePed);

private:
    float InputChange(CPed* ped, float dt);
};

// "AnimationDriverSteer": the steering angle of the ped's vehicle.
class AnimationDriverSteerTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    float m_fParamLow = 0.0f;             // 24
    float m_fParamHigh = 1.0f;            // 28
    float m_fAngleLow = 0.0f;             // 32
    float m_fAngleHigh = 3.14159265f;     // 36
    ActionContext* m_pContext = nullptr;  // 40, run time

    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "AnimationDriverTargetSync": the grapple partner's parameter follows
// this one.
class AnimationDriverTargetSyncTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    ActionContext* m_pContext = nullptr;  // 24, run time

    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
