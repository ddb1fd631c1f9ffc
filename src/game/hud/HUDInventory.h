#pragma once
// interim(game/hud): the inventory element; no item or weapon has a built-in
// icon yet.

class HUDInventory {
public:
    static void Initialize();
    static bool DoesItemTextureExist(int) { return false; }
    static bool DoesWeaponTextureExist(int) { return false; }
};
