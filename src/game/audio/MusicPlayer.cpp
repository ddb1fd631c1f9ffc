#include "game/audio/MusicPlayer.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void MusicPlayer::StopMusicWithFade(int priority, int fade) {
    MARROWFEN_TRACE("MusicPlayer::StopMusicWithFade", priority, fade);
}
