#include "game/audio/AudioWii.h"

#include "base/CallLog.h"

void AudioWii::Quit() {
    calllog::Call("AudioWii::Quit");
}

void AudioWii::UpdateAudioDevice() {
    calllog::Call("AudioWii::UpdateAudioDevice");
}
