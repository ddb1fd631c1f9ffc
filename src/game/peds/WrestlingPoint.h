#pragma once
// The rectangle a script last tested a ped against (minimum corner, then
// maximum corner; only x and y are set). The wrestling tracks read it.
#include "base/Vector.h"

extern CVector g_WrestlingPoint[2];
