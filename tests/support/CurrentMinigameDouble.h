#pragma once
// The current minigame as a test sets it: its number and whether it runs,
// while the object lives; what was installed before answers the rest.
#include "support/ServiceDoubles.h"

class CurrentMinigameDouble : public MinigameServiceDouble {
public:
    int CurrentMinigameNumber() override { return number; }
    bool CurrentMinigameRunning() override { return active; }

    int number = 0;
    bool active = false;
};
