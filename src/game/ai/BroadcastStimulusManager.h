#pragma once
// interim: broadcast stimuli.

class CBroadcastStimulusManager {
public:
    static void Update();
};
