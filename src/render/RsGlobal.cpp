/*
 * Fills the global application record with the name and screen size, then reports the one-time
 * game set-up as 1 or 0.
 */
#include "render/RsGlobal.h"

#include "core/CallLog.h"
#include "core/Game.h"
#include "core/Main.h"

RsGlobalType RsGlobal;

int RsInitialize() {
    calllog::Call("RsInitialize");
    RsGlobal.appName = "Academy";
    RsGlobal.width = SCREEN_WIDTH;
    RsGlobal.height = SCREEN_HEIGHT;
    return CGame::InitialiseOnceBeforeQvl() ? 1 : 0;
}
