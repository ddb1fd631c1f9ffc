/*
 * Holds the normalised time: the float overload stores it unclamped, the other only logs its call.
 */
#include "visuals/TimeOfDay.h"

#include "core/CallLog.h"

float gNormalizedTime = 0.0f;
void SetGlobalNormTime(float t) { gNormalizedTime = t; }

void SetGlobalNormTime() { calllog::Call("SetGlobalNormTime"); }
