#include "game/effects/EffectRenderManager.h"

#include "base/CallLog.h"

void EffectRenderManager::BeginRender(CCamera* camera) {
    calllog::Call("EffectRenderManager::BeginRender", camera);
}
