/*
 * Begins no rendering; it logs the call with the camera pointer.
 */
#include "effects/EffectRenderManager.h"

#include "core/CallLog.h"

void EffectRenderManager::BeginRender(CCamera* camera) {
    calllog::Call("EffectRenderManager::BeginRender", camera);
}
