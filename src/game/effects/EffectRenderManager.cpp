#include "game/effects/EffectRenderManager.h"

void EffectRenderManager::BeginRender(CCamera* camera) {}
