#pragma once
// A HUD component with no drawing of its own, for tests of the base's
// visibility, locking and flashing, and of code that only holds components.
#include "game/hud/HUDComponent.h"

class PlainHudComponent : public HUDComponent {
public:
    void Draw() override {}
};
