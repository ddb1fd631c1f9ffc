#pragma once
// interim(game/visuals): occluders.

class COcclusion {
public:
    static void Init();
};
