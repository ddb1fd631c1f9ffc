#pragma once
// The sound engine's view of the front end and the player, as a test sets
// it: installed while the double lives, the answer before it put back after.
#include "base/Vector.h"
#include "game/core/SoundServices.h"

class SoundServicesDouble : public ISoundServices {
public:
    SoundServicesDouble() : m_before(SoundServices()) { SetSoundServices(this); }
    ~SoundServicesDouble() override { SetSoundServices(&m_before); }
    SoundServicesDouble(const SoundServicesDouble&) = delete;
    SoundServicesDouble& operator=(const SoundServicesDouble&) = delete;

    bool FrontEndPause() const override { return frontEndPause; }
    bool FrontEndUp() const override { return frontEndUp; }
    bool PlayerPosition(CVector* position) const override {
        if (!hasPlayer) return false;
        *position = player;
        return true;
    }

    bool frontEndPause = false;
    bool frontEndUp = false;
    bool hasPlayer = false;
    CVector player;

private:
    ISoundServices& m_before;
};
