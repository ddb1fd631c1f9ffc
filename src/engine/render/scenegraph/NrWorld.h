#pragma once
// interim(engine/render): the render world; only its box and the cameras added
// to it.
class CCamera;
struct SAabb { float min[3]; float max[3]; };

class NrWorld {
public:
    // The render world; null when it cannot be made.
    static NrWorld* Create(SAabb* box);
    static void AddCamera(CCamera* camera);
};
