#pragma once
// The hit record moved below the props, which keep one too.
#include "game/world/HitRecord.h"
