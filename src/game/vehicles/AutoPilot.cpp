#include "game/vehicles/AutoPilot.h"

void CAutoPilot::FollowRoute(int, bool, bool) {}
