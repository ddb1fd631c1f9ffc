#include "engine/render/scenegraph/NrWorld.h"

#include "base/CallLog.h"

NrWorld* NrWorld::Create(SAabb* box) {
    calllog::Call("NrWorld::Create", box);
    static NrWorld world;
    return ms_bInterimFailCreate ? nullptr : &world;
}

void NrWorld::AddCamera(CCamera* camera) {
    calllog::Call("NrWorld::AddCamera", camera);
}
