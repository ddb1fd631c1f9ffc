#include "game/flow/RsGlobal.h"

#include "game/flow/Game.h"
#include "game/flow/GameMain.h"

RsGlobalType RsGlobal;

int RsInitialize() {
    RsGlobal.appName = "Marrowfen";
    RsGlobal.width = SCREEN_WIDTH;
    RsGlobal.height = SCREEN_HEIGHT;
    return CGame::InitialiseOnceBeforeQvl() ? 1 : 0;
}
