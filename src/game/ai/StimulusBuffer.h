#pragma once
// interim(game/ai): stimuli.

class CStimulusBuffer {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
};
