#pragma once
// A small effect system for tests: the named effects, effect i being the
// i-th name, each one particle system emitting a few particles a second. The
// system is started afresh and, at the end, emptied again (no effect, no
// definition) so later tests find none.
#include <string>
#include <vector>

#include "base/Vector.h"
#include "formats/EffectFiles.h"
#include "game/effects/DefinitionManager.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectDefinitions.h"
#include "game/effects/EffectFX.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectSystem.h"
#include "game/effects/GlobalEffects.h"
#include "game/effects/InterpolatorElementStore.h"
#include "game/effects/particles/ParticleSystem.h"

// One effect whose one particle system runs for duration seconds.
inline formats::FxEffect TestEffect(const std::string& name, float duration = 2000000.0f) {
    formats::FxEffect e;
    e.name = name;
    formats::FxDefinition ps;
    ps.type = formats::kFxParticleSystem;
    ps.duration = duration;
    ps.rate = formats::FxCurve::Fixed({5.0f});
    ps.velocity = formats::FxCurve::Fixed({1.0f});
    ps.maxAngle = formats::FxCurve::Fixed({30.0f});
    ps.minAngle = formats::FxCurve::Fixed({0.0f});
    ps.velocityInaccuracy = formats::FxCurve::Fixed({0.0f});
    ps.positionInaccuracy = formats::FxCurve::Fixed({0.0f});
    e.definitions.push_back(ps);
    return e;
}

// Starts the effect system and loads the effects as the game would from
// the files the disc builder writes.
inline void LoadTestEffects(std::vector<formats::FxEffect> effects) {
    EffectSystem::Startup();
    formats::FxCounts counts;
    formats::FxStore store;
    formats::LayOutEffectStore(effects, counts, store);
    DefinitionManager::SetCounts(counts);
    InterpolatorElementStore::SetStore(store.times, store.values);
    EffectDefinitionManager::LoadEffects(effects, "test effects");
    GlobalEffectsInit();
}

struct TestEffects {
    explicit TestEffects(const std::vector<std::string>& names, float duration = 2000000.0f) {
        std::vector<formats::FxEffect> effects;
        for (const std::string& n : names) effects.push_back(TestEffect(n, duration));
        LoadTestEffects(effects);
    }
    explicit TestEffects(std::vector<formats::FxEffect> effects) { LoadTestEffects(std::move(effects)); }
    ~TestEffects() {
        EffectManager::KillAllEffects();
        EffectSystem::Startup();
    }
    TestEffects(const TestEffects&) = delete;
    TestEffects& operator=(const TestEffects&) = delete;
};

// The effect id of a container's effect, or -1.
inline int EffectIdOf(const EffectContainer* c) {
    if (c == nullptr) return -1;
    for (int i = 0; i < EffectDefinitionManager::GetNumEffects(); ++i)
        if (EffectDefinitionManager::GetEffectDefinition(static_cast<uint16_t>(i)) == c->GetDefinition()) return i;
    return -1;
}

// The effect started last (the front of the manager's list), or null.
inline EffectContainer* NewestEffect() { return EffectManager::GetNthContainer(0); }

// The first particle system of a container's live effect, or null.
inline ParticleSystem* FirstParticleSystem(const EffectContainer* c) {
    if (c == nullptr || c->m_pEffect == nullptr) return nullptr;
    ParticleSystem* found = nullptr;
    c->m_pEffect->ForEachParticleSystem([&](ParticleSystem& ps) {
        if (found == nullptr) found = &ps;
    });
    return found;
}
