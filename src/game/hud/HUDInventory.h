#pragma once
// interim(game/hud): the inventory element; no item or weapon has a built-in
// icon yet.

class HUDInventory {
public:
    static void Initialize();
    static bool DoesItemTextureExist(int) { return false; }
    static bool DoesWeaponTextureExist(int) { return false; }
    // interim(game/hud): the notice that no more of a model can be carried
    // is not shown; the call names itself.
    static void RegisterMaxCapacityMessage(int model);
};
