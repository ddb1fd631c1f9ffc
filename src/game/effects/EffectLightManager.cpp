/*
 * Keeps the few effect lights that light the scene in a packed array of kMostLights slots. A
 * light's m_bRegistered and m_nLightSlot mirror its place there, so adding a light twice is
 * ignored and removing one needs no search. Update calls ApplyLight on the occupied slots, which
 * run from 0 to ms_nCount - 1 without gaps.
 */
#include "game/effects/EffectLightManager.h"

#include "base/Trace.h"
#include "game/effects/EffectDefinitions.h"

namespace {

int ImportanceOf(const LightPrimitive* light) {
    const EffectFX* fx = light->m_pEffect;
    return fx != nullptr && fx->m_pDefinition != nullptr ? fx->m_pDefinition->GetImportance() : 0;
}

float DetailOf(const LightPrimitive* light) { return light->m_pEffect != nullptr ? light->m_pEffect->m_fDetail : 0.0f; }

}  // namespace

void EffectLightManager::Reset() {
    for (LightPrimitive*& light : ms_apLights) light = nullptr;
    ms_nCount = 0;
}

void EffectLightManager::AddEffectLight(LightPrimitive* light) {
    if (light == nullptr || light->m_bRegistered) return;
    if (ms_nCount == kMostLights) {
        // The least important registered light; the first found on a tie.
        int least = 0;
        for (int i = 1; i < ms_nCount; ++i) {
            const int importance = ImportanceOf(ms_apLights[i]);
            const int leastImportance = ImportanceOf(ms_apLights[least]);
            if (importance < leastImportance ||
                (importance == leastImportance && DetailOf(ms_apLights[i]) < DetailOf(ms_apLights[least])))
                least = i;
        }
        const int importance = ImportanceOf(light);
        const int leastImportance = ImportanceOf(ms_apLights[least]);
        // A full tie keeps the light already registered, so equal lights do not displace each
        // other from call to call.
        const bool wins = importance > leastImportance ||
                          (importance == leastImportance && DetailOf(light) > DetailOf(ms_apLights[least]));
        if (!wins) return;
        // The slot freed is the last one, not slot least: the count drops from 5 to 4 and the
        // newcomer goes into slot 4.
        SwapOutNth(least);
    }
    light->m_bRegistered = true;
    light->m_nLightSlot = ms_nCount;
    ms_apLights[ms_nCount++] = light;
}

void EffectLightManager::RemoveEffectLight(LightPrimitive* light) {
    if (light != nullptr && light->m_bRegistered) SwapOutNth(light->m_nLightSlot);
}

void EffectLightManager::SwapOutNth(int n) {
    if (n < 0 || n >= ms_nCount) return;
    LightPrimitive* gone = ms_apLights[n];
    gone->m_bRegistered = false;
    gone->m_nLightSlot = -1;
    LightPrimitive* last = ms_apLights[--ms_nCount];
    ms_apLights[ms_nCount] = nullptr;
    // With count 5 and n 1, the light in slot 4 moves to slot 1; when n is the last slot there is
    // nothing to move.
    if (last != gone) {
        ms_apLights[n] = last;
        last->m_nLightSlot = n;
    }
}

void EffectLightManager::Update() {
    for (int i = 0; i < ms_nCount; ++i) ms_apLights[i]->ApplyLight();
}
