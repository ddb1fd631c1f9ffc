#include "game/ai/StimulusBuffer.h"

#include "base/Trace.h"

void CStimulusBuffer::Initialise() {
    MARROWFEN_TRACE("CStimulusBuffer::Initialise");
}

void CStimulusBuffer::ReInitialise() {}

void CStimulusBuffer::Flush() { MARROWFEN_TRACE("CStimulusBuffer::Flush"); }

void CStimulusBuffer::Update() {
    MARROWFEN_TRACE("CStimulusBuffer::Update");
}

void CStimulusBuffer::AddStimulus(int stimulus, CEntity*, CEntity*, float, float) {
    MARROWFEN_TRACE("CStimulusBuffer::AddStimulus", stimulus);
}
