#pragma once
// The day/night factor the pre-lit geometry and the time cycle read,
// recomputed once a frame and whenever the clock is set.
#include <cstdint>

extern float gNormalizedTime;  // 0 full day, 1 full night
// While set, the per-frame step uses gOverridNormalizedTime instead of the
// clock (scripts set both).
extern uint8_t gOverrideNormalizedTime;
extern float gOverridNormalizedTime;
void SetGlobalNormTime(float t);
// From the game clock and the season's dawn and dusk hours: night before
// the hour ahead of dawn, falling to day over that hour; day until the hour
// ahead of dusk, rising to night over it.
void SetGlobalNormTime();
// The same for a clock time and the two hours, without the override.
float NormalizedTimeAt(int hours, int minutes, int seconds, float dawnHour, float duskHour);
