/*
 * Turns the clock into one darkness factor, 0 by day and 1 by night, with a straight one-hour ramp
 * ending at each of the season's two hours. A set override wins before the clock is read.
 */
#include "game/visuals/TimeOfDay.h"

#include <algorithm>

#include "base/Trace.h"
#include "game/core/GameTime.h"
#include "game/visuals/TimeCycle.h"

float gNormalizedTime = 0.0f;
uint8_t gOverrideNormalizedTime = 0;
float gOverridNormalizedTime = 0.0f;
void SetGlobalNormTime(float t) { gNormalizedTime = t; }

float NormalizedTimeAt(int hours, int minutes, int seconds, float dawnHour, float duskHour) {
    const float t = (float(hours) + float(minutes) / 60.0f + float(seconds) / 3600.0f) / 24.0f;
    const float dawn = dawnHour / 24.0f, dawnStart = (dawnHour - 1.0f) / 24.0f;
    const float dusk = duskHour / 24.0f, duskStart = (duskHour - 1.0f) / 24.0f;
    if (t < dawnStart) return 1.0f;
    // With dawn at 7, 6:30 lies 0.5/24 past dawnStart; times 24 that is 0.5, so the result is 0.5.
    if (t < dawn) return 1.0f - (t - dawnStart) * 24.0f;
    if (t < duskStart) return 0.0f;
    if (t < dusk) return (t - duskStart) * 24.0f;
    return 1.0f;
}

void SetGlobalNormTime() {
    MARROWFEN_TRACE("SetGlobalNormTime");
    if (gOverrideNormalizedTime != 0) {
        gNormalizedTime = gOverridNormalizedTime;
        return;
    }
    const IGameTime& clock = GameTime();
    // Keeps the index inside the four-entry season tables.
    const int season = std::clamp(clock.CurrentSeason(), 0, 3);
    gNormalizedTime = NormalizedTimeAt(clock.ClockHours(), clock.ClockMinutes(), clock.ClockSeconds(),
                                       CTimeCycle::gCPVDay[season], CTimeCycle::gCPVNight[season]);
}
