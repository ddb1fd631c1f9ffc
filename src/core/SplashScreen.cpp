/*
 * Reports the splash screen's render and destroy calls to the call log.
 */
#include "core/SplashScreen.h"

#include "core/CallLog.h"

void CSplashScreen::Render() {
    calllog::Call("CSplashScreen::Render");
}

void CSplashScreen::Destroy() {
    calllog::Call("CSplashScreen::Destroy");
}
