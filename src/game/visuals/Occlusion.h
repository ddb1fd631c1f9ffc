#pragma once
// interim(game/visuals): occluders.

class COcclusion {
public:
    static void Init();
    // interim(game/visuals): no occluders yet; nothing to set up per frame.
    static void ProcessBeforeRendering() {}
};
