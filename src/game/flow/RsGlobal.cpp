/*
 * Start-up fills one global record from scratch, then lets the game's first stage decide the
 * result.
 */
#include "game/flow/RsGlobal.h"

#include "game/flow/Game.h"
#include "game/flow/GameMain.h"

RsGlobalType RsGlobal;

int RsInitialize() {
    RsGlobal = RsGlobalType{};
    RsGlobal.appName = "Marrowfen";
    RsGlobal.width = PHYSICAL_SCREEN_WIDTH;
    RsGlobal.height = PHYSICAL_SCREEN_HEIGHT;
    RsGlobal.maximumWidth = PHYSICAL_SCREEN_WIDTH;
    RsGlobal.maximumHeight = PHYSICAL_SCREEN_HEIGHT;
    RsGlobal.frameLimit = 30;
    RsGlobal.quit = 0;
    // The array starts at the 8th word, so the 12th is index 4.
    RsGlobal.platformWords[12 - 8] = 1;
    RsGlobal.platformWords[15 - 8] = 2;
    return CGame::InitialiseOnceBeforeQvl() ? 1 : 0;
}
