#pragma once
// interim(game/minigames): the dodgeball game's HUD component (22,
// "Dodgeball") is not built; it shows, hides and flashes like any other and
// draws nothing.
#include "game/hud/HUDComponent.h"

class HUDDodgeBall : public HUDComponent {
public:
    void Draw() override {}
};
