#pragma once
// Turns a ped's spine and head towards what it looks at, on top of the
// animation: a target entity, a position, the camera's pitch or the way the
// ped means to face. The wanted angles are eased, faded out with camera
// distance and shared over five spine joints with limits per joint.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/world/References.h"

class CEntity;
class CPed;
class GlobalSpineControlButes;
class SpineControlWeightButes;

class PedSpineControl {
public:
    struct JointLimits {
        float yawMin, yawMax, pitchMin, pitchMax;  // degrees
    };
    enum Flag : uint8_t {
        kFlagTargetSet = 0x08,
        kFlagViewCone = 0x10,
        kFlagCounterRotateArms = 0x20,
        kFlagFacingIntention = 0x40,
        kFlagFollowCamera = 0x80,
    };
    static constexpr int kNumSpineJoints = 5;
    static constexpr int ms_aSpineJoints[kNumSpineJoints] = {10, 11, 12, 13, 14};
    static constexpr int ms_aArmJoints[2][4] = {{19, 20, 21, 26}, {27, 28, 29, 34}};
    // The joint whose forward vector the look is measured from, and the one
    // whose axes start the reference frame.
    static constexpr int kBodyJoint = 9;
    static constexpr int kReferenceJoint = 2;
    static constexpr int kCheckInterval = 8;

    explicit PedSpineControl(CPed* ped);

    // A non-null entity is looked at until cleared; null looks for one.
    void SetTarget(CEntity* target);
    CEntity* GetTarget() const { return m_pTarget; }
    void SetTargetPosition(const CVector& pos) { m_vTargetPos = pos; }
    // Null takes the default weights.
    void SetWeights(const SpineControlWeightButes* weights) { m_pWeights = weights; }
    // The weights kept under SpineControl/<name> in the global tuning; the
    // default weights when the name is empty or names nothing there.
    void SetButes(const ActionTreeName& name);

    // Once per frame, after the ped's animation has been evaluated.
    void Update(CPed* ped);
    void AcquireTarget();
    // Whether an automatically found entity may be looked at.
    bool EvaluateTarget(const CEntity* e) const;
    void GetVarsFromCamera(const CVector& f);
    void GetVarsFromPosition(const CVector& f);
    void GetVarsFromTarget(const CVector& f);
    void GetVarsFromFacingIntention();
    void AccountForHeadingChange();

    // The look's weight at that distance between camera and ped: 1 up to
    // the fade start, falling to 0 at the fade end.
    static float CameraFade(float distance);
    // Turns the spine (and arms) of a pose given as world joint matrices,
    // indexed by joint; parents (may be null) carry the last joint's and
    // the arms' children with them. yaw and pitch become what was applied.
    void UpdateJoints(CMatrix* joints, const int8_t* parents, int count);

    // The head's look, as the senses read it: whether the last update had
    // something to look at, the way the head looks (the ped's forward
    // turned by the eased yaw and pitch) and how much of the ped's view it
    // takes (that update's weight, camera fade times strength).
    bool LookActive() const { return m_bLookActive; }
    CVector LookDirection() const;
    float LookWeight() const { return m_fLookWeight; }

    static const GlobalSpineControlButes& GlobalButes();
    const SpineControlWeightButes& Weights() const;
    static JointLimits LimitsOf(int slot);

    CPed* m_pPed = nullptr;
    CEntityPtr m_pTarget;
    CVector m_vTargetPos;
    const SpineControlWeightButes* m_pWeights = nullptr;
    float m_fYaw = 0.0f, m_fDesiredYaw = 0.0f, m_fYawSpeed = 0.0f;
    float m_fPitch = 0.0f, m_fDesiredPitch = 0.0f, m_fPitchSpeed = 0.0f;
    float m_fStrength = 1.0f;
    float m_fPreviousHeading = 0.0f;
    int32_t m_nTargetJoint = 0;
    int8_t m_nEnabled = 0;
    uint8_t m_nFlags = 0;
    bool m_bLookActive = false;
    float m_fLookWeight = 0.0f;
    // The ped last updated, and the angles (radians) the joints of one
    // update accumulated.
    static inline CPed* ms_pCurrentPed = nullptr;
    static inline float ms_fMatrixYaw = 0.0f;
    static inline float ms_fMatrixPitch = 0.0f;

private:
    struct JointPass {
        CMatrix* joints;
        const int8_t* parents;
        int count;
        CVector yawAxis, pitchAxis;
        CVector ref[3];  // forward, right, negated up of the joint before
    };
    void UpdateJoint(JointPass& pass, CMatrix& m, int joint, const JointLimits* limits, float share,
                     float& remainingYaw, float& remainingPitch, bool last) const;
    void CounterRotateArms(JointPass& pass, const CMatrix& m, float dYaw, float dPitch) const;
    static void GenerateMatrix(CMatrix& r, const JointPass& pass, const CVector& p, float yaw, float pitch);
    static void ApplyToJoint(JointPass& pass, int joint, const CMatrix& m, bool withChildren);
    void SetDesiredFromDirection(const CVector& f, const CVector& d);
};
