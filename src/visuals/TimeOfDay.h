#pragma once
// interim: the normalised time of day ahead of the world visual effects;
// set once a frame by SetGlobalNormTime.
extern float gNormalizedTime;  // 0.0 to 1.0
void SetGlobalNormTime(float t);
