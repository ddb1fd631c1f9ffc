#pragma once
// interim(game/hud): HUD items.

class cHUDItems {
public:
    static void Init();
    static void Reset();
};
