#pragma once
// interim(game/effects): the global effects.

#include <cstdint>

void GlobalEffectsInit();

namespace GlobalEffects {
// interim(game/effects): the ids of the global effects come with the effect
// definitions; until then none is known (0xFFFF).
inline uint16_t LightShatter = 0xFFFF;
inline uint16_t PropEffect = 0xFFFF;
}  // namespace GlobalEffects
