#include "game/visuals/ChannelFilter.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CChannelFilter::Init() {
    MARROWFEN_TRACE("CChannelFilter::Init");
}

void CChannelFilter::Reset() {}

void CChannelFilter::Render() {}
