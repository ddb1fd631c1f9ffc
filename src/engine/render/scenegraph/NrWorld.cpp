#include "engine/render/scenegraph/NrWorld.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

NrWorld* NrWorld::Create(SAabb* box) {
    MARROWFEN_TRACE("NrWorld::Create", box);
    static NrWorld world;
    return &world;
}

void NrWorld::AddCamera(CCamera* camera) {
    MARROWFEN_TRACE("NrWorld::AddCamera", camera);
}
