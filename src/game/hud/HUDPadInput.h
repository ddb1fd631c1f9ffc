#pragma once
// What the interactive HUD components (the weapons wheel, the tagging
// meter) read of the player's pad 0: a control's state, a new press, and
// whether input is enabled. The pads answer unless a test installs its own.
#include "engine/input/UserInput.h"

class HUDPadInput {
public:
    virtual ~HUDPadInput() = default;
    virtual float State(UserInput::Type type) const;
    virtual bool NewlyPressed(UserInput::Type type) const;
    virtual bool Enabled() const;
    // Whether a script's button lock keeps the control from the player.
    virtual bool Locked(UserInput::Type type) const;

    static const HUDPadInput& Current();
    // Null puts the pads back.
    static void Install(const HUDPadInput* input);
};
