#include "game/visuals/PointLights.h"

void CPointLights::RenderFogEffect() {}
