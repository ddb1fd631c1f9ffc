#include "game/audio/MusicPlayer.h"

#include <atomic>

#include "base/SayOnce.h"
#include "base/Trace.h"

void MusicPlayer::StopMusicWithFade(int priority, int fade) {
    MARROWFEN_TRACE("MusicPlayer::StopMusicWithFade", priority, fade);
}

bool MusicPlayer::IsPreloadReady() {
    static std::atomic<bool> s_Said{false};
    SayOnce(s_Said, "MusicPlayer: no music is preloaded yet; a preload is never ready");
    return false;
}
