#pragma once
// The current minigame as the lower folders read it.
#include "game/core/CurrentMinigame.h"

class CCurrentMinigameImpl final : public ICurrentMinigame {
public:
    int Number() const override;
    bool Active() const override;
};

// The one instance game/flow installs.
CCurrentMinigameImpl& TheCurrentMinigame();
