/*
 * Keeps one unowned pointer that is never null, so callers need no test.
 */
#include "game/core/AiPaths.h"

namespace {

IAiPaths sNoAiPaths;
IAiPaths* sAiPaths = &sNoAiPaths;

}  // namespace

void SetAiPaths(IAiPaths* paths) { sAiPaths = paths != nullptr ? paths : &sNoAiPaths; }
IAiPaths& AiPaths() { return *sAiPaths; }
