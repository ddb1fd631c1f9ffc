#pragma once
// The screens by their enumerator.
#include "game/frontend/FrontEndScreen.h"

// A new screen for a FrontEndScreenEnum value (the caller owns it); null
// for a value outside 0 to 27.
FrontEndScreen* CreateFrontEndScreen(int screen);
