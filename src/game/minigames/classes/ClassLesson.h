#pragma once
// The lesson the factory makes for number 5.
// interim(game/minigames/classes): biology is an inert game that stores
// its category and Name.
#include "game/minigames/InertMinigame.h"

using ClassLesson = InertMinigame;
