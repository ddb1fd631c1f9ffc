#pragma once
// Links the world effects (rain and snow, the snow tests) to the player, the
// peds, the triggers and the weather above them.
void InstallWorldEffectLinks();
