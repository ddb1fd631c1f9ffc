/*
 * Builds the screen object for a front-end slot and sets its title hash, so a caller can run the
 * screen's steps without knowing its class. Two slots have classes of their own here. The others
 * share one empty screen that keeps the slot's title and responds only to the buttons that leave
 * it.
 */
#include "game/frontend/FEScreenInterim.h"

#include "engine/input/Pads.h"
#include "game/frontend/FERestart.h"
#include "game/frontend/FEStoryMode.h"
#include "game/frontend/FrontEnd.h"

namespace {

// Each slot's title text key.
constexpr const char* kScreenTitles[FrontEndScreenEnum::COUNT] = {
    "FE_LOAD",         "FE_INVENTORY",    "FE_STATS",      "FE_UPGRADES",   "FE_CONTROLS",
    "FE_OPTIONS",      "FE_PHOTO_ALBUM",  "FE_MESSAGE",    "FE_SAVE",       "FE_BACKGROUND",
    "FE_RESTART",      "FE_TASKS",        "FE_MAP",        "FE_STATUS",     "FE_YEARBOOK",
    "FE_STORY",        "FE_MULTIPLAYER",  "FE_GAME_TYPE",  "FE_CONFIRM",    "FE_MULTI_STATUS",
    "FE_MP_STATUS",    "FE_MP_RESTART",   "FE_MP_RESUME",  "FE_MP_EXIT_T",  "FE_MP_EXIT",
    "FE_EXIT_TO_MENU", "FE_MP_WINNER",    "FE_MP_ABORT",
};

}  // namespace

void FEEmptyScreen::OnInput() {
    if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_B, 0) ||
        Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_A, 0)) {
        FrontEnd::SetActionPerformed();
        FrontEnd::m_bIsInSubMenu = false;
    }
}

// The caller owns the result and must delete it. The range test also guards the title lookup
// below: COUNT is 28, so 27 is the last slot made and 28 gives null.
FrontEndScreen* CreateFrontEndScreen(int screen) {
    if (screen < 0 || screen >= FrontEndScreenEnum::COUNT) return nullptr;
    FrontEndScreen* s = nullptr;
    switch (screen) {
        case FrontEndScreenEnum::RESTART: s = new FERestart; break;
        case FrontEndScreenEnum::STORY: s = new FEStoryMode; break;
        default: s = new FEEmptyScreen(static_cast<FrontEndScreenEnum::Enum>(screen)); break;
    }
    s->SetTitle(kScreenTitles[screen]);
    return s;
}
