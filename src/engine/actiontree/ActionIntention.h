#pragma once
// What an owner wants to do, whoever drives it: the player's input handler
// and the AI both express it as action requests with an activation kind and
// as a requested node name; conditions test the requests when nodes match.
#include <cfloat>
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"

class ActionIntention {
public:
    enum ActionRequest : int32_t {
        NONE, LIGHT_PUNCH, HEAVY_PUNCH, ACTION, GRAPPLE, JUMP, LOCK, TURBO, CROUCH, WEAPON, WEAPON_SELECT,
        TAUNT_POS, TAUNT_NEG, BLOCK, DPAD_UP, DPAD_DOWN, MOVE_FORWARD, MOVE_BACKWARD, MOVE_RIGHT, MOVE_LEFT,
        R2_BUTTON, SIT, FIRSTPERSON, DGB_THROW, DGB_PASS, DGB_CATCH, DGB_JUMP, DGB_DODGE, DGB_SWITCH,
        USER0, USER1, USER2, USER3, USER4, USER5, USER6, USER7, USER8, USER9, USER10, USER11, USER12,
        USER13, USER14, USER15, ROTATE_L_CW, ROTATE_L_CCW, ROTATE_R_CW, ROTATE_R_CCW, DRAW, HAPPY, SAD,
        ANGRY, SURPRISE, REQUEST_COUNT
    };

    // Activation flags of a request.
    static constexpr int8_t kRequestedNow = 1;  // the update in which a request is made
    static constexpr int8_t kHeld = 2;          // while a charge lasts
    static constexpr int8_t kReleasedNow = 8;   // the update in which a charge ends

    // The largest float: "never".
    static constexpr float kNever = FLT_MAX;

    class ActionRequestState {
    public:
        enum ActivationState : int32_t { NONE, ONE_SHOT, CHARGE, RELEASE };

        // Advances the time since the latest activation and lets one-update
        // flags decay.
        void Update(float dt);
        // n = 0: since the latest activation; n = 1: since the one before;
        // 2 or more: never; negative: 0.
        float GetActivateTime(int n) const;
        // The time since the latest activation becomes the previous interval
        // and the current time restarts at 0.
        void resetActivationTime() {
            m_fActivateTime[1] = m_fActivateTime[0];
            m_fActivateTime[0] = 0.0f;
        }
        void resetActivationTimeHistory() { m_fActivateTime[0] = m_fActivateTime[1] = kNever; }
        void SetActivationStateFlag(char flags) { m_Flags = static_cast<int8_t>(flags); }

        int8_t m_Flags = 0;
        // [0] since the latest activation; [1] the interval between the two
        // latest activations.
        float m_fActivateTime[2] = {0.0f, kNever};
    };

    ActionIntention();

    // Records a request. A request outside 0 to 53 is ignored.
    void SetActionRequest(ActionRequest request, ActionRequestState::ActivationState activation, float time);
    // Null for a request outside 0 to 53.
    ActionRequestState* GetActionRequestState(ActionRequest request) {
        return request >= 0 && request < REQUEST_COUNT ? &m_RequestStates[request] : nullptr;
    }
    const ActionRequestState* GetActionRequestState(ActionRequest request) const {
        return request >= 0 && request < REQUEST_COUNT ? &m_RequestStates[request] : nullptr;
    }
    bool IsActionRequested(ActionRequest request) const;
    void SetActionNodeRequest(const ActionTreeName& name) { m_NodeRequest = name; }
    // Once a frame, after the owner's controllers.
    void Update(float dt);
    // Every request back to idle (the activation history shifts), with the
    // motion direction, its throttle and the weapon wish.
    void Clear();

    // Movement intention written and read by the movement tracks: [0] the
    // motion direction (x and y used), [1] the facing vector.
    CVector m_IntentionVectors[2];
    // How hard the motion direction is meant, 0 to 1.
    float m_fThrottle = 0.0f;
    int32_t m_DesiredWeapon = 0;  // -1 none
    ActionRequestState m_RequestStates[REQUEST_COUNT];
    ActionTreeName m_NodeRequest;  // 0 none
};

// "NONE" … "SURPRISE", in request order.
extern const char* const g_IntentionActionRequestNames[ActionIntention::REQUEST_COUNT];
// "NONE", "ONE_SHOT", "CHARGE", "RELEASE".
extern const char* const g_IntentionActionRequestActivationNames[4];

// The buttons the action-request button condition accepts, and the button
// each is tested as (values 20 to 29 name the remote's buttons and stand
// for the pad buttons they are mapped to).
constexpr int kActionRequestButtonCount = 30;
extern const char* const g_ActionRequestButtonNames[kActionRequestButtonCount];
// The button value tested for a button name's value; -1 outside 0 to 29.
int ActionRequestButtonTestedAs(int button);
