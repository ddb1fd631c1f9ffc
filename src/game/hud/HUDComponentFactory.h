#pragma once
// The factory of the HUD's components: the component of each identifier,
// made with new under the caller's memory id.
#include "game/hud/HUDComponent.h"

// Null for an identifier outside 0 to 49, and for the dodgeball's (22)
// while no maker is installed.
HUDComponent* CreateHUDComponent(int id);

// The dodgeball's component belongs to the minigames above the HUD:
// game/flow installs the maker that builds it. Null removes it.
using HUDComponentMaker = HUDComponent* (*)();
void SetHUDDodgeballMaker(HUDComponentMaker maker);
