#pragma once
#include <cstdint>

#include "base/Vector.h"

class EffectProxy;
// interim(game/effects): running effects; none run yet.

class EffectManager {
public:
    static void Update();
    static void Render(bool overlay);
    static void KillAllEffects();
    // interim(game/effects): no effect runs; starting one at a place only
    // names itself (the id).
    static void CreateEffectAt(uint16_t id, const CVector& position);
    // interim(game/effects): starts effect id into the proxy (it runs until
    // killed); the proxy stays empty for 0xFFFF, an id without a definition.
    static void CreateEffect(const uint16_t& id, EffectProxy* proxy, bool);
    // interim(game/effects): the effects started into proxies, counted, and
    // the last one's id.
    static inline int ms_nInterimCreated = 0;
    static inline int ms_nInterimLastCreatedId = -1;
};
