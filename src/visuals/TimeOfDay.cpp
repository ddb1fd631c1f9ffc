#include "visuals/TimeOfDay.h"

float gNormalizedTime = 0.0f;
void SetGlobalNormTime(float t) { gNormalizedTime = t; }
