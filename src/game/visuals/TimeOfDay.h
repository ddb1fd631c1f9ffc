#pragma once
// interim(game/visuals): the normalised time of day ahead of the world visual
// effects; set once a frame by SetGlobalNormTime.
#include <cstdint>

extern float gNormalizedTime;  // 0.0 to 1.0
// While set, the per-frame step uses gOverridNormalizedTime instead of the
// clock (scripts set both).
extern uint8_t gOverrideNormalizedTime;
extern float gOverridNormalizedTime;
void SetGlobalNormTime(float t);
// The per-frame step: the override while it is on; otherwise the time of
// day does not run yet, so it keeps the value.
void SetGlobalNormTime();
