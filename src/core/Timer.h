#pragma once
// interim: the game clock's update comes with the program skeleton; only the
// frame time step exists so far.

class CTimer {
public:
    // The frame's time step in units of 20 ms.
    static float ms_fTimeStep;
};
