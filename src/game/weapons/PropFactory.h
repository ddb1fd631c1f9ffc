#pragma once
// interim(game/weapons): props are not made from triggers yet; no prop is
// created.
class CPropAnim;
class Trigger;

inline CPropAnim* CreatePropFromTrigger(Trigger* trigger, bool doorTransition, int unused, bool fromPlacement) {
    (void)trigger;
    (void)doorTransition;
    (void)unused;
    (void)fromPlacement;
    return nullptr;
}
