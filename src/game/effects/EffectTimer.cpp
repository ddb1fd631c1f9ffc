#include "game/effects/EffectTimer.h"

#include "base/Timer.h"

double EffectTimer::GetCurrentTime() { return static_cast<double>(CTimer::m_snTimeInMilliseconds) * 0.001; }
