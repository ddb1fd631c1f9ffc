#include "game/effects/EffectSystem.h"

#include "base/Trace.h"
#include "game/effects/DefinitionManager.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectLightManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/effects/EffectRenderManager.h"
#include "game/effects/EffectResourceFactory.h"
#include "game/effects/EffectTextureManager.h"
#include "game/effects/GameEffectMatchManager.h"
#include "game/effects/InterpolatorElementStore.h"
#include "game/effects/MotionBlurManager.h"
#include "game/effects/SoundAndSpawnPrimitives.h"
#include "game/effects/particles/ParticleSystem.h"
#include "game/visuals/ScreenParticles.h"

void EffectSystem::Startup() {
    MARROWFEN_TRACE("EffectSystem::Startup");
    // Effects still running name proxies that outlive this start: they are
    // ended first, their proxies told.
    if (ms_bStarted) EffectManager::KillAllEffects();
    EffectManager::Reset();
    InterpolatorElementStore::SetCounts(0, 0);
    DefinitionManager::Clear();
    EffectResourceFactory::FillPools();
    ParticlePool::Get().Reset();
    EffectDefinitionManager::Clear();
    EffectRenderManager::Reset();
    GameEffectMatchManager::Clear();
    EffectLightManager::Reset();
    MotionBlurManager::getInstance()->Clear();
    PlaySoundPrimitive::ForgetHeldLoops();
    CScreenParticles::LocalizedHeatHazeTableClear();
    ms_bStarted = true;
    EffectTextureManager::StartUp();
    EffectManager::StartUp();
    g_EffectRandomNumberGenerator.Seed(0);
}
