#pragma once
// The front end and the player as the sound engine sees them.
#include "game/core/SoundServices.h"

ISoundServices& TheSoundServices();
