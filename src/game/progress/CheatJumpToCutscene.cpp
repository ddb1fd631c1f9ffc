/*
 * Keeps a capped list of cutscene names. The size must be set first: at its starting value of 0 no
 * name is accepted.
 */
#include "game/progress/CheatJumpToCutscene.h"

void CheatJumpToCutscene::SetNumCutscenes(int count) {
    ms_nCutscenes = count < 0 ? 0 : count > kMaxCutscenes ? kMaxCutscenes : count;
    if (ms_Names.size() > static_cast<size_t>(ms_nCutscenes)) ms_Names.resize(static_cast<size_t>(ms_nCutscenes));
}

void CheatJumpToCutscene::SetCutsceneName(const char* name) {
    if (name == nullptr || ms_Names.size() >= static_cast<size_t>(ms_nCutscenes)) return;
    ms_Names.emplace_back(name);
}
