#pragma once
// interim(game/progress): shops; no shop opens yet.

class cShop {
public:
    static void Update();
    static void Draw();
    static void EndShop();
    static void Reset();
    static inline bool ms_bShopOpen = false;
    // Whether the player browses the goods (the game clock stands then);
    // interim(game/progress): the shop's states come with the shop, so an
    // open shop counts as browsing.
    static bool IsShopping() { return ms_bShopOpen; }
};
