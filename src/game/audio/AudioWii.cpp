#include "game/audio/AudioWii.h"

void AudioWii::Quit() {}

void AudioWii::UpdateAudioDevice() {}
