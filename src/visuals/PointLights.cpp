/*
 * Logs the point-light fog pass and draws nothing.
 */
#include "visuals/PointLights.h"

#include "core/CallLog.h"

void CPointLights::RenderFogEffect() {
    calllog::Call("CPointLights::RenderFogEffect");
}
