#include "game/hud/HUDEntityHealth.h"

void HUDEntityHealth::DrawIfVisible() {}
