/*
 * Holds a borrowed pointer that is never null, so the getter can always dereference it.
 */
#include "game/anim/cutscene/CutsceneLinks.h"

namespace {
const CutsceneLinks kNoLinks{};
const CutsceneLinks* g_links = &kNoLinks;
}  // namespace

void SetCutsceneLinks(const CutsceneLinks* links) { g_links = links != nullptr ? links : &kNoLinks; }

const CutsceneLinks& GetCutsceneLinks() { return *g_links; }
