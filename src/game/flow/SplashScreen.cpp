#include "game/flow/SplashScreen.h"

void CSplashScreen::Render() {}

void CSplashScreen::Destroy() {}
