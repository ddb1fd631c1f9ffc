#pragma once
// The effect manager: starts effects for proxies within the importance
// budget, steps every live effect at a fixed 0.04 s (at most two steps a
// frame, the remainder carried), fades effects by distance and view, parks
// far endless effects as place holders and revives them, draws their
// particle systems and releases them when they end.
#include <cstdint>

#include "base/Vector.h"

class EffectContainer;
class EffectFX;
class EffectProxy;

class EffectManager {
public:
    static constexpr float kStep = 0.04f;
    static constexpr int kMostStepsPerFrame = 2;
    static constexpr float kLevelOfDetailInterval = 0.2f;
    static int Budget(int importance) { return 11 * (importance + 1); }

    // Empties the manager (start-up); StartUp starts its two timers.
    static void Reset();
    static void StartUp();
    static void Update();
    static void Render(bool pass);
    static void RenderPassFirstPersonCloseToCamera();
    static void KillAllEffects();
    // Starts effect id for the proxy; the proxy's container pointer tells
    // the outcome. 0xFFFF is ignored.
    static void CreateEffect(const uint16_t& id, EffectProxy* proxy, bool);
    // Starts an effect that runs unowned at a place until it ends.
    static void CreateEffectAt(uint16_t id, const CVector& position);
    static void DetachEffectProxy(EffectProxy* proxy);
    static void ChangeEffectProxy(EffectProxy* from, EffectProxy* to);
    static void KillEffectContainerInstant(EffectContainer* container);
    static void UpdateEffectLevelOfDetail(EffectFX* fx);
    static void UpdateFadeHolder(EffectContainer* container);
    static void IncrementActiveEffectCount() { ++ms_nActive; }
    static void DecrementActiveEffectCount() { --ms_nActive; }
    static int GetActiveEffectCount() { return ms_nActive; }
    static int GetContainerCount() { return ms_nContainers; }
    static bool IsUpdating() { return ms_bUpdating; }
    // Effects started since start-up (diagnostics and tests).
    static int GetEffectsStarted() { return ms_nStarted; }
    // Cleared around the reflection pass, so that a mirror's view never
    // changes an effect's detail, fade or place holder.
    static void SetLevelOfDetailCheck(bool on) { ms_bLevelOfDetailCheck = on; }
    // The n-th container of the list (newest first), or null.
    static EffectContainer* GetNthContainer(int n);

private:
    static void ReleaseContainer(EffectContainer* container);
    static inline bool ms_bUpdating = false;
    static inline bool ms_bLevelOfDetailCheck = true;
    static inline int ms_nActive = 0;
    static inline bool ms_bFirstRender = true;
    static inline int ms_nContainers = 0;
    static inline int ms_nStarted = 0;
};
