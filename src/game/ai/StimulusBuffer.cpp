#include "game/ai/StimulusBuffer.h"

#include "base/CallLog.h"

void CStimulusBuffer::Initialise() {
    calllog::Call("CStimulusBuffer::Initialise");
}

void CStimulusBuffer::ReInitialise() {
    calllog::Call("CStimulusBuffer::ReInitialise");
}

void CStimulusBuffer::Update() {
    calllog::Call("CStimulusBuffer::Update");
}
