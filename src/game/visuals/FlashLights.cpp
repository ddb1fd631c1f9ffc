#include "game/visuals/FlashLights.h"

#include "base/CallLog.h"

void FlashLights::Init() {
    calllog::Call("FlashLights::Init");
}

void FlashLights::Render() {
    calllog::Call("FlashLights::Render");
}
