#pragma once
// The lessons the factory makes for numbers 1 to 7, 20 and 21.
// interim(game/minigames/classes): every lesson is an inert game that
// stores its category and Name.
#include "game/minigames/InertMinigame.h"

using ClassLesson = InertMinigame;
