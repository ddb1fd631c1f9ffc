#pragma once
// The stimuli the AI's senses pick up, as the folders below it raise them:
// one added (its kind, the entity causing it and the one it happened to)
// and all of them dropped when the world is cleared. game/ai answers
// through game/flow, which installs the answer once at start-up; until then
// nothing is sensed.
class CEntity;

class IAiStimuli {
public:
    virtual ~IAiStimuli() = default;
    virtual void AddStimulus(int stimulus, CEntity* source, CEntity* target) {
        (void)stimulus, (void)source, (void)target;
    }
    virtual void FlushStimuli() {}
};

// Null puts the resting answer back.
void SetAiStimuli(IAiStimuli* stimuli);
IAiStimuli& AiStimuli();
