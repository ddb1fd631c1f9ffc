#pragma once
// The lessons the factory makes for numbers 3, 5, 7 and 21.
// interim(game/minigames/classes): maths, biology and art are inert games
// that store their category and Name.
#include "game/minigames/InertMinigame.h"

using ClassLesson = InertMinigame;
