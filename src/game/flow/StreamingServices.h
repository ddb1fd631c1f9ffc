#pragma once
// What streaming reads of the camera, the player, the peds and the vehicles,
// which rank above it: filled into the game hooks that InstallGameHooks sets.
struct GameHooks;

void AddStreamingGameHooks(GameHooks& hooks);
// Of those, the services streaming calls on the area transition, the
// placement and collision stores, the model files' readers, the render
// lists, the objects, the pickups, the collision models and the animation
// models.
void AddStreamingServiceHooks(GameHooks& hooks);
