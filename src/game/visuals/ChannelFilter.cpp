#include "game/visuals/ChannelFilter.h"

#include "base/CallLog.h"

void CChannelFilter::Init() {
    calllog::Call("CChannelFilter::Init");
}

void CChannelFilter::Reset() {
    calllog::Call("CChannelFilter::Reset");
}

void CChannelFilter::Render() {
    calllog::Call("CChannelFilter::Render");
}
