#include "game/minigames/Minigame.h"

#include "base/Trace.h"

void Minigame::Initialize() { MARROWFEN_TRACE("Minigame::Initialize"); }
void Minigame::Destroy(bool all) {}
void Minigame::DrawGrades() {}
void Minigame::DrawCompletion() {}

void Minigame::SetCompletion(const char* text, bool uber, float, const char*, const CRGBA* colour, int) {
    MARROWFEN_TRACE("Minigame::SetCompletion", text, uber);
    ms_bUberCompletion = uber;
    // A heading colour of the caller's asks for the plain kind.
    ms_bLessGarish = colour != nullptr;
    ms_bInterimShowingCompletion = true;
}
