#pragma once
// interim(game/visuals): projected shadows.

class CProjectedShadows {
public:
    static void init();
    static void render();
};
