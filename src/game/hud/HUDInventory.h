#pragma once
// interim(game/hud): the inventory element.

class HUDInventory {
public:
    static void Initialize();
};
