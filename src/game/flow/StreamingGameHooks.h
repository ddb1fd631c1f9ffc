#pragma once
// What streaming reads of the camera, the player, the peds and the vehicles,
// which rank above it: filled into the game hooks that InstallGameHooks sets.
struct GameHooks;

void AddStreamingGameHooks(GameHooks& hooks);
