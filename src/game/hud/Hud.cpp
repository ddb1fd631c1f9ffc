#include "game/hud/Hud.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CHud::Initialize() { MARROWFEN_TRACE("CHud::Initialize"); }
void CHud::Reset() {}
void CHud::Draw() { MARROWFEN_TRACE("CHud::Draw"); }
void HUDPhoto::HandleTakingPhoto() {}
