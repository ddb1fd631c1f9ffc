#pragma once
// interim: the game clock's update comes with the program skeleton; only the
// frame time step, the game time, the two pause flags and the wall-clock
// readings exist so far.
#include <cstdint>

class CTimer {
public:
    // The frame's time step in units of 20 ms.
    static float ms_fTimeStep;
    // Game time in ms; it stands still while the game is paused.
    static uint32_t m_snTimeInMilliseconds;
    // Game time stops while either is set.
    static bool m_UserPause;
    static bool m_CodePause;

    static void StartUserPause() { m_UserPause = true; }
    static void EndUserPause() { m_UserPause = false; }

    // Milliseconds since the program started.
    static uint32_t GetCurrentTimeInMilleseconds();
    static float GetCurrentTimeInMilliseconds();
};
