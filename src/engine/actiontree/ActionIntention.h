#pragma once
// interim(engine/actiontree): the action requests of one owner, ahead of the
// action-tree engine: what the player input handler sets and what action-tree
// conditions will test.
#include <cstdint>

#include "base/Timer.h"

class ActionIntention {
public:
    enum ActionRequest {
        NONE, LIGHT_PUNCH, HEAVY_PUNCH, ACTION, GRAPPLE, JUMP, LOCK, TURBO, CROUCH, WEAPON, WEAPON_SELECT,
        TAUNT_POS, TAUNT_NEG, BLOCK, DPAD_UP, DPAD_DOWN, MOVE_FORWARD, MOVE_BACKWARD, MOVE_RIGHT, MOVE_LEFT,
        R2_BUTTON, SIT, FIRSTPERSON, DGB_THROW, DGB_PASS, DGB_CATCH, DGB_JUMP, DGB_DODGE, DGB_SWITCH,
        USER0, USER1, USER2, USER3, USER4, USER5, USER6, USER7, USER8, USER9, USER10, USER11, USER12,
        USER13, USER14, USER15, ROTATE_L_CW, ROTATE_L_CCW, ROTATE_R_CW, ROTATE_R_CCW, DRAW, HAPPY, SAD,
        ANGRY, SURPRISE, REQUEST_COUNT
    };

    class ActionRequestState {
    public:
        enum ActivationState { NONE, ONE_SHOT, CHARGE, RELEASE };

        void resetActivationTimeHistory() { m_ActivationTimes[0] = m_ActivationTimes[1] = 0; }

        uint32_t m_ActivationTime = 0;
        uint32_t m_ActivationTimes[2] = {0, 0};  // the two before the current one
        uint32_t m_Flags = 0;                   // 1 one-shot, 3 charge, 8 release
        float m_Value = 0.0f;
    };

    void SetActionRequest(ActionRequest request, ActionRequestState::ActivationState state, float value) {
        ActionRequestState* s = GetActionRequestState(request);
        if (!s) return;
        s->m_ActivationTimes[1] = s->m_ActivationTimes[0];
        s->m_ActivationTimes[0] = s->m_ActivationTime;
        s->m_ActivationTime = CTimer::m_snTimeInMilliseconds;
        if (state == ActionRequestState::RELEASE)
            s->m_Flags = 8;
        else
            s->m_Flags = state == ActionRequestState::CHARGE ? 3 : 1;
        if (value != 0.0f) s->m_Value = value;
    }

    ActionRequestState* GetActionRequestState(int request) {
        return request >= 0 && request < REQUEST_COUNT ? &m_Requests[request] : nullptr;
    }

    void Clear() {
        for (ActionRequestState& s : m_Requests) {
            s.m_ActivationTime = 0;
            s.m_Flags = 0;
            s.m_Value = 0.0f;
        }
    }

private:
    ActionRequestState m_Requests[REQUEST_COUNT];
};
