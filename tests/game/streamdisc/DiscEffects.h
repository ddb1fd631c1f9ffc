#pragma once
// The disc's effects, started as the game starts them, and the camera's
// near clip as the lessons' camera has it (the depth of the screen's
// effects follows it); both put back afterwards.
#include "game/camera/CameraManager.h"
#include "game/effects/DefinitionManager.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectSystem.h"
#include "game/effects/EffectTextureManager.h"
#include "game/effects/GlobalEffects.h"
#include "game/effects/InterpolatorElementStore.h"

// The effect system made new and the disc's effect files read into it, as
// the game's start reads them.
inline void LoadDiscEffects() {
    EffectSystem::Startup();
    EffectTextureManager::LoadTXD("TXD/Effects.TXD");
    DefinitionManager::LoadDefinitionCountFile("Config/FxDefCnt.ct");
    InterpolatorElementStore::LoadStore("Config/FxStore.st");
    EffectDefinitionManager::FileLoadUniqueEffects("Config/Effects.bft");
    GlobalEffectsInit();
}

struct DiscEffects {
    DiscEffects() {
        LoadDiscEffects();
        EffectManager::StartUp();
        g_CameraManager.SetNearClip(0.9f);
    }
    ~DiscEffects() {
        EffectManager::KillAllEffects();
        EffectSystem::Startup();
        g_CameraManager.SetNearClip(m_fNearClip);
    }
    DiscEffects(const DiscEffects&) = delete;
    DiscEffects& operator=(const DiscEffects&) = delete;
    float m_fNearClip = g_CameraManager.m_fNearClip;
};
