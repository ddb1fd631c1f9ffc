#include "game/visuals/ChannelFilter.h"

#include "base/Trace.h"

void CChannelFilter::Init() {
    MARROWFEN_TRACE("CChannelFilter::Init");
}

void CChannelFilter::Reset() { m_bMonochromeEnable = false; }

// interim(game/visuals): of the filters only the monochrome one is drawn
// (through the colour ramp's pass that follows).
void CChannelFilter::Render() {
    if (m_bMonochromeEnable) ColourRamp::SetMonochromeEffect(true, &m_rMonochromeColor);
}
