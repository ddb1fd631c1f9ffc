#pragma once
// interim(game/audio): the music player; no music plays yet, so stopping it
// only names itself.

class MusicPlayer {
public:
    static void StopMusicWithFade(int priority, int fade);
    // interim(game/audio): nothing is preloaded, so a preload is never ready.
    static bool IsPreloadReady();
};
