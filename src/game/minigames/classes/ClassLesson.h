#pragma once
// The lessons the factory makes for numbers 3, 4, 5, 7, 20 and 21.
// interim(game/minigames/classes): maths, geography, art and
// photography are inert games that store their category and Name.
#include "game/minigames/InertMinigame.h"

using ClassLesson = InertMinigame;
