#include "game/minigames/Minigame.h"

#include "base/CallLog.h"

void Minigame::Initialize() { calllog::Call("Minigame::Initialize"); }
void Minigame::Destroy(bool all) { calllog::Call("Minigame::Destroy", all); }
void Minigame::DrawGrades() { calllog::Call("Minigame::DrawGrades"); }
void Minigame::DrawCompletion() { calllog::Call("Minigame::DrawCompletion"); }
