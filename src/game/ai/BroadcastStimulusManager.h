#pragma once
// interim(game/ai): broadcast stimuli.

class CBroadcastStimulusManager {
public:
    static void Update();
};
