#pragma once
// interim(game/hud): the weapons element.

class HUDWeapons {
public:
    static void Initialize();
};
