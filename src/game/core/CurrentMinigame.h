#pragma once
// The current minigame as the folders below the minigames read it: its
// number and whether it is active. game/minigames answers; game/flow
// installs the answer once at start-up. Until then no minigame runs.
class ICurrentMinigame {
public:
    virtual ~ICurrentMinigame() = default;
    // The current minigame's number (15 the race); 0 when there is none.
    virtual int Number() const { return 0; }
    // The current minigame's active flag; false when there is none.
    virtual bool Active() const { return false; }
};

// Null puts the resting answer back.
void SetCurrentMinigame(ICurrentMinigame* minigame);
ICurrentMinigame& CurrentMinigame();
