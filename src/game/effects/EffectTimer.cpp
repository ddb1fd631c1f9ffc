#include "game/effects/EffectTimer.h"

#include "base/Timer.h"
#include "game/core/FrameServices.h"

bool EffectTimer::MenuClockInForce() { return FrameServices().InTitleMenu(); }

double EffectTimer::GetCurrentTime() {
    const uint32_t ms =
        MenuClockInForce() ? CTimer::m_snTimeInMillisecondsPauseMode : CTimer::m_snTimeInMilliseconds;
    return static_cast<double>(ms) * 0.001;
}
