#include "game/ai/EntityPathWrappers.h"

#include "base/Trace.h"

void EntityPathWrappers::Update() { MARROWFEN_TRACE("EntityPathWrappers::Update"); }
