/*
 * Defines the shared corner pair, so every includer uses one copy.
 */
#include "game/peds/WrestlingPoint.h"

CVector g_WrestlingPoint[2];
