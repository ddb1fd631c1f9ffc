#pragma once
// The lessons the factory makes for numbers 1 to 7 and 20 to 22.
// interim(game/minigames/classes): every lesson is an inert game that
// stores its category and Name.
#include "game/minigames/InertMinigame.h"

using ClassLesson = InertMinigame;
