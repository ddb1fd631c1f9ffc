#pragma once
// interim: the game clock's update comes with the program skeleton; only the
// frame time step and the wall-clock readings of the graphics device and
// textures exist so far.
#include <cstdint>

class CTimer {
public:
    // The frame's time step in units of 20 ms.
    static float ms_fTimeStep;

    // Milliseconds since the program started.
    static uint32_t GetCurrentTimeInMilleseconds();
    static float GetCurrentTimeInMilliseconds();
};
