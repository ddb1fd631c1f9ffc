#include "game/visuals/PointLights.h"

#include "base/CallLog.h"

void CPointLights::RenderFogEffect() {
    calllog::Call("CPointLights::RenderFogEffect");
}
