#include "game/visuals/TimeOfDay.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

float gNormalizedTime = 0.0f;
void SetGlobalNormTime(float t) { gNormalizedTime = t; }

void SetGlobalNormTime() { MARROWFEN_TRACE("SetGlobalNormTime"); }
