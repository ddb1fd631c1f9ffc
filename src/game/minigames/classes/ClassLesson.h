#pragma once
// The lessons the factory makes for numbers 5, 7 and 21.
// interim(game/minigames/classes): biology and art are inert games that
// store their category and Name.
#include "game/minigames/InertMinigame.h"

using ClassLesson = InertMinigame;
