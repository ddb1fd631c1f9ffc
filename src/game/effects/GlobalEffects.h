#pragma once
// interim(game/effects): the global effects.

void GlobalEffectsInit();
