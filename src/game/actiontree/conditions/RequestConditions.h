#pragma once
// The conditions that connect input to the trees: the action requests on
// the ped's intention (by request, or by controller button through the
// action map), the node a script or track requested, the motion intention's
// speed and direction, which controller drives the ped, the remote's throw
// gesture, the first-person camera and the help text on the HUD.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/conditions/ConditionStatics.h"

class ActionIntention;

// The stored form both request conditions share: what they name (a request
// or a button, m_Which), the activation, the time its activate time (by the
// selector) is compared with, and the operator.
class ConditionRequestState : public Condition {
public:
    int32_t m_Which = 0;          // 4
    int32_t m_Activation = 1;     // 8
    float m_fTime = 0.0f;         // 12
    int32_t m_Op = 5;             // 16
    int32_t m_TimerSelector = 0;  // 20
    static const StoredLayout s_StoredLayout;

protected:
    void ResetWith(int32_t which) {
        m_Which = which;
        m_Activation = 1;
        m_fTime = 0.0f;
        m_Op = 5;
        m_TimerSelector = 0;
    }
    // The test of that request's state on the ped's intention; false
    // without one. byButton: any selector but 0 holds once the time compare
    // does.
    bool Holds(ActionContext* context, int request, bool byButton) const;
};

// "ActionRequest": the request's state against the activation, after its
// activate time compares with the time. A request outside the 54 answers
// false.
class ConditionActionIntentionActionRequest : public ConditionRequestState {
public:
    bool Match(ActionContext* context) override;
    void Reset() { ResetWith(0); }
    AT_CONDITION_STATICS_DECL;
};

// "ActionRequestButton": the same for the request the action map gives the
// button (20 to 29 folded onto the pad's buttons; CROSS by default). A
// button of 30 or more answers false.
class ConditionActionRequestButton : public ConditionRequestState {
public:
    ConditionActionRequestButton() { m_Which = 7; }
    bool Match(ActionContext* context) override;
    void Reset() { ResetWith(7); }
    AT_CONDITION_STATICS_DECL;

    // The request the action map gives a button, -1 for none.
    static int RequestForButton(int button);
};

// "ActionNodeRequest": the node being matched is the one requested.
class ConditionIntentionActionNodeRequest : public Condition {
public:
    bool Match(ActionContext* context) override;
    AT_CONDITION_STATICS_DECL;
};

// "MotionIntentionSpeed": how hard the ped means to move, compared.
class ConditionMotionIntentionSpeed : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_fSpeed = 0.0f;
        m_Op = 5;
    }
    float m_fSpeed = 0.0f;  // 4
    int32_t m_Op = 5;       // 8
    AT_CONDITION_STATICS_DECL;
};

// "MotionIntention": the intended direction lies within the cone about the
// ped's facing turned by the offset (counter-clockwise).
class ConditionMotionIntentionDirection : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_fOffset = 0.0f;
        m_fHalfAngle = 0.785f;
    }
    float m_fOffset = 0.0f;       // 4
    float m_fHalfAngle = 0.785f;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "Controller": the ped is driven by controller 0, 1 or either, while
// scripts leave the player's input on. No Reset.
class ConditionController : public Condition {
public:
    bool Match(ActionContext* context) override;
    int32_t m_bSecond = 0;  // 4
    int32_t m_bEither = 0;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "WiiGrappleThrow": the remote on pad 0 makes the throw gesture (0 any, 1
// right, 2 left, 3 up, 4 down, 5 a lift of both hands, 6 a drop of both).
class ConditionWiiGrappleThrow : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_Gesture = 0; }
    int32_t m_Gesture = 0;  // 4
    AT_CONDITION_STATICS_DECL;

    struct Acceleration {
        float x, y, z;
    };
    // The gesture test on the two trackers' accelerations.
    static bool IsGesture(int gesture, const Acceleration& a, const Acceleration& b);
};

// "FirstPerson": the camera is the first-person one.
class ConditionFirstPerson : public Condition {
public:
    bool Match(ActionContext* context) override;
    AT_CONDITION_STATICS_DECL;
};

// "CheckHudText": the text is one of the HUD's help messages.
class ConditionCheckHudText : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_Text = ActionTreeString(""); }
    ActionTreeString m_Text;  // 4
    AT_CONDITION_STATICS_DECL;
};
