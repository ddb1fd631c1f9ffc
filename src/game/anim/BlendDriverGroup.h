#pragma once
// A group of up to eight blend drivers acting on one joint or IK effector of
// an animated object: once every driver has been updated for the frame, it
// blends their proposals by priority and weight into one target and applies
// it to the pose.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Quaternion.h"
#include "base/Vector.h"
#include "game/anim/BlendDriver.h"

struct AM_IKEffector;
struct AM_RenObj;
class MotionPed;

class BlendDriverGroup {
public:
    static constexpr int kMaxDrivers = 8;
    // Targets applied per frame at most.
    static constexpr int s_MaxUpdates = 2;
    // No previous position.
    static const CVector s_InvalidPosition;

    BlendDriverGroup() = default;
    BlendDriverGroup(const BlendDriverGroup&) = delete;
    BlendDriverGroup& operator=(const BlendDriverGroup&) = delete;
    virtual ~BlendDriverGroup();

    void SetObject(AM_RenObj* object) { m_pObject = object; }
    AM_RenObj* GetObject() const { return m_pObject; }
    void SetPed(MotionPed* ped) { m_pPed = ped; }
    MotionPed* GetPed() const { return m_pPed; }

    // Takes a reference, binds and activates the driver; a driver already
    // in the group, or a ninth, is ignored.
    void AddDriver(IBlendDriver* driver);
    void RemoveDriver(IBlendDriver* driver);
    void RemoveAllDrivers();
    bool HasDriver(const IBlendDriver* driver) const;
    int GetNumDrivers() const;

    // The start of a frame: nothing updated, not target-ready, no targets
    // applied yet.
    void Reset();
    void SetTargetReady(bool ready);
    bool IsTargetReady() const { return m_bTargetReady; }
    // Updates the drivers when target-ready, then applies the target once all
    // of them are updated (or lets go of the pose when none is left).
    void notifyUpdate();
    // Once per frame: every driver updated, those switched off released.
    void Update(float dt);
    bool IsActive() const { return m_bActive; }

    // The target from the drivers, over the joint's animated matrix.
    void updateContstraint();
    // The drivers of priority p blended by their share of the weight; the
    // largest current weight among them.
    float blendPriority(int priority, CVector* position, CQuaternion* rotation) const;

    const CQuaternion& GetRotation() const { return m_qTarget; }
    const CVector& GetPosition() const { return m_vTarget; }
    int GetUpdateCount() const { return m_nUpdates; }
    // Zero without a previous position or for |dt| up to 0.00001.
    CVector GetAverageVelocity(float dt) const;

    virtual void applyContstraint(bool active) = 0;
    // The animated matrix the target starts from; false when the object has
    // no such joint.
    virtual bool getCurrentTargetMatrix(CMatrix* out) const = 0;

protected:
    AM_RenObj* m_pObject = nullptr;
    IBlendDriver* m_apDrivers[kMaxDrivers] = {};
    bool m_bUpdated = false;
    bool m_bTargetReady = false;
    bool m_bActive = false;
    CQuaternion m_qTarget{0.0f, 0.0f, 0.0f, 1.0f};
    CVector m_vTarget;
    CVector m_vPrevious = s_InvalidPosition;
    uint32_t m_nPreviousTime = 0;
    int m_nUpdates = 0;
    MotionPed* m_pPed = nullptr;
};

// Drives one joint of the skeleton; with the fix-up the ped follows the
// moved pose.
class JointBlendDriverGroup : public BlendDriverGroup {
public:
    static constexpr bool s_dofixup = true;

    void SetJoint(int joint, bool fixUp) {
        m_nJoint = joint;
        m_bFixUp = fixUp;
    }
    int GetJoint() const { return m_nJoint; }
    void applyContstraint(bool active) override;
    bool getCurrentTargetMatrix(CMatrix* out) const override;
    // Makes the moved placement upright and hands it to the ped.
    void fixPedPosition(const CMatrix& frameMatrix);

private:
    int m_nJoint = 0;
    bool m_bFixUp = false;
};

// Drives an IK effector: the chain is solved towards the target at once.
class IKBlendDriverGroup : public BlendDriverGroup {
public:
    static constexpr bool s_DisableIKDrivers = false;

    void SetEffector(AM_IKEffector* effector) { m_pEffector = effector; }
    AM_IKEffector* GetEffector() const { return m_pEffector; }
    void applyContstraint(bool active) override;
    bool getCurrentTargetMatrix(CMatrix* out) const override;

private:
    AM_IKEffector* m_pEffector = nullptr;
};
