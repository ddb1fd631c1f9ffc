/*
 * Keeps the current camera and the list of lights as static state shared by the whole program. The
 * pointers are borrowed: Reset forgets them without deleting anything.
 */
#include "engine/render/scenegraph/NrWorld.h"

#include <algorithm>

#include "base/Trace.h"
#include "engine/render/scenegraph/Camera.h"

CCamera* NrWorld::ms_pCamera = nullptr;
std::vector<CLight*> NrWorld::ms_lights;
bool NrWorld::ms_bLightsChanged = false;

NrWorld* NrWorld::Create(SAabb* box) {
    MARROWFEN_TRACE("NrWorld::Create", box);
    // Each call returns the same object; the box is only traced.
    static NrWorld world;
    return &world;
}

void NrWorld::AddCamera(CCamera* camera) {
    MARROWFEN_TRACE("NrWorld::AddCamera", camera);
    // A camera without a frame is ignored, and the previous one stays current.
    if (camera != nullptr && camera->GetFrame() != nullptr) ms_pCamera = camera;
}

void NrWorld::AddLight(CLight* light) {
    if (light == nullptr) return;
    // Set even when the light is already listed and the list stays as it was.
    ms_bLightsChanged = true;
    if (std::find(ms_lights.begin(), ms_lights.end(), light) == ms_lights.end()) ms_lights.push_back(light);
}

void NrWorld::Reset() {
    ms_pCamera = nullptr;
    ms_lights.clear();
    ms_bLightsChanged = false;
}
