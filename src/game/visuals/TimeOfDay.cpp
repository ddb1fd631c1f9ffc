#include "game/visuals/TimeOfDay.h"

#include "base/Trace.h"

float gNormalizedTime = 0.0f;
uint8_t gOverrideNormalizedTime = 0;
float gOverridNormalizedTime = 0.0f;
void SetGlobalNormTime(float t) { gNormalizedTime = t; }

void SetGlobalNormTime() {
    MARROWFEN_TRACE("SetGlobalNormTime");
    if (gOverrideNormalizedTime != 0) gNormalizedTime = gOverridNormalizedTime;
}
