#pragma once
// interim(game/visuals): the normalised time of day ahead of the world visual
// effects; set once a frame by SetGlobalNormTime.
extern float gNormalizedTime;  // 0.0 to 1.0
void SetGlobalNormTime(float t);
// The per-frame step: the time of day does not run yet, so it keeps the
// value.
void SetGlobalNormTime();
