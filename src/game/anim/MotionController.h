#pragma once
// A ped's procedural adjustments on top of its animation: five groups of
// blend drivers (a root group, two joint groups, two IK groups for the
// arms), each applied to the pose once its drivers are updated.
#include <cstddef>

#include "game/anim/BlendDriverGroup.h"
#include "game/core/Pools.h"

struct AM_RenObj;
class IBlendDriver;
class MotionPed;

class CMotionController {
public:
    // The driver kinds AddDriver sorts by; any other kind goes to joint
    // group B.
    static constexpr int kKindRoot = -1;
    static constexpr int kKindJoint = 0;
    static constexpr int kKindLeftArm = 22;
    static constexpr int kKindRightArm = 30;

    // From the pool: null when it is full (or not created).
    static void* operator new(size_t) noexcept {
        return CPools::ms_pMotionControllerPool != nullptr ? CPools::ms_pMotionControllerPool->New() : nullptr;
    }
    static void operator delete(void* p) {
        CPools::ms_pMotionControllerPool->Delete(static_cast<CMotionController*>(p));
    }

    CMotionController() = default;
    CMotionController(const CMotionController&) = delete;
    CMotionController& operator=(const CMotionController&) = delete;

    void Init(AM_RenObj* object, MotionPed* ped);
    // The arm effectors of the ped into the IK groups: A the right arm
    // (kind 30), B the left (kind 22).
    void InitEffectors();
    void AddDriver(IBlendDriver* driver, int kind);
    void RemoveDriver(IBlendDriver* driver);
    void RemoveAllDrivers();
    // Only marks the groups target-ready; the groups do the work.
    void Update(float dt);
    // The start of a frame for every group; tells the ped whether a joint
    // group still moves it.
    void Reset();

    JointBlendDriverGroup& GetRootGroup() { return m_RootGroup; }
    JointBlendDriverGroup& GetJointGroupA() { return m_JointGroupA; }
    JointBlendDriverGroup& GetJointGroupB() { return m_JointGroupB; }
    IKBlendDriverGroup& GetIKGroupA() { return m_IKGroupA; }
    IKBlendDriverGroup& GetIKGroupB() { return m_IKGroupB; }
    AM_RenObj* GetObject() const { return m_pObject; }
    MotionPed* GetPed() const { return m_pPed; }

private:
    JointBlendDriverGroup m_RootGroup;
    JointBlendDriverGroup m_JointGroupA;
    JointBlendDriverGroup m_JointGroupB;
    IKBlendDriverGroup m_IKGroupA;
    IKBlendDriverGroup m_IKGroupB;
    AM_RenObj* m_pObject = nullptr;
    MotionPed* m_pPed = nullptr;
};
