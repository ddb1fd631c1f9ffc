/*
 * Logs the audio quit and device update calls by name only.
 */
#include "audio/AudioWii.h"

#include "core/CallLog.h"

void AudioWii::Quit() {
    calllog::Call("AudioWii::Quit");
}

void AudioWii::UpdateAudioDevice() {
    calllog::Call("AudioWii::UpdateAudioDevice");
}
