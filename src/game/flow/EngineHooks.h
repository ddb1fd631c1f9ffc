#pragma once
// Installs everything the lower tiers borrow from the game (the memory
// manager's clean-up, the render layer's reset and disc-error handling, the
// pads' view of the game, the action-tree catalogues). Called first thing at
// start-up, before the memory manager is set up.
void InstallEngineHooks();

// Installs what the game's lower folders borrow from its stages: the
// services of game/core that the stages answer (GameServices.h,
// StreamingServices.h), the manager interfaces (the script events, the
// player's progress, ...) and the camera's hooks; part of
// InstallEngineHooks, and callable alone by tests of those folders.
void InstallGameHooks();

struct SceneLightInputs;
// The scene lights of a frame, from the time cycle's blended colours and
// sun, the lights' strength, a lightning flash and the brightness setting:
// the render layer's hook as the game installs it.
void SceneLightInputsForFrame(SceneLightInputs& in);
