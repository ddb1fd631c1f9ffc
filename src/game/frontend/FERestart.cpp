/*
 * Moves the choice between 0 and 1 and answers on A: 0 raises the restart request and leaves the
 * screen, while 1, like B, just drops back out of the submenu.
 */
#include "game/frontend/FERestart.h"

#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "game/frontend/FrontEnd.h"

namespace {

bool RestartPressed(UserInput::Type type) { return Platform_GetUserInputState_IsBeingPressed(type, 0); }

}  // namespace

void FERestart::OnInput() {
    if (RestartPressed(UserInput::INPUT_B)) {
        FrontEnd::SetActionPerformed();
        FrontEnd::m_bIsInSubMenu = false;
    }
    if (FrontEnd::ms_bIsUpDown && FrontEnd::IsInputReady()) {
        // A step past either end is dropped without an action, so holding the direction there does
        // nothing.
        if (m_nChoice - 1 >= 0) {
            --m_nChoice;
            FrontEnd::SetActionPerformedRepeatable();
        }
    } else if (FrontEnd::ms_bIsDownDown && FrontEnd::IsInputReady()) {
        if (m_nChoice + 1 < 2) {
            ++m_nChoice;
            FrontEnd::SetActionPerformedRepeatable();
        }
    }
    if (RestartPressed(UserInput::INPUT_A)) {
        FrontEnd::SetActionPerformed();
        FrontEnd::m_bIsInSubMenu = false;
        if (m_nChoice == 0) {
            FrontEnd::m_bRestartRequested = true;
            FrontEnd::ExitCurrentScreen();
        }
    }
}
