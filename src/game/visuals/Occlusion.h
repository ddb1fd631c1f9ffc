#pragma once
// interim(game/visuals): occluders.

class COcclusion {
public:
    static void Init();
    // interim(game/visuals): no occluders yet; nothing to set up per frame.
    static void ProcessBeforeRendering() {}
    // interim(game/visuals): occluders are not kept yet; adding one only
    // counts it (a full store gives false).
    static bool AddOne(float x, float y, float z, float width, float length, float height, float rotation, int area,
                       int flags) {
        (void)x, (void)y, (void)z, (void)width, (void)length, (void)height, (void)rotation, (void)area, (void)flags;
        ++ms_nInterimAdded;
        return true;
    }
    static inline int ms_nInterimAdded = 0;
};
