/*
 * Keeps an owner's action requests as flags and activation times, with the name tables for
 * requests, activations and buttons. SetActionRequest sets the flags and restarts the request's
 * clock; conditions read them until Update ages the clocks, drops the one-update flags and forgets
 * the requested node. Requests therefore have to be tested between being set and the next Update.
 */
#include "engine/actiontree/ActionIntention.h"

// Indexed by ActionRequest, so the order must follow the enum. A missing string would still
// compile and leave a null at the end.
const char* const g_IntentionActionRequestNames[ActionIntention::REQUEST_COUNT] = {
    "NONE",        "LIGHT_PUNCH", "HEAVY_PUNCH",   "ACTION",        "GRAPPLE",     "JUMP",         "LOCK",
    "TURBO",       "CROUCH",      "WEAPON",        "WEAPON_SELECT", "TAUNT_POS",   "TAUNT_NEG",    "BLOCK",
    "DPAD_UP",     "DPAD_DOWN",   "MOVE_FORWARD",  "MOVE_BACKWARD", "MOVE_RIGHT",  "MOVE_LEFT",    "R2_BUTTON",
    "SIT",         "FIRSTPERSON", "DGB_THROW",     "DGB_PASS",      "DGB_CATCH",   "DGB_JUMP",     "DGB_DODGE",
    "DGB_SWITCH",  "USER0",       "USER1",         "USER2",         "USER3",       "USER4",        "USER5",
    "USER6",       "USER7",       "USER8",         "USER9",         "USER10",      "USER11",       "USER12",
    "USER13",      "USER14",      "USER15",        "ROTATE_L_CW",   "ROTATE_L_CCW", "ROTATE_R_CW", "ROTATE_R_CCW",
    "DRAW",        "HAPPY",       "SAD",           "ANGRY",         "SURPRISE",
};

const char* const g_IntentionActionRequestActivationNames[4] = {"NONE", "ONE_SHOT", "CHARGE", "RELEASE"};

const char* const g_ActionRequestButtonNames[kActionRequestButtonCount] = {
    "LEFT_ARROW", "RIGHT_ARROW", "UP_ARROW", "DOWN_ARROW", "SELECT", "START",         "SQUARE",        "CROSS",
    "CIRCLE",     "TRIANGLE",    "L1",       "L2",         "R1",     "R2",            "L3",            "R3",
    "LEFT_ANALOG_X", "LEFT_ANALOG_Y", "RIGHT_ANALOG_X", "RIGHT_ANALOG_Y", "A", "B", "C", "Z", "MINUS", "PLUS",
    "ONE",        "TWO",         "WIIMOTE_SHAKE", "NUNCHUK_SHAKE",
};

// Values 0 to 19 stand for themselves, the rest go through the table: "A" is 20, takes entry 0 and
// is tested as 9, "TRIANGLE".
int ActionRequestButtonTestedAs(int button) {
    // A, B, C, Z, MINUS, PLUS, ONE, TWO and the two shakes.
    static const int kRemote[10] = {9, 7, 6, 8, 4, 5, 10, 11, 12, 13};
    if (button < 0 || button >= kActionRequestButtonCount) return -1;
    return button < 20 ? button : kRemote[button - 20];
}

// ActionRequestState

void ActionIntention::ActionRequestState::Update(float dt) {
    // A time of kNever stays kNever, as a frame's step is lost in rounding at that size. For the
    // flags, a charge goes from 3 to 2 and stays there until its release sets 8, which the next
    // update clears.
    m_fActivateTime[0] += dt;
    // A one-shot lasts one update; a charge keeps only its held bit.
    if (m_Flags & kRequestedNow) m_Flags = static_cast<int8_t>(m_Flags & kHeld);
    // A release lasts one update.
    if ((m_Flags & kReleasedNow) && m_Flags != 0) m_Flags = 0;
}

float ActionIntention::ActionRequestState::GetActivateTime(int n) const {
    if (n >= 2) return kNever;
    if (n < 0) return 0.0f;
    // The second entry is an interval, not an age: 0.5 s since the latest and 1.5 s between the
    // two gives 2 s.
    return n == 0 ? m_fActivateTime[0] : m_fActivateTime[0] + m_fActivateTime[1];
}

// ActionIntention

ActionIntention::ActionIntention() {
    // Clear shifts the current time into the previous interval. Without this reset it would shift
    // a 0, as if there had been an earlier activation, instead of kNever.
    for (ActionRequestState& s : m_RequestStates) s.resetActivationTimeHistory();
    Clear();
    m_DesiredWeapon = 0;
}

void ActionIntention::SetActionRequest(ActionRequest request, ActionRequestState::ActivationState activation,
                                       float time) {
    // Requests come from stored tracks too, so an index outside the table is
    // dropped rather than written past it.
    ActionRequestState* s = GetActionRequestState(request);
    if (s == nullptr) return;
    switch (activation) {
        // A release also restarts the clock, so it counts as an activation in the history.
        case ActionRequestState::RELEASE:
            s->m_Flags = kReleasedNow;
            s->resetActivationTime();
            break;
        case ActionRequestState::CHARGE:
            s->resetActivationTime();
            s->m_Flags = kRequestedNow | kHeld;
            break;
        // ONE_SHOT arrives here, and so does NONE.
        default:
            s->resetActivationTime();
            s->m_Flags = kRequestedNow;
            break;
    }
    // The request counts as made `time` seconds ago.
    if (time != 0.0f) s->m_fActivateTime[0] = time;
}

// True for a one-shot or a new charge until the next Update; a charge that is merely held answers
// false.
bool ActionIntention::IsActionRequested(ActionRequest request) const {
    const ActionRequestState* s = GetActionRequestState(request);
    return s != nullptr && (s->m_Flags & kRequestedNow) != 0;
}

void ActionIntention::Update(float dt) {
    for (ActionRequestState& s : m_RequestStates) s.Update(dt);
    m_NodeRequest = ActionTreeName();
}

// The facing vector in m_IntentionVectors[1] is left alone.
void ActionIntention::Clear() {
    for (ActionRequestState& s : m_RequestStates) {
        s.resetActivationTime();
        s.m_Flags = 0;
    }
    m_NodeRequest = ActionTreeName();
    m_IntentionVectors[0] = CVector(0.0f, 0.0f, 0.0f);
    m_fThrottle = 0.0f;
    m_DesiredWeapon = 0;
}
