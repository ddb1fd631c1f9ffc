/*
 * Logs flash-light set-up and rendering, and draws nothing.
 */
#include "visuals/FlashLights.h"

#include "core/CallLog.h"

void FlashLights::Init() {
    calllog::Call("FlashLights::Init");
}

void FlashLights::Render() {
    calllog::Call("FlashLights::Render");
}
