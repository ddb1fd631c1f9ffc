#pragma once
// The game's frame and front end as the scripts' commands see them.
#include "game/core/FrameServices.h"

IFrameServices& TheFrameServices();
