#include "game/hud/HUDTaggingMeter.h"

HUDTaggingMeter* HUDTaggingMeter::Get() {
    static HUDTaggingMeter s_Meter;
    return &s_Meter;
}

float HUDTaggingMeter::GetDrawDelta() {
    const float delta = m_fProgress - m_fLastRead;
    m_fLastRead = m_fProgress;
    return delta;
}
