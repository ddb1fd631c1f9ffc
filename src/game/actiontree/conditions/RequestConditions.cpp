/*
 * Answers yes or no to what an action tree asks about a ped's input and the player's view. The
 * request, node and motion tests take the ped from the context and read its ActionIntention,
 * failing when either is absent, while the gesture, camera and HUD tests ignore the context and
 * read global state. Both request conditions first turn m_Which into a request number, by a range
 * check or through the button map, and then share Holds. The tables at the top tie members to
 * their stored offsets and types.
 */
#include "game/actiontree/conditions/RequestConditions.h"

#include <atomic>
#include <cmath>
#include <iterator>

#include "base/SayOnce.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/ConditionGroup.h"
#include "engine/input/Pad.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/camera/CameraManager.h"
#include "game/hud/Hud.h"
#include "game/peds/Ped.h"
#include "game/tuning/ActionMapButes.h"

namespace {

// Offsets are in bytes of the stored form and each field here takes four, so the last one at 20
// ends at the 24 given as the size in the layouts below. A field added here moves that size in the
// shared layout and in both derived conditions.
const StoredField kRequestStateFields[] = {
    AT_STORED_FIELD(ConditionRequestState, m_Which, 4, S32),
    AT_STORED_FIELD(ConditionRequestState, m_Activation, 8, S32),
    AT_STORED_FIELD(ConditionRequestState, m_fTime, 12, F32),
    AT_STORED_FIELD(ConditionRequestState, m_Op, 16, S32),
    AT_STORED_FIELD(ConditionRequestState, m_TimerSelector, 20, S32),
};
const StoredField kMotionSpeedFields[] = {
    AT_STORED_FIELD(ConditionMotionIntentionSpeed, m_fSpeed, 4, F32),
    AT_STORED_FIELD(ConditionMotionIntentionSpeed, m_Op, 8, S32),
};
const StoredField kMotionDirectionFields[] = {
    AT_STORED_FIELD(ConditionMotionIntentionDirection, m_fOffset, 4, F32),
    AT_STORED_FIELD(ConditionMotionIntentionDirection, m_fHalfAngle, 8, F32),
};
const StoredField kControllerFields[] = {
    AT_STORED_FIELD(ConditionController, m_bSecond, 4, S32),
    AT_STORED_FIELD(ConditionController, m_bEither, 8, S32),
};
const StoredField kGrappleThrowFields[] = {AT_STORED_FIELD(ConditionWiiGrappleThrow, m_Gesture, 4, S32)};
const StoredField kHudTextFields[] = {AT_STORED_FIELD(ConditionCheckHudText, m_Text, 4, String)};

using RequestState = ActionIntention::ActionRequestState;

}  // namespace

const StoredLayout ConditionRequestState::s_StoredLayout = {&Condition::s_StoredLayout, kRequestStateFields,
                                                            std::size(kRequestStateFields), 24};
// The two request conditions add no fields of their own, hence the null table and the unchanged
// size of 24.
AT_DERIVED_CONDITION_STATICS(ConditionActionIntentionActionRequest, ConditionRequestState, nullptr, 0, 24);
AT_DERIVED_CONDITION_STATICS(ConditionActionRequestButton, ConditionRequestState, nullptr, 0, 24);
AT_BARE_CONDITION_STATICS(ConditionIntentionActionNodeRequest);
AT_CONDITION_STATICS(ConditionMotionIntentionSpeed, kMotionSpeedFields, 12);
AT_CONDITION_STATICS(ConditionMotionIntentionDirection, kMotionDirectionFields, 12);
AT_CONDITION_STATICS(ConditionController, kControllerFields, 12);
AT_CONDITION_STATICS(ConditionWiiGrappleThrow, kGrappleThrowFields, 8);
AT_BARE_CONDITION_STATICS(ConditionFirstPerson);
AT_CONDITION_STATICS(ConditionCheckHudText, kHudTextFields, 8);

// The request is cast as it stands, so callers must pass one already in range; both Match methods
// see to that.
bool ConditionRequestState::Holds(ActionContext* context, int request, bool byButton) const {
    CPed* ped = conditionpeds::Ped(context);
    const ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    const RequestState* state =
        intention != nullptr ? intention->GetActionRequestState(static_cast<ActionIntention::ActionRequest>(request))
                             : nullptr;
    // The time compare comes first and applies whatever the selector, so a time that fails it ends
    // the test before any flag is looked at.
    if (state == nullptr || !Conditional::CompareFloat(state->GetActivateTime(m_TimerSelector), m_fTime, m_Op))
        return false;
    if (m_TimerSelector == 0) {
        const bool set = (state->m_Flags & (ActionIntention::kRequestedNow | ActionIntention::kHeld)) != 0;
        // RELEASE holds while neither flag is set, which includes a request that is simply not
        // being made. CHARGE takes either flag, and any other activation needs kRequestedNow, so a
        // request that is only held fails it.
        switch (m_Activation) {
            case RequestState::RELEASE: return !set;
            case RequestState::CHARGE: return set;
            default: return (state->m_Flags & ActionIntention::kRequestedNow) != 0;
        }
    }
    if (byButton) return true;
    // A request named directly can hold here only with selector 1, and its time must be above zero
    // as well. A time of 0 therefore fails even if it passed the compare with m_fTime.
    return m_TimerSelector == 1 && state->m_fActivateTime[1] > 0.0f;
}

bool ConditionActionIntentionActionRequest::Match(ActionContext* context) {
    static std::atomic<bool> s_Said{false};
    if (m_Which < 0 || m_Which >= ActionIntention::REQUEST_COUNT) {
        SayOnce(s_Said, "ActionRequest: a request outside 0 to 53 never holds");
        return false;
    }
    return Holds(context, m_Which, false);
}

int ConditionActionRequestButton::RequestForButton(int button) {
    const int tested = ActionRequestButtonTestedAs(button);
    const ActionMapButes* map = ActionMapButes::s_pActionMapButes;
    // The folded button indexes m_Requests, so it is checked against the table size before the
    // read.
    if (tested < 0 || tested >= ActionMapButes::kTypes || map == nullptr) return -1;
    const int request = map->m_Requests[tested];
    return request >= 0 && request < ActionIntention::REQUEST_COUNT ? request : -1;
}

bool ConditionActionRequestButton::Match(ActionContext* context) {
    static std::atomic<bool> s_Said{false};
    const int request = RequestForButton(m_Which);
    if (request < 0) {
        // A button in range may still have no request, for want of a map or of a valid entry in
        // it. That fails silently; only a button number out of range is reported.
        if (m_Which < 0 || m_Which >= kActionRequestButtonCount)
            SayOnce(s_Said, "ActionRequestButton: a button outside 0 to 29 never holds");
        return false;
    }
    return Holds(context, request, true);
}

bool ConditionIntentionActionNodeRequest::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    const ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    // The result depends on which node is being matched, so m_pNodeUnderTest must be set in the
    // context before the conditions run.
    if (intention == nullptr || context->m_pNodeUnderTest == nullptr) return false;
    return context->m_pNodeUnderTest->GetName() == intention->m_NodeRequest;
}

// The intention's throttle is how hard the ped means to move: what the
// controller track and the AI write and the locomotion reads.
bool ConditionMotionIntentionSpeed::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    const ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    return intention != nullptr && Conditional::CompareFloat(intention->m_fThrottle, m_fSpeed, m_Op);
}

bool ConditionMotionIntentionDirection::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    const ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    if (intention == nullptr) return false;
    CVector f = ped->GetForwardVector();
    // Dropping z and rescaling keeps the facing a unit vector on the ground plane, so a pitched
    // ped does not shrink the dot product below. A facing with no horizontal part stays zero and
    // is not divided.
    f.z = 0.0f;
    const float length = f.Magnitude();
    if (length > 0.0f) f = f * (1.0f / length);
    const float c = std::cos(m_fOffset), s = std::sin(m_fOffset);
    // Rotation about z. Facing (0, 1) with an offset of half pi gives c = 0 and s = 1, so the
    // result is (-1, 0), the ped's left.
    const CVector turned(f.x * c - f.y * s, f.x * s + f.y * c, f.z);
    // Comparing cosines avoids an acos: the default half-angle of 0.785 asks for a dot product of
    // about 0.707 or more. An intention vector of zero gives 0 and fails that.
    return DotProduct(turned, intention->m_IntentionVectors[0]) >= std::cos(m_fHalfAngle);
}

bool ConditionController::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // Ruling out a null ped first also keeps it from equalling a controller that has no ped.
    if (ped == nullptr || !g_UserInputManager.IsInputEnabledFromScripts()) return false;
    // m_bEither takes precedence, and m_bSecond is then not read.
    if (m_bEither != 0) return ped == g_Controller0Ped || ped == g_Controller1Ped;
    return ped == (m_bSecond != 0 ? g_Controller1Ped : g_Controller0Ped);
}

bool ConditionWiiGrappleThrow::IsGesture(int gesture, const Acceleration& a, const Acceleration& b) {
    // A dead zone that applies to all gestures, 0 included: a remote at x = 1.0, y = 1.2 makes
    // none. Its z is not looked at, so a large z alone does not get through.
    if (std::fabs(a.x) <= 1.8f && a.y >= -2.0f && a.y <= 1.5f) return false;
    const bool sideways = std::fabs(a.x) > std::fabs(a.y);
    switch (gesture) {
        case 0: return true;
        // Left and right do not ask for a mainly sideways motion, unlike the vertical gestures,
        // which refuse one. A remote at x = 2.0, y = 3.0 thus answers to both 1 and 3.
        case 1: return a.x > 1.8f;
        case 2: return a.x < -1.8f;
        case 3: return !sideways && a.y > 0.0f;
        case 4: return !sideways && a.y < 0.0f;
        case 5: return !sideways && (a.y > 1.6f || a.z > 1.6f) && (b.y > 1.6f || b.z > 1.6f);
        case 6: return !sideways && a.y < -1.6f && b.y < -1.6f;
        default: return false;
    }
}

bool ConditionWiiGrappleThrow::Match(ActionContext*) {
    Pad* pad = CPads::GetPad(0);
    if (pad == nullptr) return false;
    // The remote is the first argument and alone decides gestures 0 to 4; the nunchuk counts only
    // for 5 and 6.
    const auto& ra = pad->GetRemoteMotion().GetLastAcceleration();
    const auto& rb = pad->GetNunchukMotion().GetLastAcceleration();
    return IsGesture(m_Gesture, {ra.x, ra.y, ra.z}, {rb.x, rb.y, rb.z});
}

bool ConditionFirstPerson::Match(ActionContext*) {
    return g_CameraManager.m_CurrentCameraType == CAMERA_FIRST_PERSON;
}

bool ConditionCheckHudText::Match(ActionContext*) { return CHud::DoesHudTextMatch(m_Text.GetString()); }
