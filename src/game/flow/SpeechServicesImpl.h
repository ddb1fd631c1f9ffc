#pragma once
// The peds and the game as the speech manager and its handlers see them.
#include "game/core/SpeechServices.h"

ISpeechServices& TheSpeechServices();
