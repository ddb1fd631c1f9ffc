/*
 * Answers the motion code's questions about a ped from public fields that a test sets directly,
 * and keeps what that code writes back so the test can check it. The constructor places the arms,
 * ties the effectors to their chains and lends the joint array to the animated object. After that
 * the fields are independent: changing one does not update the others, and only Place moves the
 * ped and its joints together.
 */
#pragma once
// A ped double for the motion controller's tests: a placement, flags, and an
// animated object whose joints are a plain array (0 shoulder, 1 elbow,
// 2 hand of each arm's chain, the arms side by side).
#include <array>
#include <bitset>

#include "engine/actiontree/AnimationCycleInfo.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/IKEffector.h"
#include "game/anim/MotionPed.h"
#include "support/StandIns.h"

namespace motiontest {

// The effectors point at this object's own chains and the animated object at its own joints, so a
// ped must not be copied or moved; the copy would refer to the first ped's arrays.
class TestPed : public MotionPed {
public:
    // Facing +y (right +x) at position, arms hanging: upper arm and forearm
    // each `bone` long, the right shoulder `shoulderX` to the right.
    explicit TestPed(const CVector& position, float bone = 0.3f, float shoulderX = 0.2f)
        : m_fBone(bone), m_fShoulderX(shoulderX) {
        Place(position);
        for (int arm = 0; arm < 2; ++arm) {
            // These are indexes into joints, three per arm: 0 and 1 for arm 0, 3 and 4 for arm 1.
            chains[arm].m_nMidJoint = static_cast<uint32_t>(arm * 3);
            chains[arm].m_nEndJoint = static_cast<uint32_t>(arm * 3 + 1);
            effectors[arm].m_pChain = &chains[arm];
        }
        standins::SetJoints(object, joints.data(), static_cast<int>(joints.size()));
    }
    // Moves the ped (and its arms) to position.
    void Place(const CVector& position) {
        // Only the position changes; a rotation set earlier stays. The joints below ignore that
        // rotation and are laid out along the world axes.
        placement.pos = position;
        for (int arm = 0; arm < 2; ++arm) {
            const float side = arm == kRightArm ? m_fShoulderX : -m_fShoulderX;
            for (int k = 0; k < 3; ++k) {
                // With the default sizes the heights are 1.4, 1.1 and 0.8 above the ped, at 0.2 to
                // either side.
                joints[arm * 3 + k].pos = position + CVector(side, 0.0f, 1.4f - m_fBone * static_cast<float>(k));
            }
        }
    }
    ~TestPed() override {
        // Members die in reverse order, so joints goes before object. Detaching the array here
        // keeps object from holding a pointer to joints that no longer exist.
        standins::SetJoints(object, nullptr, 0);
    }

    AM_RenObj* GetMotionObject() override { return &object; }
    // The test call checks its range: a flag outside 0 to 143 throws std::out_of_range instead of
    // reading stray memory.
    bool IsMotionFlagSet(int flag) const override { return flags.test(static_cast<size_t>(flag)); }
    CMatrix GetPlacementMatrix() const override { return placement; }
    CMatrix GetSceneGraphMatrix() override { return placement; }
    CVector GetMotionVelocity() const override { return velocity; }
    MotionPed* GetAllyLeader() const override { return leader; }
    MotionPed* GetAllyFollower() const override { return follower; }
    AM_IKEffector* GetArmEffector(int arm) const override {
        // The interface is const but hands out an effector that callers may change, hence the
        // cast.
        return const_cast<AM_IKEffector*>(&effectors[static_cast<size_t>(arm)]);
    }
    ReachDriver* GetReachDriver(int arm) const override { return reach[static_cast<size_t>(arm)]; }
    bool GetAnchorVehicle(CMatrix* matrix, CVector* offset) const override {
        // On false, neither output is written, so a caller must not read them.
        if (!hasVehicle) return false;
        *matrix = vehicle;
        *offset = anchorOffset;
        return true;
    }
    bool IsAnchorVehicleUnderfoot() const override { return vehicleUnderfoot; }
    bool HasStandingEntity() const override { return standing; }
    CVector GetWalkableGroundNormal() const override { return groundNormal; }
    bool GetFootProbeContact(int probe, CVector* normal) const override {
        if (!probeHit[static_cast<size_t>(probe)]) return false;
        *normal = probeNormal[static_cast<size_t>(probe)];
        return true;
    }
    void SetMotionControllerAdjusting(bool on) override { adjusting = on; }
    void ApplyMotionFixUp(const CMatrix& upright, float heading, const CVector& v) override {
        // The whole placement is replaced, but the joints stay where Place last put them. The
        // velocity is overwritten too, so GetMotionVelocity returns the new one from here on, and
        // the counter shows how often this ran.
        placement = upright;
        fixedHeading = heading;
        velocity = v;
        ++fixUps;
    }
    AnimationCycleInfo* GetAnimationCycleInfo() override { return &cycleInfo; }
    // Stat 20 is the only one answered from a field; others read as 0.
    float GetMotionStat(int stat) const override { return stat == 20 ? rateStat : 0.0f; }
    CVector GetMotionIntentionDirection() const override { return intentionDirection; }
    float GetMotionIntentionSpeed() const override { return intentionSpeed; }

    CMatrix placement;
    CVector velocity;
    std::bitset<144> flags;
    MotionPed* leader = nullptr;
    MotionPed* follower = nullptr;
    // Null until a test stores a driver. The ped does not own it, so the test deletes it.
    std::array<ReachDriver*, 2> reach{};
    bool hasVehicle = false;
    bool vehicleUnderfoot = false;
    CMatrix vehicle;
    CVector anchorOffset;
    bool standing = true;
    CVector groundNormal{0.0f, 0.0f, 1.0f};
    std::array<bool, 4> probeHit{};
    std::array<CVector, 4> probeNormal{};
    bool adjusting = false;
    float fixedHeading = 0.0f;
    int fixUps = 0;
    AnimationCycleInfo cycleInfo;
    float rateStat = 100.0f;
    CVector intentionDirection{0.0f, 1.0f, 0.0f};
    float intentionSpeed = 0.0f;

    float m_fBone;
    float m_fShoulderX;
    AM_RenObj object;
    std::array<CMatrix, 6> joints;
    std::array<AM_2B_IK_Chain, 2> chains;
    std::array<AM_IKEffector, 2> effectors;
};

}  // namespace motiontest
