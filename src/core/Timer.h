#pragma once
// interim: the game clock ahead of the main loop's own timer; only the
// wall-clock readings that the graphics device and textures use.
#include <cstdint>

class CTimer {
public:
    // Milliseconds since the program started.
    static uint32_t GetCurrentTimeInMilleseconds();
    static float GetCurrentTimeInMilliseconds();
};
