/*
 * Two setup hooks with empty bodies: calling them stores nothing.
 */
#include "game/progress/CheatSpawn.h"

void CheatSpawnVehicle::SetupModelIndices() {}
void CheatSpawnPed::SetupModelIndices() {}
