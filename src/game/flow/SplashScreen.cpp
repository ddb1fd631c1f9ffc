#include "game/flow/SplashScreen.h"

#include "base/CallLog.h"

void CSplashScreen::Render() {
    calllog::Call("CSplashScreen::Render");
}

void CSplashScreen::Destroy() {
    calllog::Call("CSplashScreen::Destroy");
}
