#pragma once
// interim(game/effects): effect drawing.
class CCamera;

class EffectRenderManager {
public:
    static void BeginRender(CCamera* camera);
};
