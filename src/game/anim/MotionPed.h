#pragma once
// What the motion controller and its drivers read of, and do to, the ped
// they adjust. The ped implements it; the drivers never see the ped class.
#include "base/Matrix.h"
#include "base/Vector.h"

class AnimationCycleInfo;
struct AM_IKEffector;
struct AM_RenObj;
class ReachDriver;

class MotionPed {
public:
    // Ped flags the drivers read, by number.
    static constexpr int kFlagSkateboarding = 87;
    static constexpr int kFlagSkateLocomotion = 88;
    static constexpr int kFlagNoFloorTilt = 89;
    static constexpr int kFlagAnchoredToVehicle = 94;
    static constexpr int kFlagHoldingHands = 138;
    static constexpr int kFlagHandSide = 139;
    // The arms, as their IK effectors and reach drivers are numbered.
    static constexpr int kRightArm = 0;
    static constexpr int kLeftArm = 1;

    virtual ~MotionPed() = default;

    virtual AM_RenObj* GetMotionObject() = 0;
    virtual bool IsMotionFlagSet(int flag) const = 0;
    // The ped's placement (position and orientation).
    virtual CMatrix GetPlacementMatrix() const = 0;
    // The matrix the scene graph draws the ped with, brought up to date.
    virtual CMatrix GetSceneGraphMatrix() = 0;
    virtual CVector GetMotionVelocity() const = 0;

    // The ally partners for hand reach: the leader drives our reach
    // drivers, we drive the follower's.
    virtual MotionPed* GetAllyLeader() const = 0;
    virtual MotionPed* GetAllyFollower() const = 0;
    // Per arm (kRightArm, kLeftArm); null when the ped has none.
    virtual AM_IKEffector* GetArmEffector(int arm) const = 0;
    virtual ReachDriver* GetReachDriver(int arm) const = 0;

    // The vehicle the ped holds on to: false when there is none; else its
    // matrix, and the ped's anchor offset in the vehicle's frame.
    virtual bool GetAnchorVehicle(CMatrix* matrix, CVector* offset) const = 0;
    // Whether the anchor vehicle is the entity the ped stands on.
    virtual bool IsAnchorVehicleUnderfoot() const = 0;
    virtual bool HasStandingEntity() const = 0;
    virtual CVector GetWalkableGroundNormal() const = 0;
    // Foot probe 0 to 3: true, with its normal, when it touched an entity.
    virtual bool GetFootProbeContact(int probe, CVector* normal) const = 0;

    // Set while a joint group moves the ped.
    virtual void SetMotionControllerAdjusting(bool on) = 0;
    // The ped follows its constrained pose: its transform takes the heading
    // and position of the upright matrix, its heading becomes heading, its
    // motion intention's direction and move speed reset, its velocity
    // becomes velocity and its extra rotation the identity.
    virtual void ApplyMotionFixUp(const CMatrix& upright, float heading, const CVector& velocity) = 0;

    // What the locomotion (motion) tracks read and raise. The ped's
    // locomotion cycle record: the desired ground speed its locomotion
    // track sets, and the foot-down events; null when it has none.
    virtual AnimationCycleInfo* GetAnimationCycleInfo() = 0;
    // A ped stat by number (stat 20 scales the play rate, in percent).
    virtual float GetMotionStat(int stat) const = 0;
    // The motion intention: the direction the ped means to go and its
    // motion speed.
    virtual CVector GetMotionIntentionDirection() const = 0;
    virtual float GetMotionIntentionSpeed() const = 0;
};
