#pragma once
// Joint drivers: while their animation plays on a hidden driver object, a
// joint of a ped follows it through a joint constraint on the ped's motion
// controller, binding the ped to another entity ("JointDriver",
// "JointDriverParametric", "DialogJointDriver").
#include <cstdint>

#include "game/actiontree/tracks/AnimationTrack.h"

class CEntity;
class JointConstraint;

class JointDriverTrack : public AnimationTrack {
    AT_CLASS_ID(JointDriverTrack, AnimationTrack)
public:
    enum OtherKind : int32_t { kOtherSelf = 0, kOtherGrapple = 1, kOtherVehicle = 2, kOtherContextProp = 3, kOtherNone = 4 };

    void Reset();
    bool Begin(ActionContext* context) override;
    bool End() override;
    // The constraint's own driver object.
    void initRenderObject() override;
    virtual float GetBlendInTime() { return 0.0f; }
    virtual float GetBlendOutTime() { return 0.0f; }

    // Chooses the other entity and the root ped; false without a ped or
    // without the other entity asked for.
    bool initRootContext(CPed* ped, CPed* grappleTarget);
    // The other entity field 0x5C names for the ped.
    CEntity* OtherEntity(CPed* ped) const;

    int32_t m_OtherKind = kOtherSelf;        // 92
    ActionTreeString m_OtherSocket;          // 96
    int32_t m_RootKind = 1;                  // 100: 0 the ped, 1 its grapple target
    ActionTreeString m_RootSocket;           // 104
    int32_t m_ConstraintOption = 0;          // 108
    CPed* m_pRootPed = nullptr;              // 112, run time
    uint8_t m_bDriverAdded = 0;              // 116
    uint8_t m_bSavedOtherAlwaysAnimate = 0;  // 117
    JointConstraint* m_pConstraint = nullptr;  // 120
    CEntity* m_pOther = nullptr;             // 124

    static constexpr uint32_t kStoredSize = 128;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    // Drops the track's reference on the constraint.
    void ReleaseConstraint();
};

class JointDriverParametricTrack : public JointDriverTrack {
    AT_CLASS_ID(JointDriverParametricTrack, JointDriverTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    float m_fParamLow = 0.0f;   // 128
    float m_fParamHigh = 1.0f;  // 132

    static constexpr uint32_t kStoredSize = 136;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class DialogJointDriverTrack : public JointDriverTrack {
    AT_CLASS_ID(DialogJointDriverTrack, JointDriverTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    int32_t m_bPrePlayAndHold = 1;  // 128
    uint8_t m_bStarted = 0;         // 132, run time

    static constexpr uint32_t kStoredSize = 136;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
