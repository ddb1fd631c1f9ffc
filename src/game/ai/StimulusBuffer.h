#pragma once
// interim(game/ai): stimuli.

class CEntity;

class CStimulusBuffer {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
    // interim(game/ai): nothing is kept to flush; the call names itself.
    static void Flush();
    // interim(game/ai): stimuli are not kept; the call names itself.
    static void AddStimulus(int stimulus, CEntity* source, CEntity* target, float, float);
};
