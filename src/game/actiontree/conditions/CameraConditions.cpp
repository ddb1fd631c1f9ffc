/*
 * Answers what a tree asks about the camera and its buttons. The Match methods read the global
 * camera manager or blend info afresh on each call, ignore the action context and remember nothing
 * between calls. The button test goes further: it takes two samples of one button, applies the
 * player's control lock to them and only then judges the wanted state.
 */
#include "game/actiontree/conditions/CameraConditions.h"

#include <iterator>

#include "engine/input/UserInput.h"
#include "game/camera/CameraBlendInfo.h"
#include "game/camera/CameraManager.h"
#include "game/world/World.h"

namespace {

const StoredField kCameraActiveFields[] = {AT_STORED_FIELD(ConditionCameraActive, m_Type, 4, S32)};
const StoredField kCameraDesiredFields[] = {AT_STORED_FIELD(ConditionCameraDesired, m_Type, 4, S32)};
const StoredField kButtonStateFields[] = {
    AT_STORED_FIELD(ConditionButtonState, m_Button, 4, S32),
    AT_STORED_FIELD(ConditionButtonState, m_State, 8, S32),
};

// The user-input control behind each button; -1 is never restricted.
constexpr int kButtonControl[ConditionButtonState::kButtons] = {
    UserInput::INPUT_C, UserInput::INPUT_UP, UserInput::INPUT_DOWN, UserInput::INPUT_C, UserInput::INPUT_B,
    -1,                 UserInput::INPUT_A,  UserInput::INPUT_UP,   UserInput::INPUT_DOWN,
};

}  // namespace

AT_CONDITION_STATICS(ConditionCameraActive, kCameraActiveFields, 8);
AT_CONDITION_STATICS(ConditionCameraDesired, kCameraDesiredFields, 8);
// The stored size counts the 4-byte type word ahead of the fields, so two 4-byte fields at 4 and 8
// end at 12.
AT_CONDITION_STATICS(ConditionButtonState, kButtonStateFields, 12);
AT_BARE_CONDITION_STATICS(ConditionCameraInWidescreen);
AT_BARE_CONDITION_STATICS(ConditionCameraFading);
AT_BARE_CONDITION_STATICS(ConditionCameraBlending);
AT_BARE_CONDITION_STATICS(ConditionCameraDesiredReset);
AT_BARE_CONDITION_STATICS(ConditionCameraAllowScriptedChange);
AT_BARE_CONDITION_STATICS(ConditionCameraLocked);

bool ConditionCameraActive::Match(ActionContext*) { return g_CameraManager.m_CurrentCameraType == m_Type; }
bool ConditionCameraDesired::Match(ActionContext*) { return g_CameraManager.m_DesiredChange.m_Type == m_Type; }
bool ConditionCameraInWidescreen::Match(ActionContext*) { return g_CameraManager.m_bBorderMode; }
bool ConditionCameraFading::Match(ActionContext*) {
    return g_CameraManager.GetScreenFadeStatus() == CameraManager::FADE_RUNNING;
}
bool ConditionCameraBlending::Match(ActionContext*) { return g_CamBlendInfo.IsBlending(); }
// The reset flag counts only while a camera type is pending; with CAMERA_NONE the answer is false
// whatever the flag holds.
bool ConditionCameraDesiredReset::Match(ActionContext*) {
    const CameraManager::CameraDesiredChange& change = g_CameraManager.m_DesiredChange;
    return change.m_Type != CAMERA_NONE && change.m_bReset;
}
bool ConditionCameraAllowScriptedChange::Match(ActionContext*) {
    return g_CameraManager.GetAllowCameraScriptedChange();
}
bool ConditionCameraLocked::Match(ActionContext*) { return !g_CameraManager.m_bEnabled; }

bool ConditionButtonState::Match(ActionContext*) {
    // Stored values outside the nine buttons answer false.
    if (m_Button < 0 || m_Button >= kButtons) return false;
    bool down = g_CameraManager.m_CameraButtons[m_Button][0] != 0;
    bool before = g_CameraManager.m_CameraButtons[m_Button][1] != 0;
    // The table is indexed by the Button enum and must keep its order; SPRINT, at 5, is the entry
    // with -1.
    const int control = kButtonControl[m_Button];
    const CPlayerInfo& player = CWorld::Player;
    // Clearing both samples makes a restricted button answer true to UP and false to the other
    // states, so a lock that starts while it is held gives no RELEASED. Testing control first also
    // keeps -1 from indexing m_ButtonAllowed.
    if (control >= 0 && player.m_ButtonLock != 0 && player.m_ButtonAllowed[control] == 0) down = before = false;
    switch (m_State) {
        case DOWN: return down;
        case UP: return !down;
        case PRESSED: return down && !before;
        // Let go this frame (the mirror of pressed).
        case RELEASED: return !down && before;
        default: return false;
    }
}
