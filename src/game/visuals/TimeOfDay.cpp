#include "game/visuals/TimeOfDay.h"

#include "base/CallLog.h"

float gNormalizedTime = 0.0f;
void SetGlobalNormTime(float t) { gNormalizedTime = t; }

void SetGlobalNormTime() { calllog::Call("SetGlobalNormTime"); }
