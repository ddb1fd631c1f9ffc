#include "game/audio/MusicPlayer.h"

#include "base/Trace.h"

void MusicPlayer::StopMusicWithFade(int priority, int fade) {
    MARROWFEN_TRACE("MusicPlayer::StopMusicWithFade", priority, fade);
}
