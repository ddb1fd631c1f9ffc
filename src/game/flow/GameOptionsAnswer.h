#pragma once
// The options screen's settings answered by the game's own: the settings
// record, the audio's front-end volumes, the music player, the video mode
// and the pads.
#include "game/frontend/GameOptions.h"

IGameOptions& GameOptionsAnswer();

