#pragma once
// What the sound engine (game/audio) reads of the folders above it: the
// front end's covering screens, which pause the sound scripts' clock and
// let the bank manager run before the first area, and where the player
// stands, which the listener follows. game/flow installs the answer once
// at start-up. Until then no screen covers the game and there is no player
// (the listener stays at the camera).
#include "base/Vector.h"

class ISoundServices {
public:
    virtual ~ISoundServices() = default;
    // A front-end pause: the pause, start or select menu, the title menu or
    // screen, or the minigame information screen.
    virtual bool FrontEndPause() const { return false; }
    // The front end is up before the game: the start, select or title
    // menu, the title screen, the minigame information screen or the
    // two-player status screen.
    virtual bool FrontEndUp() const { return false; }
    // Where the player stands; false without a player.
    virtual bool PlayerPosition(CVector* position) const {
        (void)position;
        return false;
    }
};

// Null puts the resting answer back.
void SetSoundServices(ISoundServices* services);
ISoundServices& SoundServices();
