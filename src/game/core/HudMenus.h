#pragma once
// What the HUD asks of the settings and the menus above it: whether the
// settings show the HUD at all, whether a start, select or title menu is up
// (the help texts wait then), and the menus' input pacing, which the big
// map's legend shares. game/flow installs the answer once at start-up;
// until then the HUD shows, no menu is up and input is always ready.
class IHudMenus {
public:
    virtual ~IHudMenus() = default;
    virtual bool HudSwitchedOn() const { return true; }
    virtual bool MenuUp() const { return false; }
    virtual bool InputReady() const { return true; }
    // An action taken: the menus wait before the next (less long when it
    // repeats), and a button that closed an overlay is ignored a moment.
    virtual void ActionPerformed(bool repeatable) { (void)repeatable; }
    virtual void InhibitInput() {}
    // Whether a two-player game runs (the tutorial box stays away then).
    virtual bool TwoPlayerGame() const { return false; }
};

// Null puts the resting answer back.
void SetHudMenus(IHudMenus* menus);
IHudMenus& HudMenus();
