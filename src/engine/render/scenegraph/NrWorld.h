#pragma once
// The one scene-graph world: the current camera and the lights every lit
// draw uses.
#include <vector>

#include "engine/render/scenegraph/NrBase.h"

class CCamera;
class CLight;
struct SAabb { float min[3]; float max[3]; };

class NrWorld : public NrBase {
public:
    NrWorld() { m_type = NRTYPE_WORLD; }

    // The world (the bounds are not used).
    static NrWorld* Create(SAabb* box);
    // The camera becomes the world's when it has a frame.
    static void AddCamera(CCamera* camera);
    static CCamera* GetCamera() { return ms_pCamera; }
    // Appends the light unless it is already there and marks the lights
    // changed.
    static void AddLight(CLight* light);
    static const std::vector<CLight*>& GetWorldLights() { return ms_lights; }
    static bool LightsChanged() { return ms_bLightsChanged; }
    static void ClearLightsChanged() { ms_bLightsChanged = false; }
    // Forgets the camera and the lights (shutdown and tests).
    static void Reset();

private:
    static CCamera* ms_pCamera;
    static std::vector<CLight*> ms_lights;
    static bool ms_bLightsChanged;
};
