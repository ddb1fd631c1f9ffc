#include "game/visuals/SpecialFX.h"

#include "base/CallLog.h"

void CSpecialFX::Init() {
    calllog::Call("CSpecialFX::Init");
}

void CSpecialFX::Shutdown() {
    calllog::Call("CSpecialFX::Shutdown");
}

void CSpecialFX::Render(bool inMirror) {
    calllog::Call("CSpecialFX::Render", inMirror);
}
