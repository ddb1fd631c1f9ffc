/*
 * Each update works the value out afresh from the clock and the start that FadeTo recorded, so a
 * fade begun midway sets off from the present value.
 */
#include "game/camera/FloatSineFade.h"

#include <cmath>

#include "base/Timer.h"

void FloatSineFade::FadeTo(float to, int ms, bool eased) {
    m_Start = int32_t(CTimer::m_snTimeInMilliseconds);
    m_Duration = ms;
    m_fFrom = m_fValue;
    m_fTo = to;
    m_bEased = eased;
}

void FloatSineFade::Update() {
    if (m_Start == 0) return;
    const int32_t elapsed = int32_t(CTimer::m_snTimeInMilliseconds) - m_Start;
    // A fade of no length ends on its first update.
    float t = m_Duration > 0 ? float(elapsed) / float(m_Duration) : 1.0f;
    if (t < 1.0f) {
        // Eases both ends: t 0.25 becomes about 0.146, while 0.5 stays 0.5.
        if (m_bEased) t = 0.5f * (1.0f + std::sin(3.14159265f * (t - 0.5f)));
        m_fValue = m_fFrom + t * (m_fTo - m_fFrom);
        return;
    }
    m_Start = 0;
    m_fValue = m_fTo;
}
