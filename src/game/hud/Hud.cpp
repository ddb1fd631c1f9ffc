#include "game/hud/Hud.h"

#include "base/CallLog.h"

void CHud::Initialize() { calllog::Call("CHud::Initialize"); }
void CHud::Reset() { calllog::Call("CHud::Reset"); }
void CHud::Draw() { calllog::Call("CHud::Draw"); }
void HUDPhoto::HandleTakingPhoto() { calllog::Call("HUDPhoto::HandleTakingPhoto"); }
