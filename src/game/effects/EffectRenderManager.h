#pragma once
// interim: effect drawing.
class CCamera;

class EffectRenderManager {
public:
    static void BeginRender(CCamera* camera);
};
