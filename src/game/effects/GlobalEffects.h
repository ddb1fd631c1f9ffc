#pragma once
// interim: the global effects.

void GlobalEffectsInit();
