#pragma once
// How a ped's movement intention becomes movement ("Locomotion"). On foot
// the ped turns towards the wanted direction at a capped rate and the stick
// magnitude becomes a speed value that the ped's motion track plays as a
// gait; on the skateboard (mode 1) the ped is a physical body steered by a
// lean, with two board contacts giving tyre-like grip and push. The track
// makes the ped's motion track at Begin and hands it a copy of itself.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/anim/motion/MotionTrack.h"

class CPed;

// The limited-rate turn of forward towards desired: the new heading
// (radians, not wrapped). turnSpeed keeps the accelerating turn speed.
float calcAbsolute2DOrientation(CVector forward, CVector desired, float dt, float maxTurnRate, float turnAccel,
                                float& turnSpeed);

// v on the ground plane, normalised (a zero vector stays zero).
CVector LocomotionFlatNormalised(CVector v);

class LocomotionTrack : public Track, public AM_MotionLocomotion {
public:
    static constexpr float s_LocomotionAnimationBlend = 0.5f;
    static constexpr float s_fReverseDirectionThreshold = -0.005f;
    static constexpr float s_fSlopeLeanMult = -5.0f;
    static constexpr float s_fDirectionChangeBase = 0.4f;
    static constexpr float s_fDirectionChangeVelF = 2.0f;
    // A power slide does not start again within this long of the last start.
    static constexpr uint32_t kPowerSlideRestartMs = 250;
    static inline bool s_EnableResetMotionIntentionDirection = false;

    LocomotionTrack() = default;
    LocomotionTrack(const LocomotionTrack& other);
    LocomotionTrack& operator=(const LocomotionTrack&) = delete;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    AM_MotionLocomotion* CloneLocomotion() const override { return new LocomotionTrack(*this); }

    // The stick magnitude that gives a speed value; -1 when the curve is
    // not valid.
    float CalcThrottle(float value) const;
    // The speed value of a stick magnitude; -1 when the curve is not valid.
    float SpeedValue(float stick) const;
    bool IsCurveValid() const { return m_bCurveValid; }
    // One board contact's forces (contactIndex 0 front, 1 back).
    void ProcessDynamics(CVector rollAxis, CVector sideAxis, CVector contactOffset, int contactIndex);

    float m_fUpperValue = -1.0f;                // 24
    float m_fLowerValue = -1.0f;                // 28
    float m_fLowerThreshold = -1.0f;            // 32
    float m_fUpperThreshold = -1.0f;            // 36
    int32_t m_bSteering = 1;                    // 40
    float m_fMaxTurnRate = 6.2831855f;          // 44; skateboard: steer smoothing
    float m_fTurnAccel = 3.1415927f;            // 48
    float m_fWallTurnRate = 6.2831855f;         // 52
    int32_t m_bFaceTarget = 0;                  // 56
    int32_t m_bUseSecondVector = 0;             // 60
    int32_t m_bReverse = 0;                     // 64; mode 0: idle; skateboard: invert in switch stance
    float m_fReverseAngle = 0.0f;               // 68
    int32_t m_Layer = 0;                        // 72
    float m_fBlendIn = -1.0f;                   // 76
    float m_fBlendOut = -1.0f;                  // 80
    int32_t m_Mode = 0;                         // 84; 1 skateboard
    int32_t m_bStanceFollowsTravel = 0;         // 88
    float m_fPushForce = 100.0f;                // 92; negative: always full push
    float m_fBrakeForce = 100.0f;               // 96
    float m_fGrip = 100.0f;                     // 100
    float m_fFrictionCircle = 0.9f;             // 104
    float m_fLateralGrip = 1.0f;                // 108
    float m_fMass = 1.0f;                       // 112
    float m_fInertia = 1.0f;                    // 116
    float m_fTurnDamping = 0.7f;                // 120
    float m_fLeanScale = 0.5f;                  // 124
    float m_fReferenceSpeed = 0.1f;             // 128
    float m_fMinThrottle = 0.0f;                // 132
    bool m_bCurveValid = false;                 // 136, run time
    ActionContext* m_pContext = nullptr;        // 140, run time
    float m_fTurnSpeed = 0.0f;                  // 148, run time
    float m_fSmoothedSteer = 0.0f;              // 152, run time
    float m_fSmoothedForwardSpeed = 0.0f;       // 156, run time
    CVector m_vecBoardHeading{0.0f, 1.0f, 0.0f};  // 160, run time
    bool m_bSteeringInverted = false;           // 176, run time

    static constexpr uint32_t kStoredSize = 180;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    CPed* OwnerPed() const;
    void UpdateOnFoot(CPed* ped, float dt, float speed, CVector desired, CVector move);
    void UpdateSkateboard(CPed* ped, float speed, CVector move);
    // The player's brake carve: starts, runs and stops the power slide and
    // swings the board's tail while it runs.
    void UpdatePowerSlide(CPed* ped);
    // Turns the board towards the direction of the rail it follows.
    void FollowRail(CPed* ped);
    float m_fLean = 0.0f;  // host only: this update's board lean
};
