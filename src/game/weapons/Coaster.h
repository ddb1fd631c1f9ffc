#pragma once
// interim: ride carts.

class Coaster {
public:
    static void Update();
    static void Render();
};
