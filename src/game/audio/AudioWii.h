#pragma once
// interim(game/audio): the audio device.

class AudioWii {
public:
    static void Quit();
    static void UpdateAudioDevice();
};
