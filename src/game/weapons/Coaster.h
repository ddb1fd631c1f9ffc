#pragma once
// interim(game/weapons): ride carts.

class Coaster {
public:
    static void Update();
    static void Render();
};
