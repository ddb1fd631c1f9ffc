#pragma once
// interim: the audio device.

class AudioWii {
public:
    static void Quit();
    static void UpdateAudioDevice();
};
