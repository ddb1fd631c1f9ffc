// The menus' shared navigation record: held directions with a delayed
// auto-repeat, and the one feedback sound a frame's input earns.
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/frontend/FrontEnd.h"

namespace {

// The front-end sound of each action type; type 0 is resolved from the
// input before it is looked up.
constexpr int kFeedbackSounds[FrontEnd::kActionTypes] = {-1, 12, 13, 1, 0, 14, 15, 16, 17,
                                                          18, 19, 24, 25, 0, 26, 31, 32, 30};
// Type 0 resolved: up or left, right or down, back, anything else; and the
// same on the title menu.
constexpr int kActionUpOrLeft = 1, kActionDownOrRight = 2, kActionBack = 3, kActionOther = 4;
constexpr int kTitleUpOrLeft = 17, kTitleDownOrRight = 17, kTitleBack = 16, kTitleOther = 15;

// Newly pressed controls of pad 0 that count as input: the buttons from
// minus to the spare bit (which is never reported).
constexpr int kFirstInputButton = UserInput::INPUT_MINUS;
constexpr int kLastInputButton = UserInput::INPUT_SPARE;

bool NewlyPressed(int type) { return Platform_GetUserInputState_IsBeingPressed(static_cast<UserInput::Type>(type), 0); }

uint32_t InputDelay() {
    return FrontEnd::ms_bInputRepeated ? FrontEnd::ms_iTimeInputDelayed : FrontEnd::ms_iTimeInputDelayedFirst;
}

}  // namespace

void FrontEnd::UpdateInputState() {
    const bool fine = ControllerFine();
    ms_bIsLeftDown = fine && g_UserInputManager.IsLeftPressed();
    ms_bIsRightDown = fine && g_UserInputManager.IsRightPressed();
    ms_bIsUpDown = fine && g_UserInputManager.IsUpPressed();
    ms_bIsDownDown = fine && g_UserInputManager.IsDownPressed();
    const bool anyHeld = ms_bIsLeftDown || ms_bIsRightDown || ms_bIsUpDown || ms_bIsDownDown;

    ms_bInputRepeated = false;
    if (!anyHeld) ms_iNextInputTime = 0;
    if (ms_bInputRepeatable && IsInputReady()) {
        // A held direction counts as newly pressed again.
        ms_bLeftWasPressed = ms_bRightWasPressed = ms_bUpWasPressed = ms_bDownWasPressed = false;
        ms_bInputRepeatable = false;
        ms_bInputRepeated = true;
    }

    bool fresh = (ms_bIsLeftDown && !ms_bLeftWasPressed) || (ms_bIsRightDown && !ms_bRightWasPressed) ||
                 (ms_bIsUpDown && !ms_bUpWasPressed) || (ms_bIsDownDown && !ms_bDownWasPressed);
    for (int type = kFirstInputButton; type <= kLastInputButton && !fresh; ++type) fresh = NewlyPressed(type);
    ms_bNewInputProduced = fine && fresh;

    ms_bLeftWasPressed = ms_bIsLeftDown;
    ms_bRightWasPressed = ms_bIsRightDown;
    ms_bUpWasPressed = ms_bIsUpDown;
    ms_bDownWasPressed = ms_bIsDownDown;
    ms_bActionPerformed = false;
}

bool FrontEnd::IsInputReady() {
    const uint32_t now = CTimer::m_snTimeInMillisecondsPauseMode;
    // Started during this very frame: every consumer of the frame's input
    // may still act on it.
    if (ms_iNextInputTime == now + InputDelay()) return true;
    return now >= ms_iNextInputTime;
}

void FrontEnd::SetActionPerformed(int32_t type) {
    ms_eActionType = type;
    ms_bActionPerformed = true;
}

void FrontEnd::SetActionPerformedRepeatable(int32_t type) {
    ms_eActionType = type;
    ms_bActionPerformed = true;
    ms_bInputRepeatable = true;
    ms_iNextInputTime = CTimer::m_snTimeInMillisecondsPauseMode + InputDelay();
}

int FrontEnd::FeedbackSoundOf(int32_t type) {
    if (type < 0 || type >= kActionTypes) return -1;
    return kFeedbackSounds[type];
}

void FrontEnd::PlayFeedbackSound() {
    MARROWFEN_TRACE("FrontEnd::PlayFeedbackSound");
    const bool title = m_bGameTitleMenuActive;
    if (title && m_eCurrentScreenType == ScreenTypeEnum::GAME_TITLE_MENU) {
        // The title menu plays its own sounds.
        ms_bActionPerformed = false;
        return;
    }
    if (!ms_bNewInputProduced) return;
    int sound = -1;
    if (ms_bActionPerformed) {
        ms_bActionPerformed = false;
        int32_t type = ms_eActionType;
        if (type == ACTION_FROM_INPUT) {
            if (ms_bIsLeftDown || ms_bIsUpDown) {
                type = title ? kTitleUpOrLeft : kActionUpOrLeft;
            } else if (ms_bIsRightDown || ms_bIsDownDown) {
                type = title ? kTitleDownOrRight : kActionDownOrRight;
            } else if (NewlyPressed(UserInput::INPUT_B)) {
                type = title ? kTitleBack : kActionBack;
            } else {
                type = title ? kTitleOther : kActionOther;
            }
        }
        sound = FeedbackSoundOf(type);
    } else if (IsInputReady()) {
        ms_bInputRepeatable = false;
        if (!NewlyPressed(UserInput::INPUT_HOME) && !NewlyPressed(UserInput::INPUT_SHAKE_REMOTE) &&
            !NewlyPressed(UserInput::INPUT_SHAKE_NUNCHUK)) {
            sound = kInvalidSound;
        }
    }
    if (sound >= 0) PlayFrontEndSound(sound);
}

void FrontEnd::ResetInputState() {
    ms_iNextInputTime = 0;
    ms_bIsLeftDown = ms_bIsRightDown = ms_bIsUpDown = ms_bIsDownDown = false;
    ms_bLeftWasPressed = ms_bRightWasPressed = ms_bUpWasPressed = ms_bDownWasPressed = false;
    ms_bNewInputProduced = ms_bActionPerformed = ms_bInputRepeated = false;
    ms_eActionType = ACTION_FROM_INPUT;
    ms_bInputRepeatable = true;
}
