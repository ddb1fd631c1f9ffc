#pragma once
// What a ped is about to catch or interact with: the catch test on a thrown
// thing, the attack power of its own hit record, and the picks of a prop,
// pickup or projectile with the tests of that pick. The picks select as
// they answer: they store what they find in the ped's interaction target
// (its target prop and socket) or its evaluated entity, which later tracks
// and conditions of the node read.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/ConditionGroup.h"
#include "game/actiontree/conditions/ConditionStatics.h"

class CEntity;

// A cone a hand reaches into, built on the stack for one test. Angles are
// half-angles in radians; the axis is a unit vector.
class CCatchCone {
public:
    CCatchCone(const CEntity* owner, int joint, CVector offset, float tiltRadians, float length, float horizontal,
               float vertical);
    // False when the joint named is not on the owner's posed skeleton: the
    // cone is then no cone and nothing is inside it.
    bool IsValid() const { return m_bValid; }
    bool IsInside(const CVector& point) const;
    // Whether a thing of that radius at position, moving at velocity, is
    // inside the cone somewhere along this frame's step.
    bool Intersects(const CVector& position, const CVector& velocity, float radius, float maxSpeed,
                    bool approachingOnly) const;

    CVector m_vecApex;
    CVector m_vecAxis;
    float m_fLength = 0.0f;
    float m_fHorizontal = 0.0f;
    float m_fVertical = 0.0f;
    bool m_bValid = true;
};

// "CatchProjectile": the thrown thing the ped tracks (its evaluated entity)
// reaches the hand's cone this frame; optionally any live projectile does,
// and then becomes the tracked one. A ball game's objective that timed out,
// or a receiving one that caught, is removed.
class CatchProjectileCond : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_nJoint = 12;
        m_fOffsetY = -0.1f;
        m_fOffsetZ = -0.1f;
        m_fHorizontal = 60.0f;
        m_fVertical = 30.0f;
        m_fLength = 1.0f;
        m_fTilt = 0.0f;
        m_bApproachingOnly = 1;
        m_bScanAll = 0;
        m_nUnused = 0;
    }
    int32_t m_nJoint = 12;          // 4
    float m_fOffsetY = -0.1f;       // 8
    float m_fOffsetZ = -0.1f;       // 12
    float m_fHorizontal = 60.0f;    // 16, degrees
    float m_fVertical = 30.0f;      // 20, degrees
    float m_fLength = 1.0f;         // 24
    float m_fTilt = 0.0f;           // 28, degrees
    int32_t m_bApproachingOnly = 1; // 32
    int32_t m_bScanAll = 0;         // 36
    int32_t m_nUnused = 0;          // 40
    AT_CONDITION_STATICS_DECL;
};

// "AttackPower": the power of the blow the ped's own hit record holds.
class AttackPowerCond : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_fValue = 2.0f;
        m_Operator = Conditional::GreaterEqual;
    }
    float m_fValue = 2.0f;                          // 4
    int32_t m_Operator = Conditional::GreaterEqual; // 8
    AT_CONDITION_STATICS_DECL;
};

// "TargetProp": picks the prop, pickup or projectile the ped is about to
// interact with; what it finds becomes the evaluated entity.
class ConditionTargetProp : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset();
    float m_fRadius = 1.0f;            // 4
    float m_fPickupHeight = 0.0f;      // 8
    int32_t m_bPickups = 1;            // 12
    int32_t m_bWeaponTest = 0;         // 16
    ActionTreeName m_Model;            // 20
    ActionTreeName m_Socket;           // 24: a sync name or a socket name
    float m_fMaxProjectileSpeed = 1000.0f;  // 28
    ActionTreeName m_Class;            // 32
    int32_t m_bCheckHeight = 0;        // 36
    float m_fHeightTolerance = 2.0f;   // 40
    int32_t m_bAcceptCurrent = 0;      // 44
    int32_t m_bMakeEvaluated = 0;      // 48
    AT_CONDITION_STATICS_DECL;
};

// "TargetProjectile": the closest slow projectile round the ped's middle
// becomes its interaction target and evaluated entity.
class ConditionTargetProjectile : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_fRadius = 1.5f;
        m_Model.SetString(nullptr);
        m_bTargetsOnly = 0;
        m_fMaxSpeed = -1.0f;
    }
    float m_fRadius = 1.5f;      // 4
    ActionTreeString m_Model;    // 8
    int32_t m_bTargetsOnly = 0;  // 12: thrown by the ped's current target
    float m_fMaxSpeed = -1.0f;   // 16: 0 or less for the scan's default
    AT_CONDITION_STATICS_DECL;
};

// "TargetMyTargetsProp": the ped takes over the interaction target of its
// current target ped.
AT_BARE_CONDITION(ConditionTargetMyTargetsProp);
// "PropTargetIsTwoHanded": the interaction target's tuning says two hands.
AT_BARE_CONDITION(ConditionPropTargetIsTwoHanded);

// "PropTargetHeight": the interaction target's height above the ped, or the
// height of its collision box.
class ConditionPropTargetHeight : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_Operator = 0;
        m_fValue = 0.0f;
        m_bBoxHeight = 0;
    }
    int32_t m_Operator = 0;   // 4
    float m_fValue = 0.0f;    // 8
    int32_t m_bBoxHeight = 0; // 12
    AT_CONDITION_STATICS_DECL;
};

// "PropSpecialState": state 1 asks whether the interaction target burns;
// any other state passes.
class ConditionPropSpecialState : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_nState = 0; }
    int32_t m_nState = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "PropLifeTime": milliseconds since the held weapon's life started.
class ConditionPropLifeTime : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_fMilliseconds = 5000.0f;
        m_Operator = Conditional::Greater;
    }
    float m_fMilliseconds = 5000.0f;           // 4
    int32_t m_Operator = Conditional::Greater; // 8
    AT_CONDITION_STATICS_DECL;
};
