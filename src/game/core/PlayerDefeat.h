#pragma once
// The game logic (game/flow) learns that the player is down: arrested,
// knocked out or asleep. game/flow installs the answer once at start-up;
// until then nothing follows.
class IPlayerDefeat {
public:
    virtual ~IPlayerDefeat() = default;
    virtual void KillPlayer(bool arrested, bool knockedOut, bool asleep) {
        (void)arrested, (void)knockedOut, (void)asleep;
    }
};

// Null puts the resting answer back.
void SetPlayerDefeat(IPlayerDefeat* defeat);
IPlayerDefeat& PlayerDefeat();
