#include "game/visuals/FlashLights.h"

#include "base/Trace.h"

void FlashLights::Init() {
    MARROWFEN_TRACE("FlashLights::Init");
}

void FlashLights::Render() { g_FlashLights.Clear(); }

void FlashLights::AddLight(const flLight& light) {
    if (m_nLights == kMaxLights) {
        for (int i = 1; i < kMaxLights; ++i) m_aLights[i - 1] = m_aLights[i];
        --m_nLights;
    }
    m_aLights[m_nLights++] = light;
}
