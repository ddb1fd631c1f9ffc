/*
 * Both setup calls are empty, so neither fills in any model indices.
 */
#include "game/script/CheatSpawn.h"

void CheatSpawnVehicle::SetupModelIndices() {}
void CheatSpawnPed::SetupModelIndices() {}
