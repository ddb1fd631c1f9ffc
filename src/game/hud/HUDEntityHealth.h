#pragma once
// interim(game/hud): the entity-health element.

class HUDEntityHealth {
public:
    static void DrawIfVisible();
};
