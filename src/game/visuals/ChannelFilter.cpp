#include "game/visuals/ChannelFilter.h"

#include "base/Trace.h"

void CChannelFilter::Init() {
    MARROWFEN_TRACE("CChannelFilter::Init");
}

void CChannelFilter::Reset() {}

void CChannelFilter::Render() {}
