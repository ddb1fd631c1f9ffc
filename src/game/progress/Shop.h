#pragma once
// interim(game/progress): shops; no shop opens yet.

class cShop {
public:
    static void Update();
    static void Draw();
    static void EndShop();
    static void Reset();
    static inline bool ms_bShopOpen = false;
};
