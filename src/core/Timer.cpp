#include "core/Timer.h"

// interim: set by the clock's update once the program skeleton exists.
float CTimer::ms_fTimeStep = 1.0f;
