#pragma once
// interim(game/hud): the components whose own classes are still to come
// stand in the component table as these: each keeps what scripts, tracks
// and input set on it and draws nothing.
#include <cstdint>
#include <string>

#include "base/ColourTypes.h"
#include "game/hud/HUDComponent.h"

// interim(game/hud): a component not built yet: it shows, hides, locks and
// flashes like any other and draws nothing.
class HUDUnbuiltComponent : public HUDComponent {
public:
    void Draw() override {}
};
