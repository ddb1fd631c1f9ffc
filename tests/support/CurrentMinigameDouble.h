#pragma once
// The current minigame as a test sets it: installed while the object
// lives, the resting answer (no minigame) put back after.
#include "game/core/CurrentMinigame.h"

class CurrentMinigameDouble : public ICurrentMinigame {
public:
    CurrentMinigameDouble() { SetCurrentMinigame(this); }
    ~CurrentMinigameDouble() override { SetCurrentMinigame(nullptr); }
    CurrentMinigameDouble(const CurrentMinigameDouble&) = delete;
    CurrentMinigameDouble& operator=(const CurrentMinigameDouble&) = delete;

    int Number() const override { return number; }
    bool Active() const override { return active; }

    int number = 0;
    bool active = false;
};
